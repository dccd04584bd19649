#!/usr/bin/env bash
# Builds the web probe against the cached wasm libraries and checks it in headless Chromium:
# the page must report both its triangle and its text line drawn. Leaves the screenshot at
# build-web-probe/probe.png. Quiet on success.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web-setup
dir=build-web-probe
cmake -S tests/web/probe -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/web.cmake" >/dev/null
cmake --build "$dir" -j "${WEB_JOBS:-8}" >/dev/null
out=$(node tests/web/shot.mjs "$dir" --title '^webprobe: (ready|abort)' --size 640x360 --out "$dir/probe.png" 2>&1) || {
  echo "$out" >&2; exit 1; }
grep -q '^title: webprobe: ready triangle=ok text=ok$' <<<"$out" || { echo "$out" >&2; exit 1; }
