#!/bin/bash
# Runs posted with their recordings are replayed by the server's checkers: autoplay runs from 20
# seeds all check, and each cheat is refused (or kept unchecked) with its reason.
#   runs_check.sh BUILD_DIR [sqlite|postgres]
# On SQLite the server checks them itself. On PostgreSQL the web process only takes the posts and
# two checker processes (--checker-only) share the backlog once it is posted: each run gets one
# verdict, from one of them; then a checker killed mid-check leaves its run to the next one.
set -u
B=$1
STORE=${2:-sqlite}
HERE=$(cd "$(dirname "$0")" && pwd)
W=$(mktemp -d)
SRV= CHECKERS=
PGD=
cleanup() {
  # shellcheck disable=SC2086
  kill $SRV $CHECKERS 2>/dev/null
  wait 2>/dev/null
  [ -z "$PGD" ] || bash "$HERE/pg_cluster.sh" stop "$PGD"
  rm -rf "$W"
}
trap cleanup EXIT
if [ "$STORE" = postgres ]; then
  # Its own cluster, outside the work folder (the cluster's user must reach it).
  PGD=$(mktemp -u -d -t qvpg-runs-XXXXXX)
  URI=$(bash "$HERE/pg_cluster.sh" start "$PGD") || exit 1
  DB=$URI
  "$B/quorvane-server" --port 0 --host 127.0.0.1 --db "$DB" --verifier "$B/quorvane-verify" --checkers 0 >"$W/out" 2>"$W/err" &
else
  DB=$W/s.db
  "$B/quorvane-server" --port 0 --host 127.0.0.1 --db "$DB" --verifier "$B/quorvane-verify" --checkers 4 >"$W/out" 2>"$W/err" &
fi
SRV=$!
# A process of checkers alone: checker NAME [VERIFIER [FLAG...]]
checker() {
  name=$1 verifier=${2:-$B/quorvane-verify}
  shift $(($# < 2 ? $# : 2))
  "$B/quorvane-server" --checker-only --db "$DB" --verifier "$verifier" --checkers 2 "$@" \
    >"$W/$name.out" 2>"$W/$name.log" &
  CHECKERS="$CHECKERS $!"
  for _ in $(seq 50); do grep -q checking "$W/$name.out" && break; sleep 0.1; done
}
for _ in $(seq 50); do grep -q listening "$W/out" && break; sleep 0.1; done
PORT=$(grep -o '[0-9]*$' "$W/out")
URL=http://127.0.0.1:$PORT
fail=0
post() {  # id score coins file
  curl -s -X POST "$URL/PostRunQV.php" --data "table=useQuorvane&idUser=$1&name=P$1&avatar=Null&country=US&score=$2&coins=$3&end=none&win=0&lose=0&fail=0" --data-urlencode "recording@$4"
}
record() {  # seed frames file
  QUORVANE_LOG=warn "$B/quorvane" --headless --autoplay --seed "$1" --frames "$2" --data-dir "$W/d$1" --record-run "$3"
}
field() { grep -o " $1=[^ ]*" | head -1 | cut -d= -f2; }
ticket() { curl -s -X POST "$URL/StartRunQV.php" --data "table=useQuorvane&idUser=$1"; }
# The game itself online: it takes a ticket at the run's start and posts the run with its
# recording from the results page. Headless, its clock runs far ahead of the wall's, so the
# time check refuses it: proof that the ticket, its mark and the post meet.
QUORVANE_LOG=warn "$B/quorvane" --headless --autoplay --seed 3 --frames 6000 --data-dir "$W/game" --server "$URL" >/dev/null
# Time steps slowed by a tenth: a recording with its ticket mark, posted with a ticket taken
# a tenth longer before than the game time after the mark.
QUORVANE_LOG=warn "$B/quorvane" --headless --autoplay --seed 44 --frames 1800 --data-dir "$W/slow" --server "$URL" --record-run "$W/slow.qvr" >/dev/null
slowLine=$("$B/quorvane-verify" "$W/slow.qvr")
slowGame=$(echo "$slowLine" | field ticketSeconds)
slowTicket=$(ticket SLOWPLAYER)
slowFrom=$(date +%s%N)
for seed in $(seq 1 20); do
  line=$(record "$seed" 1800 "$W/r$seed.qvr")
  [ "$(post "PLAYER$seed" "$(echo "$line" | field score)" "$(echo "$line" | field coins)" "$W/r$seed.qvr")" = Done ] || { echo "seed $seed: post failed"; fail=1; }
done
# Cheats, each from a player of its own.
line=$(record 41 1800 "$W/c.qvr")
S=$(echo "$line" | field score)
C=$(echo "$line" | field coins)
post CHEATSCORE $((S + 500)) "$C" "$W/c.qvr" >/dev/null
cp "$W/r1.qvr" "$W/flip.qvr"
printf '\x5a' | dd of="$W/flip.qvr" bs=1 seek=30 conv=notrunc 2>/dev/null
line=$(record 42 1800 "$W/f.qvr")
cp "$W/f.qvr" "$W/flip.qvr"
printf '\x5a' | dd of="$W/flip.qvr" bs=1 seek=30 conv=notrunc 2>/dev/null
post CHEATFLIP "$(echo "$line" | field score)" "$(echo "$line" | field coins)" "$W/flip.qvr" >/dev/null
line=$(record 43 1800 "$W/b.qvr")
cp "$W/b.qvr" "$W/build.qvr"
printf '\x00\x00\x00\x00' | dd of="$W/build.qvr" bs=1 seek=5 conv=notrunc 2>/dev/null
post CHEATBUILD "$(echo "$line" | field score)" "$(echo "$line" | field coins)" "$W/build.qvr" >/dev/null
waitMs=$(awk -v g="$slowGame" 'BEGIN { printf "%d", g / 0.9 * 1000 }')
while [ $((($(date +%s%N) - slowFrom) / 1000000)) -lt "$waitMs" ]; do sleep 0.2; done
curl -s -X POST "$URL/PostRunQV.php" --data "table=useQuorvane&idUser=SLOWPLAYER&name=Slow&avatar=Null&country=US&score=$(echo "$slowLine" | field score)&coins=$(echo "$slowLine" | field coins)&end=$(echo "$slowLine" | field end)&win=0&lose=0&fail=0&ticket=$slowTicket" --data-urlencode "recording@$W/slow.qvr" >/dev/null
again=$(post PLAYER1 1 1 "$W/r1.qvr")
[ "$again" = "Error: this run was posted before" ] || { echo "a replayed post was taken: $again"; fail=1; }
if [ "$STORE" = postgres ]; then
  st=$(curl -s -X POST "$URL/RunStatusQV.php" --data table=useQuorvane)
  case "$st" in "pending="*" checking=0 checked=0 refused=0 unchecked=0 "*) ;; *) echo "the backlog before the checkers: $st"; fail=1 ;; esac
  backlog=$(echo " $st" | field pending)
  checker A
  checker B
