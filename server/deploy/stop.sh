#!/usr/bin/env bash
# Stops what start.sh DIR started: nginx first (no new requests), then the two servers, which
# finish the requests in hand, then the checker, which stores the checks under way.
dir="$1"
# Gone, or a zombie waiting for whoever reaps orphans.
alive() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
for f in "$dir/nginx.pid.start" "$dir/server-a.pid" "$dir/server-b.pid" "$dir/checker.pid"; do
  [ -f "$f" ] || continue
  pid="$(cat "$f")"
  kill -TERM "$pid" 2>/dev/null || continue
  for _ in $(seq 100); do alive "$pid" || break; sleep 0.05; done
  rm -f "$f"
done
