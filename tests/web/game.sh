#!/usr/bin/env bash
# The web build of the game in headless Chromium (tests/web/shot.mjs):
#  - the page loads and reaches the menu, and the menu's screenshot is not blank;
#  - a run set up by the address (seed, frames, autoplay, a profile of its own) ends with the same
#    report line the native game prints for the same flags.
#   tests/web/game.sh WEB_DIR NATIVE_BUILD
# Screenshots are left in WEB_DIR/shots/. Quiet on success but for the lines compared.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
shots="$web/shots"
mkdir -p "$shots"
[ -d "$here/node_modules/puppeteer-core" ] || (cd "$here" && npm ci --silent >/dev/null)
shot() { node "$here/shot.mjs" "$web" "$@"; }
fail() { echo "web game: $*" >&2; exit 1; }

# The menu: the main scene, given a few seconds to draw its first frames.
out=$(shot --until "document.documentElement.dataset.scene === 'MainGame'" --settle 3000 \
  --out "$shots/menu.png" --timeout 120 2>&1) || fail "menu not reached: $out"
python3 "$here/not_blank.py" "$shots/menu.png" >/dev/null || fail "the menu's screenshot is blank"

# A counted run: the page's title becomes the report line.
seed=7 frames=6000
out=$(shot --page "index.html?seed=$seed&frames=$frames&autoplay=1&data=t1" --title '^(report |quorvane: )' \
  --timeout 300 2>&1) || fail "no report: $out"
browser=$(sed -n 's/^title: \(report .*\)$/\1/p' <<<"$out")
[ -n "$browser" ] || fail "no report line: $out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
desktop=$(QUORVANE_LOG=warn "$native/quorvane" --headless --autoplay --frames $frames --seed $seed --data-dir "$data" |
  grep '^report ')
echo "browser: $browser"
echo "desktop: $desktop"
[ "$browser" = "$desktop" ] || fail "the browser's run differs from the desktop's"
