#!/usr/bin/env bash
# Installs the build under a temporary prefix and runs what was installed from there, far from
# the source tree and the build folder: the game finds its assets under the prefix, the server
# its missions and challenges.
#   installed_game_runs.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d "${TEST_TMPDIR:-${TMPDIR:-/tmp}}/qv-install.XXXXXX")"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "installed_game_runs: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/quorvane bin/quorvane-server share/quorvane/assets/scenes/Loading.json \
         share/quorvane/assets/scenes/MainGame.json share/quorvane/server/daily.json \
         share/quorvane/generated/sounds/button.wav share/quorvane/generated/icons/bonus_coin.png \
         share/quorvane/generated/flags/JP.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
[ ! -e "$prefix/share/quorvane/generated/sounds/.generated" ] || fail "build stamp files installed"

cd /
version="$("$prefix/bin/quorvane" --version)"
echo "$version"
grep -q "^assets: $prefix/share/quorvane/assets (install prefix)$" <<<"$version" || fail "assets not taken from the prefix"
grep -q "^generated: $prefix/share/quorvane/generated$" <<<"$version" || fail "generated files not taken from the prefix"

# The whole start-up: loading scene, pool build, the game scene with its sounds and icons.
report="$(SDL_AUDIODRIVER=dummy "$prefix/bin/quorvane" --headless --frames 600 --seed 3 --data-dir "$prefix/data" 2>&1)"
echo "$report"
grep -q "^report .* scene=MainGame " <<<"$report" || fail "the installed game did not reach the game scene"
if grep -v "^report " <<<"$report" | grep -qi "error\|not found"; then fail "error lines from the installed game"; fi

# A relocated install still finds its data when told where.
mv "$prefix/share/quorvane" "$prefix/moved"
moved="$(QUORVANE_ASSETS="$prefix/moved/assets" "$prefix/bin/quorvane" --version)"
grep -q "(QUORVANE_ASSETS)" <<<"$moved" || fail "QUORVANE_ASSETS not used: $moved"
if "$prefix/bin/quorvane" --headless --frames 1 --data-dir "$prefix/data" 2>"$prefix/err"; then
  fail "started without assets"
fi
grep -q "cannot find the game's assets" "$prefix/err" || fail "unclear error without assets: $(cat "$prefix/err")"
mv "$prefix/moved" "$prefix/share/quorvane"

# The server loads the installed daily data (it refuses to start without it).
"$prefix/bin/quorvane-server" --port 0 --db "$prefix/scores.db" >"$prefix/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  grep -q "listening on" "$prefix/server.out" && break
  kill -0 "$server_pid" 2>/dev/null || fail "server stopped: $(cat "$prefix/server.out")"
  sleep 0.05
done
grep -q "listening on 127.0.0.1:" "$prefix/server.out" || fail "server did not start: $(cat "$prefix/server.out")"
echo "installed_game_runs: ok"
