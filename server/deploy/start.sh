#!/usr/bin/env bash
# Starts the example deployment: two quorvane-server processes on one PostgreSQL database, a
# checker process that replays the posted runs (CHECKERS of them at once, 2 unless set), and
# nginx in front of the servers on 127.0.0.1:PORT.
#   start.sh DIR POSTGRES_URI [PORT] [SERVER_BINARY] [VERIFIER]
# VERIFIER is quorvane-verify (by default the one beside the server binary).
# The URI names no password: libpq reads it from the file PGPASSFILE names (or ~/.pgpass), or
# the URI is "service=NAME" of a service file (PGSERVICEFILE); a password on the command line
# is seen by every user in the process list.
# Everything it starts writes its pid into DIR; stop.sh DIR stops exactly those.
set -euo pipefail
dir="$1"; db="$2"; port="${3:-8080}"
here="$(cd "$(dirname "$0")" && pwd)"
bin="${4:-$here/../../build/quorvane-server}"
verifier="${5:-$(dirname "$bin")/quorvane-verify}"
checkers="${CHECKERS:-2}"
nginx="${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}"
mkdir -p "$dir"
[ -x "$verifier" ] || { echo "start.sh: no verifier at $verifier (give its path as the fifth argument)" >&2; exit 1; }
case "$db" in
  postgres*://*:*@*) echo "start.sh: the URI carries a password; put it in a PGPASSFILE instead" >&2 ;;
esac

ports=()
for name in a b; do
  # Behind the proxy every connection comes from nginx: the per-address cap is nginx's job.
  # They take runs with their recordings and list checked bests; the checker process checks.
  "$bin" --port 0 --db "$db" --threads 2 --max-per-address 4096 --verifier "$verifier" --checkers 0 \
    >"$dir/server-$name.out" 2>"$dir/server-$name.log" &
  echo $! >"$dir/server-$name.pid"
  for _ in $(seq 100); do
    grep -q "^listening on " "$dir/server-$name.out" 2>/dev/null && break
    sleep 0.1
  done
  p="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$dir/server-$name.out")"
  [ -n "$p" ] || { echo "start.sh: server $name did not start" >&2; cat "$dir/server-$name.log" >&2; exit 1; }
  ports+=("$p")
done

# Takes the oldest pending runs no other checker holds: more of these (here or on other
# machines, on the same database) check more.
"$bin" --checker-only --db "$db" --verifier "$verifier" --checkers "$checkers" \
  >"$dir/checker.out" 2>"$dir/checker.log" &
echo $! >"$dir/checker.pid"
for _ in $(seq 100); do
  grep -q "^checking with " "$dir/checker.out" 2>/dev/null && break
  sleep 0.1
done
grep -q "^checking with " "$dir/checker.out" || { echo "start.sh: the checker did not start" >&2; cat "$dir/checker.log" >&2; exit 1; }

sed -e "s|@DIR@|$dir|g" -e "s|@PORT@|$port|g" -e "s|@UPSTREAM_A@|${ports[0]}|g" \
    -e "s|@UPSTREAM_B@|${ports[1]}|g" "$here/nginx.conf.in" >"$dir/nginx.conf"
"$nginx" -p "$dir" -c "$dir/nginx.conf" -g "daemon off;" 2>>"$dir/nginx-error.log" &
echo $! >"$dir/nginx.pid.start"
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && { echo "serving on 127.0.0.1:$port"; exit 0; }
  sleep 0.1
done
echo "start.sh: nginx did not start" >&2
cat "$dir/nginx-error.log" >&2
exit 1
