#!/bin/bash
# quorvane-verify --batch checks run after run in one process: every run's verdict and replay
# (its report line, hash included) are the same as when it is checked alone, whether it comes
# first or after other runs, and a check that fails (a missing file, a damaged recording) leaves
# the next ones as they were. Autoplay runs from 20 seeds, with deaths, power-ups, double taps
# for the board and start states left by an earlier session; each one checks (no false refusal).
#   verify_batch.sh BUILD_DIR
set -u
B=$1
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
export QUORVANE_LOG=warn SDL_AUDIODRIVER=dummy
field() { grep -o " $1=[^ ]*" | head -1 | cut -d= -f2; }
fail=0
SEEDS=$(seq 20)

for s in $SEEDS; do
  frames=$((s % 3 == 0 ? 10800 : s % 3 == 1 ? 1800 : 3600))
  data="$W/d$s"
  input=()
  if [ $((s % 2)) = 0 ]; then
    # A start from an earlier session's progress (coins, missions, the device's identity).
    "$B/quorvane" --headless --autoplay --seed $((s + 100)) --frames 2400 --data-dir "$data" >/dev/null 2>&1
  fi
  if [ $((s % 4)) = 0 ]; then
    printf '%s\n' "12 doubletap 360 640" "19 swipe left" "25 doubletap 360 640" "41 doubletap 360 640" >"$W/i$s.txt"
    input=(--input "$W/i$s.txt")
  fi
  "$B/quorvane" --headless --autoplay --seed "$s" --frames "$frames" --data-dir "$data" "${input[@]}" \
    --record-run "$W/r$s.qvr" >"$W/r$s.line" 2>/dev/null || { echo "seed $s: the game failed"; fail=1; }
done
deaths=$(cat "$W"/r*.line | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^runs=/) { split($i, a, "="); if (a[2] > 1) n++ } } END { print n + 0 }')
powers=$(cat "$W"/r*.line | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^powerups=/) { split($i, a, "="); if (a[2] > 0) n++ } } END { print n + 0 }')
[ "$deaths" -ge 3 ] || { echo "expected several sessions with a death, got $deaths"; fail=1; }
[ "$powers" -ge 3 ] || { echo "expected several sessions with power-ups, got $powers"; fail=1; }

args() { printf '%s\t--score\t%s\t--coins\t%s\n' "$W/r$1.qvr" "$(field score <"$W/r$1.line")" "$(field coins <"$W/r$1.line")"; }
# Alone: one process per run, as a checker without the batch form does.
for s in $SEEDS; do
  IFS=$'\t' read -r -a a <<<"$(args "$s")"
  "$B/quorvane-verify" "${a[@]}" 2>/dev/null | grep -E '^(verify verdict=|report )' >"$W/alone$s"
  grep -q '^verify verdict=checked ' "$W/alone$s" || { echo "seed $s refused alone: $(head -1 "$W/alone$s")"; fail=1; }
  grep -q "^report .* hash=$(field hash <"$W/r$s.line") " "$W/alone$s" ||
    { echo "seed $s: the replay's hash is not the game's"; fail=1; }
done

# Batches: in order, reversed, and with failing checks between the runs.
head -c 60 "$W/r7.qvr" >"$W/cut.qvr"
cp "$W/r5.qvr" "$W/flip.qvr"
printf '\xff' | dd of="$W/flip.qvr" bs=1 seek=40 conv=notrunc 2>/dev/null
batch() { # NAME SEED|missing|cut|flip...
  local name=$1
  shift
  for s in "$@"; do
    case $s in
      missing) printf '%s\n' "$W/none.qvr" ;;
      cut | flip) printf '%s\n' "$W/$s.qvr" ;;
      *) args "$s" ;;
    esac
  done | "$B/quorvane-verify" --batch 2>/dev/null >"$W/$name.out"
  # One answer per request, split on the exit lines.
  awk -v dir="$W/$name." 'BEGIN { n = 1 } /^verify batch ready$/ { next } { print > (dir n) } /^verify exit=/ { close(dir n); n++ }' "$W/$name.out"
  local i=1
  for s in "$@"; do
    local got="$W/$name.$i"
    case $s in
      missing) grep -q '^verify exit=2$' "$got" || { echo "$name: a missing file did not fail its check alone"; fail=1; } ;;
      cut | flip) grep -q '^verify verdict=refused ' "$got" || { echo "$name: the $s recording was not refused"; fail=1; } ;;
      *)
        grep -q '^verify exit=0$' "$got" || { echo "$name: seed $s did not check: $(head -1 "$got")"; fail=1; }
        cmp -s <(grep -E '^(verify verdict=|report )' "$got") "$W/alone$s" ||
          { echo "$name: seed $s differs from its check alone:"; diff <(grep -E '^(verify verdict=|report )' "$got") "$W/alone$s"; fail=1; } ;;
    esac
    i=$((i + 1))
  done
}
# shellcheck disable=SC2046
batch forward $SEEDS
# shellcheck disable=SC2046
batch backward $(echo $SEEDS | tr ' ' '\n' | tac)
batch mixed 3 missing 8 cut 3 flip 12 3 missing 20 1
[ $fail = 0 ] && echo "20 seeds: every one checks, the same alone, first and after other runs"
exit $fail
