#!/usr/bin/env bash
# The real web game served by the real score server on loopback (tests/web/served.mjs), in a
# phone-sized headless Chromium:
#  - loading, menu, a run and the results page in English, Arabic and Japanese are not blank,
#    and each language's menu differs from the others' (its labels are drawn, in its script);
#  - touch swipes during a run move the runner to the left lane and back (where the rails are);
#  - a hoverboard bought in the shop by touch is still paid for after the page is loaded again;
#  - with the service worker installed, a reload with the network off reaches the menu;
#  - the game asks the server it was served from for scores (no server= in the address).
#   tests/web/served.sh WEB_DIR NATIVE_BUILD
# Screenshots are left in WEB_DIR/shots/served/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
shots="$web/shots/served"
rm -rf "$shots" && mkdir -p "$shots"
[ -d "$here/node_modules/puppeteer-core" ] || (cd "$here" && npm ci --silent >/dev/null)
fail() { echo "served game: $*" >&2; exit 1; }

tmp=$(mktemp -d "${TEST_TMPDIR:-${TMPDIR:-/tmp}}/quorvane-served.XXXXXX")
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
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -n "$port" ] || fail "the server did not start: $(cat "$tmp/err")"

out=$(node "$here/served.mjs" "http://127.0.0.1:$port" "$shots" 2>&1) || fail "$out"

for f in "$shots"/*.png; do
  python3 "$here/not_blank.py" "$f" >/dev/null || fail "$(basename "$f") is blank"
done
# Same scene, other labels: the three menus (and the three results pages) must differ.
for kind in menu results; do
  a=$(md5sum <"$shots/$kind-EN.png") b=$(md5sum <"$shots/$kind-SA.png") c=$(md5sum <"$shots/$kind-JP.png")
  [ "$a" != "$b" ] && [ "$a" != "$c" ] && [ "$b" != "$c" ] || fail "the $kind pages of two languages look the same"
done
# The rails' place across the bottom of the run, the left swipe's and the right swipe's screenshots
# (tests/web/rails_x.py): the camera follows the runner from lane to lane.
read -r middle left back < <(sed -n 's/^check: rails //p' <<<"$out")
echo "rails at x=$middle in the middle lane, $left after the left swipe, $back after the right one"
d() { echo $(($1 > $2 ? $1 - $2 : $2 - $1)); }
[ "$(d "$left" "$middle")" -gt 40 ] || fail "the left swipe did not move the runner (rails at $middle, then $left)"
[ "$(d "$back" "$middle")" -le 20 ] || fail "the right swipe did not bring the runner back (rails at $middle, $left, then $back)"

bank() { sed -n "s/^check: purchase $1 report .* bank=\([0-9]*\) .*/\1/p" <<<"$out"; }
before=$(bank before) after=$(bank after)
echo "bank before the purchase: $before, after it and a reload: $after"
[ -n "$before" ] && [ -n "$after" ] && [ "$after" -eq $((before - 300)) ] || fail "the hoverboard's 300 coins were not kept paid"
grep -Eq '^check: score requests [1-9]' <<<"$out" || fail "the game asked its own server for nothing"
grep -q "^check: offline scene=MainGame" <<<"$out" || fail "no menu offline: $out"
exit 0
