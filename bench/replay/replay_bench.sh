#!/bin/bash
# Figures of checked runs, printed (nothing timed fails): how fast the verifier replays (checks
# per second per core, and against real time), how big a recording grows per minute (the
# autopilot's, and a player's swipe every 0.7 s), and what a post with its recording adds.
#   replay_bench.sh BUILD_DIR [MINUTES]
set -u
B=$1
MIN=${2:-1}
W=$(mktemp -d)
trap 'kill $SRV 2>/dev/null; rm -rf "$W"' EXIT
export QUORVANE_LOG=warn SDL_AUDIODRIVER=dummy
FRAMES=$((MIN * 3600))
field() { grep -o " $1=[^ ]*" | head -1 | cut -d= -f2; }
now() { date +%s%N; }

"$B/quorvane" --headless --autoplay --seed 7 --frames "$FRAMES" --data-dir "$W/a" --record-run "$W/auto.qvr" >/dev/null
{
  dirs=(left right up down)
  for i in $(seq 0 $((MIN * 86))); do
    awk -v t="$i" 'BEGIN { printf "%.2f ", 1.0 + t * 0.7 }'
    echo "swipe ${dirs[$((i % 4))]}"
  done
} >"$W/human.txt"
"$B/quorvane" --headless --seed 7 --frames "$FRAMES" --data-dir "$W/h" --input "$W/human.txt" --record-run "$W/human.qvr" >/dev/null
for f in auto human; do
  bytes=$(stat -c %s "$W/$f.qvr")
  echo "recording ($f): $bytes bytes for $MIN min, $((bytes / MIN)) bytes per minute"
done

for f in auto human; do
  t0=$(now)
  line=$("$B/quorvane-verify" "$W/$f.qvr")
  ms=$((($(now) - t0) / 1000000))
  secs=$(echo "$line" | field seconds)
  awk -v ms="$ms" -v s="$secs" -v f="$f" 'BEGIN {
    printf "check (%s): %.1f s of play in %d ms: %.2f checks per second per core, %.0f times real time\n",
      f, s, ms, 1000 / ms, s * 1000 / ms }'
done

# Where a check's time goes: a process's start with the first scene (a replay of one frame),
# and the same run checked ten times by one batch verifier (the data loaded once, each run in
# a fresh child), which checkers use.
t0=$(now)
"$B/quorvane" --replay "$W/auto.qvr" --headless --frames 1 >/dev/null 2>&1
echo "start of a check alone (process, data, first scene): $((($(now) - t0) / 1000000)) ms"
secs=$("$B/quorvane-verify" "$W/auto.qvr" | field seconds)
t0=$(now)
for _ in $(seq 10); do printf '%s\n' "$W/auto.qvr"; done | "$B/quorvane-verify" --batch >/dev/null
ms=$((($(now) - t0) / 10000000))
awk -v ms="$ms" -v s="$secs" 'BEGIN {
  printf "check (auto, batch): %.1f s of play in %d ms: %.2f checks per second per core, %.0f times real time\n",
    s, ms, 1000 / ms, s * 1000 / ms }'

"$B/quorvane-server" --port 0 --host 127.0.0.1 --db "$W/s.db" >"$W/out" 2>"$W/err" &
SRV=$!
for _ in $(seq 50); do grep -q listening "$W/out" && break; sleep 0.1; done
URL=http://127.0.0.1:$(grep -o '[0-9]*$' "$W/out")
N=50
form="table=useQuorvane&name=P&avatar=Null&country=US&score=100&coins=5&end=catch&win=0&lose=0&fail=0"
t0=$(now)
for i in $(seq $N); do curl -s -X POST "$URL/PostScoreQV.php" --data "$form&idUser=OLD$i" >/dev/null; done
old=$((($(now) - t0) / 1000 / N))
t0=$(now)
for i in $(seq $N); do
  ticket=$(curl -s -X POST "$URL/StartRunQV.php" --data "table=useQuorvane&idUser=NEW$i")
  # Each post its own recording (the same one is taken once): a byte of the padding changed.
  curl -s -X POST "$URL/PostRunQV.php" --data "$form&idUser=NEW$i&ticket=$ticket" \
    --data-urlencode "recording@$W/auto.qvr" --data-urlencode "pad=$i" >/dev/null
done
new=$((($(now) - t0) / 1000 / N))
echo "post: best score alone $old us, ticket + run with its recording $new us (extra $((new - old)) us per run; loopback, curl start included)"