fi
for _ in $(seq 300); do
  st=$(curl -s -X POST "$URL/RunStatusQV.php" --data table=useQuorvane)
  case "$st" in pending=0\ checking=0*) break ;; esac
  sleep 0.2
done
echo "status: $st"
mine() { curl -s -X POST "$URL/MyRunsQV.php" --data "table=useQuorvane&idUser=$1"; }
for seed in $(seq 1 20); do
  m=$(mine "PLAYER$seed")
  case "$m" in *";checked;"*) ;; *) echo "seed $seed not checked: $m"; fail=1 ;; esac
done
expect() {  # player state reason-part
  m=$(mine "$1")
  case "$m" in *";$2;"*"$3"*) echo "$1: $m" ;; *) echo "$1: expected $2 ($3), got: $m"; fail=1 ;; esac
}
if [ "$STORE" = postgres ]; then
  # Every run one verdict, from one checker; both took a share.
  verdicts=$(cat "$W/A.log" "$W/B.log" | grep -o 'run [0-9]*: [a-z]*' | sort)
  [ "$(echo "$verdicts" | wc -l)" = "$backlog" ] || { echo "expected $backlog verdicts: $verdicts"; fail=1; }
  [ -z "$(echo "$verdicts" | cut -d: -f1 | uniq -d)" ] || { echo "a run was checked twice: $verdicts"; fail=1; }
  for c in A B; do grep -q 'run [0-9]*: ' "$W/$c.log" || { echo "checker $c checked nothing"; fail=1; }; done
fi
expect CHEATSCORE refused "claimed"
expect CHEATFLIP refused "damaged"
expect CHEATBUILD unchecked "unknown build"
expect SLOWPLAYER refused "slowed game"
# Refused: the edited score, the flipped byte, the slowed game and the game's own (too fast).
case "$st" in *" refused=4 "*) ;; *) echo "the game's own post did not arrive timed and refused: $st"; fail=1 ;; esac
# A checked run is served as a ghost the game races; a refused, unchecked or missing run is not.
ghost() { curl -s -X POST "$URL/GetRunQV.php" --data "table=useQuorvane&run=$1" -o "$2" -w '%{http_code}'; }
runid() { mine "$1" | head -1 | cut -d';' -f1; }
[ "$(ghost "$(runid PLAYER1)" "$W/p1.ghost")" = 200 ] || { echo "no ghost of a checked run"; fail=1; }
raced=$(QUORVANE_LOG=info "$B/quorvane" --headless --autoplay --seed 5 --frames 900 --data-dir "$W/race" --ghost "$W/p1.ghost" 2>&1)
case "$raced" in *"ghost: "*" samples"*) ;; *) echo "the served ghost is not raced: $raced"; fail=1 ;; esac
for who in CHEATSCORE CHEATBUILD; do
  ghost "$(runid $who)" "$W/x.ghost" >/dev/null
  [ "$(cat "$W/x.ghost")" = null ] || { echo "a ghost of $who's run was served"; fail=1; }
