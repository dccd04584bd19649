#!/usr/bin/env bash
# The web build against the native one, at 480x800, the same autopilot run (seed 7) in both:
#  - update time per frame: the browser's headless counted run ("web: N frames, X ms a frame in
#    the game") against the native --headless run's (its time less a 2-frame run's start-up);
#  - the drawn frame: the page playing by itself in SwiftShader (requestAnimationFrame's interval)
#    against quorvane_game_bench --render (llvmpipe);
#  - first-visit bytes (every response's size on the wire, compressed copies as the server picks
#    them) and the time from opening the page to the menu, on loopback, served by the score server.
#   bench/web/bench.sh [WEB_DIR] [NATIVE_BUILD] [FRAMES]
# Prints figures only; checks nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
native=$(cd "${2:-$root/build}" && pwd)
frames=${3:-6000}
here="$root/tests/web"
[ -d "$here/node_modules/puppeteer-core" ] || (cd "$here" && npm ci --silent >/dev/null)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-webbench.XXXXXX")
server=""
cleanup() {
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
"$native/quorvane-server" --host 127.0.0.1 --port 0 --db "$tmp/scores.db" --web "$web" >"$tmp/out" 2>"$tmp/err" &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on [^:]*:\([0-9]*\)$/\1/p' "$tmp/out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { cat "$tmp/err" >&2; exit 1; }

# Native update: the same run, headless; the start-up (loading the scenes) is taken off.
now() { date +%s.%N; }
run_native() {
  mkdir -p "$tmp/n$1"
  local t0 t1
  t0=$(now)
  QUORVANE_LOG=warn "$native/quorvane" --headless --seed 7 --frames "$1" --autoplay --size 480x800 \
    --data-dir "$tmp/n$1" >/dev/null
  t1=$(now)
  echo "$t0 $t1" | awk '{ printf "%.3f", ($2 - $1) * 1000 }'
}
start=$(run_native 2)
all=$(run_native "$frames")
native_update=$(awk -v a="$all" -v s="$start" -v n="$frames" 'BEGIN { printf "%.3f", (a - s) / n }')
median=$(cd "$native" && LP_NUM_THREADS=${LP_NUM_THREADS:-2} ./bench/game/quorvane_game_bench "$frames" 7 2>/dev/null |
  sed -n 's/.*median \([0-9.]*\) ms.*/\1/p')
drawn=$(cd "$native" && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
  ./bench/game/quorvane_game_bench 1200 7 --render 2>/dev/null | sed -n 's/.*median \([0-9.]*\) ms.*/\1/p')

node "$root/bench/web/bench.mjs" "http://127.0.0.1:$port" "$frames" >"$tmp/web.txt"
cat "$tmp/web.txt"
web_update=$(sed -n 's/^web update: \([0-9.]*\) ms.*/\1/p' "$tmp/web.txt")
echo "native update: $native_update ms a frame (mean of $frames frames less start-up; in a run: median $median ms)"
echo "native drawn frame (llvmpipe, in a run): median $drawn ms"
awk -v w="$web_update" -v n="$native_update" 'BEGIN { if (n > 0) printf "update, browser/native: %.2fx (goal <= 1.5x)\n", w / n }'
