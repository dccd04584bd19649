#!/usr/bin/env bash
# Runs a browser test of the web build only when there is one: skipped (77) without it, unless
# QUORVANE_REQUIRE_WEB=1 (CI), where a missing build fails.
#   tests/web/if_built.sh WEB_DIR SCRIPT ARGS...
web=$1 script=$2
shift 2
if [ ! -f "$web/quorvane.wasm" ]; then
  [ "${QUORVANE_REQUIRE_WEB:-0}" = 1 ] && { echo "no web build in $web" >&2; exit 1; }
  exit 77
fi
exec bash "$script" "$web" "$@"
