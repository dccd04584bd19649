#!/usr/bin/env bash
# The real web game served by the real score server on loopback (tests/web/served.mjs), in a
# phone-sized headless Chromium:
#  - loading, menu, a run and the results page in English, Arabic and Japanese are not blank,
#    and each language's menu differs from the others' (its labels are drawn, in its script);
#  - touch swipes during a run move the runner to the left lane and back (where the rails are);
#  - a hoverboard bought in the shop by touch is still paid for after the page is loaded again;
#  - with the service worker installed, a reload with the network off reaches the menu;
#  - the game asks the server it was served from for scores (no server= in the address);
#  - with the phone steps: QUIT ends the game's loop and shows the closed page (a setting changed
#    just before is kept; Play again starts the game), players' names in a dozen scripts find a
#    glyph for every character, settings' export downloads the store and its import gives a new
#    profile the same bank, a run holds a screen wake lock and lets it go at the menu, a due
#    reminder is a browser notification once permitted, and at a device pixel ratio of 3 the
#    canvas is backed by device pixels with the 3D layer capped and the HUD at full size.
#   tests/web/served.sh WEB_DIR NATIVE_BUILD [STEP...]   (steps: tests/web/served.mjs; default
#                                                         pages purchase offline)
# Screenshots are left in WEB_DIR/shots/served-STEPS/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
shift 2
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(pages purchase offline)
ran() { [[ " ${steps[*]} " == *" $1 "* ]]; }
shots="$web/shots/served-$(IFS=-; echo "${steps[*]}")"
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

out=$(node "$here/served.mjs" "http://127.0.0.1:$port" "$shots" "${steps[@]}" 2>&1) || fail "$out"

for f in "$shots"/*.png; do
  python3 "$here/not_blank.py" "$f" >/dev/null || fail "$(basename "$f") is blank"
done
check() { grep -q -- "$1" <<<"$out" || fail "$2: $(grep '^check: ' <<<"$out")"; }
if ran pages; then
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
  grep -Eq '^check: score requests [1-9]' <<<"$out" || fail "the game asked its own server for nothing"
fi
if ran purchase; then
  bank() { sed -n "s/^check: purchase $1 report .* bank=\([0-9]*\) .*/\1/p" <<<"$out"; }
  before=$(bank before) after=$(bank after)
  echo "bank before the purchase: $before, after it and a reload: $after"
  [ -n "$before" ] && [ -n "$after" ] && [ "$after" -eq $((before - 300)) ] || fail "the hoverboard's 300 coins were not kept paid"
fi
if ran offline; then
  check "^check: offline scene=MainGame" "no menu offline"
fi
if ran quit; then
  check "^check: quit shown=true canvas=hidden loop=true" "QUIT did not end the loop and show the closed page"
  check "^check: quit kept reduce-motion" "the setting changed before QUIT was lost"
fi
if ran names; then
  grep '^check: glyphs missing' <<<"$out" | grep -v ' missing 0 ' | grep -v $'\uE000' >/dev/null &&
    fail "characters of players' names without a glyph: $(grep '^check: glyphs missing [^0]' <<<"$out")"
  # The text no font has must count as missing in each font, or the zeros above prove nothing.
  read -r fonts names < <(sed -n 's/^check: glyphs fonts \([0-9]*\) names \([0-9]*\)$/\1 \2/p' <<<"$out")
  [ "${fonts:-0}" -gt 0 ] || fail "no fonts looked up"
  [ "$(grep -c '^check: glyphs missing 2 .*'$'\uE000' <<<"$out")" -eq "$fonts" ] || fail "missing glyphs are not seen"
  [ "$(grep -c '^check: glyphs missing 0 ' <<<"$out")" -eq $((fonts * names)) ] || fail "not every name was looked up"
fi
if ran transfer; then
  field() { sed -n "s/^check: transfer $1 report .* bank=\([0-9]*\) keys=[0-9]* best=\([0-9]*\) .*/\1 \2/p" <<<"$out"; }
  exported=$(field exported) imported=$(field imported)
  echo "bank and best exported: $exported, imported into a new profile: $imported"
  [ -n "$exported" ] && [ "$exported" = "$imported" ] && [ "${exported%% *}" -gt 0 ] || fail "the exported progress did not come back"
  check "^check: transfer downloaded \([0-9]*\) bytes (the store's file \1)" "the download is not the store's file"
fi
if ran awake; then
  check "^check: awake menu=\[\] run=\[held\] home=\[held,released\] quit=\[released\]" \
    "no wake lock for the run alone, or one kept after QUIT"
fi
if ran notify; then
  check "^check: notify permission=granted shown=\[Come back|The track is waiting\]" "the due reminder was not shown"
fi
if ran dpr; then
  # 390x844 at DPR 3: 1170x2532 device pixels; the 3D layer at the cap (540x960's area: 0.418).
  check "^check: dpr ratio=3 css=390x844 backing=1170x2532 viewports=1170x2532,489x1059 " \
    "the canvas is not drawn at the device's pixels with the 3D layer capped and the HUD full size"
fi
exit 0
