#!/bin/bash
# Checks per second on PostgreSQL with 1, 2 and 4 checker processes (quorvane-server
# --checker-only, one checker each) sharing one backlog, printed (nothing timed fails). Each round
# posts the same autoplay runs to a fresh database through the web process, then starts the
# checkers and times them until the backlog is gone (their start-up included). Each checker keeps
# one verifier that checks run after run; with "once" last, one verifier is started per run.
#   checkers_bench.sh BUILD_DIR [RUNS] [FRAMES] [once]
set -u
B=$1
RUNS=${2:-32}
FRAMES=${3:-1800}
ONCE=${4:-}
HERE=$(cd "$(dirname "$0")" && pwd)
CLUSTER="$HERE/../../tests/server/pg_cluster.sh"
W=$(mktemp -d)
PGD=$(mktemp -u -d -t qvpg-bench-XXXXXX)
PIDS=
cleanup() {
  # shellcheck disable=SC2086
  kill $PIDS 2>/dev/null
  wait 2>/dev/null
  bash "$CLUSTER" stop "$PGD"
  rm -rf "$W"
}
trap cleanup EXIT
export QUORVANE_LOG=warn SDL_AUDIODRIVER=dummy
field() { grep -o " $1=[^ ]*" | head -1 | cut -d= -f2; }
now() { date +%s%N; }

VERIFIER=$B/quorvane-verify
if [ "$ONCE" = once ]; then
  # A verifier without the batch form: the checkers start one per run.
  VERIFIER=$W/once.sh
  printf '#!/bin/sh\n[ "$1" = --batch ] && exit 2\nexec "%s" "$@"\n' "$B/quorvane-verify" >"$VERIFIER"
  chmod +x "$VERIFIER"
fi
BASE=$(bash "$CLUSTER" start "$PGD") || exit 1
bindir="${QUORVANE_PG_BINDIR:-}"
if [ -z "$bindir" ]; then
  if command -v pg_ctl >/dev/null 2>&1; then bindir="$(dirname "$(readlink -f "$(command -v pg_ctl)")")"
  else bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"; fi
fi

for seed in $(seq "$RUNS"); do
  "$B/quorvane" --headless --autoplay --seed "$seed" --frames "$FRAMES" --data-dir "$W/d$seed" \
    --record-run "$W/r$seed.qvr" >"$W/r$seed.line" 2>/dev/null
done
play=$(cat "$W"/r*.line | grep -o ' time=[^ ]*' | cut -d= -f2 | awk '{ s += $1 } END { printf "%.0f", s }')
echo "backlog (${ONCE:-batch}): $RUNS autoplay runs of $FRAMES frames ($play s of play in all); $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

for n in 1 2 4; do
  "$bindir/createdb" -h "$PGD" -U qv "bench$n" || exit 1
  DB=${BASE/\/postgres\?//bench$n?}
  "$B/quorvane-server" --port 0 --host 127.0.0.1 --db "$DB" --verifier "$VERIFIER" --checkers 0 \
    >"$W/web$n.out" 2>"$W/web$n.err" &
  WEB=$!
  PIDS="$PIDS $WEB"
  for _ in $(seq 50); do grep -q listening "$W/web$n.out" && break; sleep 0.1; done
  URL=http://127.0.0.1:$(grep -o '[0-9]*$' "$W/web$n.out")
  for seed in $(seq "$RUNS"); do
    line=$(cat "$W/r$seed.line")
    # The end of the run the session is in: a session's first run says how it ended; after a
    # death the autopilot plays on, and the run under way has not ended.
    end=none
    [ "$(echo "$line" | field runs)" = 1 ] && end=$(echo "$line" | field end)
    curl -s -X POST "$URL/PostRunQV.php" --data "table=useQuorvane&idUser=BENCH$seed&name=B&avatar=Null&country=US&score=$(echo "$line" | field score)&coins=$(echo "$line" | field coins)&end=$end&win=0&lose=0&fail=0" \
      --data-urlencode "recording@$W/r$seed.qvr" >/dev/null
  done
  t0=$(now)
  checkers=
  for i in $(seq "$n"); do
    "$B/quorvane-server" --checker-only --db "$DB" --verifier "$VERIFIER" --checkers 1 \
      >/dev/null 2>"$W/c$n.$i.log" &
    checkers="$checkers $!"
  done
  PIDS="$PIDS $checkers"
  for _ in $(seq 3000); do
    st=$(curl -s -X POST "$URL/RunStatusQV.php" --data table=useQuorvane)
    case "$st" in pending=0\ checking=0*) break ;; esac
    sleep 0.05
  done
  ms=$((($(now) - t0) / 1000000))
  # shellcheck disable=SC2086
  kill $checkers $WEB
  wait $checkers $WEB 2>/dev/null
  checked=$(echo " $st" | field checked)
  awk -v n="$n" -v r="$RUNS" -v ms="$ms" -v c="$checked" -v play="$play" 'BEGIN {
    printf "%d checker process%s: %d runs (%d checked) in %.2f s: %.2f checks per second, %.2f per process, %.0f times real time\n",
      n, (n > 1 ? "es" : ""), r, c, ms / 1000, r * 1000 / ms, r * 1000 / ms / n, play * 1000 / ms }'
done
