#!/usr/bin/env bash
# Checks the web page around the game with a stand-in game, in headless Chromium, served by the
# score server (build/quorvane-server --web) on loopback. Needs the server built and Chromium
# and node (scripts/web-setup installs them); installs the driver's node modules if missing.
#   tests/web/shell.sh [BUILD_DIR]     (default build)
# Exit 77 when Chromium or node is missing (a skip for ctest).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
chromium=${CHROMIUM:-/usr/bin/chromium}
command -v node >/dev/null && [ -x "$chromium" ] || {
  echo "shell.sh: no node or Chromium" >&2
  [ "${QUORVANE_REQUIRE_WEB:-0}" = 1 ] && exit 1
  exit 77
}
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

tmp=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
site=$tmp/site
mkdir -p "$site"
cp tests/web/standin/quorvane.js "$site/"
# A wasm module exporting add(a, b), and a data package big enough for the bar to move.
printf '\x00asm\x01\x00\x00\x00\x01\x07\x01\x60\x02\x7f\x7f\x01\x7f\x03\x02\x01\x00\x07\x07\x01\x03add\x00\x00\x0a\x09\x01\x07\x00\x20\x00\x20\x01\x6a\x0b' \
  >"$site/quorvane.wasm"
head -c $((6 << 20)) /dev/urandom >"$site/quorvane.data"
QUORVANE_ICONS=${QUORVANE_ICONS:-$build/generated/icons} scripts/web-shell "$site" 2>/dev/null

"$build/quorvane-server" --port 0 --db "$tmp/scores.db" --web "$site" >"$tmp/out" 2>"$tmp/log" &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^listening on [^:]*:\([0-9]*\)$/\1/p' "$tmp/out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { cat "$tmp/log" >&2; echo "shell.sh: the server did not start" >&2; exit 1; }
CHROMIUM=$chromium node tests/web/shell.mjs "http://127.0.0.1:$port/" ${SHELL_SHOT:+--out "$SHELL_SHOT"}
