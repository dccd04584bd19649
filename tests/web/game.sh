#!/usr/bin/env bash
# The web build of the game in headless Chromium (tests/web/shot.mjs):
#  - the page loads and reaches the menu, and the menu's screenshot is not blank;
#  - a run set up by the address (seed, frames, autoplay, a profile of its own) ends with the same
#    report line the native game prints for the same flags;
#  - hiding the page pauses a run (the autopilot resumes it: the run's clock falls behind the
#    desktop's, which is never hidden).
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

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# Counted runs: the page's title becomes the report line, which must be the desktop's for the
# same flags. Each case: the page's query, then the same run's desktop flags (an input script is
# given to the page in the address and to the desktop as a file).
printf '3 tap\n5 swipe left\n6 swipe up\n8 swipe right\n9 swipe down\n12 swipe right\n14 swipe up\n' >"$data/input.txt"
script=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read(), safe=""))' \
  "$data/input.txt")
cases=(
  "seed=7&frames=6000&autoplay=1&data=t1|--seed 7 --frames 6000 --autoplay"
  "seed=5&frames=1800&data=t2&input=$script|--seed 5 --frames 1800 --input $data/input.txt"
)
for c in "${cases[@]}"; do
  query=${c%%|*} flags=${c#*|}
  out=$(shot --page "index.html?$query" --title '^(report |quorvane: )' --timeout 300 2>&1) || fail "no report: $out"
  browser=$(sed -n 's/^title: \(report .*\)$/\1/p' <<<"$out")
  mkdir -p "$data/${query//[^a-z0-9]/}"
  # shellcheck disable=SC2086
  desktop=$(QUORVANE_LOG=warn "$native/quorvane" --headless $flags --data-dir "$data/${query//[^a-z0-9]/}" |
    grep '^report ')
  echo "browser: $browser"
  echo "desktop: $desktop"
  [ -n "$browser" ] && [ "$browser" = "$desktop" ] || fail "the browser's run differs from the desktop's ($query)"
done

# A hidden page pauses the run: the page hands the game its visibility through the exported
# qv_pause/qv_resume, which feed the same background key a phone's SDL event does. The key comes
# from an input script at a fixed time (a timer in the page would race the counted frames), and the
# run must be the desktop's with the same script, paused: its clock held by the 3-2-1 countdown.
printf '20 key background\n' >"$data/away.txt"
away=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read(), safe=""))' \
  "$data/away.txt")
out=$(shot --page "index.html?seed=3&frames=3000&autoplay=1&data=hide&input=$away" --title '^(report |quorvane: )' \
  --until "typeof Module._qv_pause === 'function' && typeof Module._qv_resume === 'function'" \
  --timeout 300 2>&1) || fail "no report with a paused page, or no qv_pause/qv_resume: $out"
browser=$(sed -n 's/^title: \(report .*\)$/\1/p' <<<"$out")
mkdir -p "$data/hide" "$data/never"
paused=$(QUORVANE_LOG=warn "$native/quorvane" --headless --seed 3 --frames 3000 --autoplay --input "$data/away.txt" \
  --data-dir "$data/hide" | grep '^report ')
never=$(QUORVANE_LOG=warn "$native/quorvane" --headless --seed 3 --frames 3000 --autoplay --data-dir "$data/never" |
  grep '^report ')
echo "paused browser: $browser"
echo "paused desktop: $paused"
clock() { sed -n 's/.* time=\([0-9.]*\) .*/\1/p' <<<"$1"; }
[ -n "$browser" ] && [ "$browser" = "$paused" ] || fail "the paused page's run differs from the desktop's"
grep -q ' runs=1 ' <<<"$browser" || fail "the paused run did not go on"
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) - 2.5 else 1)' "$(clock "$browser")" \
  "$(clock "$never")" || fail "going to the background did not pause the run"

# Saved progress outlives the page: a run banks its coins, and the reloaded page (same profile,
# same browser) reads them back, as the desktop does from its data folder.
out=$(shot --page "index.html?seed=1&frames=20000&autoplay=1&data=keep" --then "index.html?seed=2&frames=2&data=keep" \
  --title '^(report |quorvane: )' --timeout 300 2>&1) || fail "no report: $out"
mapfile -t browser < <(sed -n 's/^title: \(report .*\)$/\1/p' <<<"$out")
mkdir -p "$data/keep"
desktop1=$(QUORVANE_LOG=warn "$native/quorvane" --headless --seed 1 --frames 20000 --autoplay --data-dir "$data/keep" |
  grep '^report ')
desktop2=$(QUORVANE_LOG=warn "$native/quorvane" --headless --seed 2 --frames 2 --data-dir "$data/keep" | grep '^report ')
echo "reloaded browser: ${browser[1]:-}"
echo "reloaded desktop: $desktop2"
[ "${browser[0]:-}" = "$desktop1" ] && [ "${browser[1]:-}" = "$desktop2" ] || fail "saved progress was not kept"
grep -q ' bank=0 ' <<<"$desktop2" && fail "the first run banked nothing: the check proves nothing"
exit 0