done
ghost 999999 "$W/x.ghost" >/dev/null
[ "$(cat "$W/x.ghost")" = null ] || { echo "a ghost of no run was served"; fail=1; }
[ "$(ghost "1;DROP" "$W/x.ghost")" = 400 ] || { echo "a bad run number was taken"; fail=1; }
# Lists show checked bests only: no cheat there.
list=$(curl -s -X POST "$URL/GetScoreQV.php" --data "table=useQuorvane&limit=100")
case "$list" in *CHEAT*) echo "a cheat is on the list"; fail=1 ;; esac
[ "$(echo "$list" | grep -c ';')" = 20 ] || { echo "expected the 20 checked players on the list: $list"; fail=1; }
if [ "$STORE" = postgres ]; then
  # A checker killed while its verifier runs: the run is pending again and the next checker's.
  # shellcheck disable=SC2086
  kill $CHECKERS
  wait $CHECKERS 2>/dev/null
  CHECKERS=
  printf '#!/bin/sh\necho $$ >"%s"\nsleep 30\nexec "%s" "$@"\n' "$W/stuck.pid" "$B/quorvane-verify" >"$W/stuck.sh"
  chmod +x "$W/stuck.sh"
  checker C "$W/stuck.sh"
  line=$(record 45 1800 "$W/k.qvr")
  post KILLED "$(echo "$line" | field score)" "$(echo "$line" | field coins)" "$W/k.qvr" >/dev/null
  for _ in $(seq 100); do [ -s "$W/stuck.pid" ] && break; sleep 0.1; done
  st=$(curl -s -X POST "$URL/RunStatusQV.php" --data table=useQuorvane)
  case "$st" in "pending=0 checking=1 "*) ;; *) echo "the run under check is not shown checking: $st"; fail=1 ;; esac
  kill -9 $CHECKERS
  kill -9 "$(cat "$W/stuck.pid")" 2>/dev/null
  wait $CHECKERS 2>/dev/null
  CHECKERS=
  for _ in $(seq 50); do
    st=$(curl -s -X POST "$URL/RunStatusQV.php" --data table=useQuorvane)
    case "$st" in "pending=1 checking=0 "*) break ;; esac
    sleep 0.1
  done
  case "$st" in "pending=1 checking=0 "*) ;; *) echo "the killed checker's run is not pending again: $st"; fail=1 ;; esac
  checker D
  for _ in $(seq 100); do
    case "$(mine KILLED)" in *";checked;"*) break ;; esac
    sleep 0.2
  done
  expect KILLED checked ""
  [ "$(mine KILLED | wc -l)" = 1 ] || { echo "the killed checker's run was kept twice"; fail=1; }
  grep -q 'run [0-9]*: ' "$W/C.log" && { echo "the killed checker stored a verdict"; fail=1; }
  [ "$(grep -c 'run [0-9]*: checked' "$W/D.log")" = 1 ] || { echo "the next checker did not check it once"; fail=1; }
  # A checker frozen mid-check keeps its connection: the database ends its claim at the timeout
  # (check timeout + 10 s), the next checker checks the run, and the frozen one, woken, stores nothing.
  # shellcheck disable=SC2086
  kill $CHECKERS
  wait $CHECKERS 2>/dev/null
  CHECKERS=
  rm -f "$W/stuck.pid"
  checker E "$W/stuck.sh" --check-timeout 1
  frozen=$CHECKERS
  line=$(record 46 1800 "$W/z.qvr")
  post FROZEN "$(echo "$line" | field score)" "$(echo "$line" | field coins)" "$W/z.qvr" >/dev/null
  for _ in $(seq 100); do [ -s "$W/stuck.pid" ] && break; sleep 0.1; done
  kill -STOP $frozen
  checker F
  for _ in $(seq 150); do
    case "$(mine FROZEN)" in *";checked;"*) break ;; esac
    sleep 0.2
  done
  expect FROZEN checked ""
  kill -CONT $frozen
  kill -9 "$(cat "$W/stuck.pid")" 2>/dev/null
  for _ in $(seq 50); do grep -q 'verdict not stored' "$W/E.log" && break; sleep 0.1; done
  grep -q 'run [0-9]*: verdict not stored' "$W/E.log" || { echo "the frozen checker, woken: $(cat "$W/E.log")"; fail=1; }
  [ "$(mine FROZEN | wc -l)" = 1 ] && [ "$(mine FROZEN | cut -d';' -f4)" = checked ] ||
    { echo "the frozen checker's run: $(mine FROZEN)"; fail=1; }
fi
exit $fail
