#!/usr/bin/env bash
# The TLS example: nginx (server/deploy/web-tls.sh) with a fresh self-signed pair in front of a
# server that serves a web folder; the page, a compressed file and the score routes come through
# on https, and the page's own origin may post while another may not; a run posted with its
# recording comes through (past the 4 KB of the other routes) and is checked.
#   web_tls.sh SERVER_BINARY DEPLOY_DIR [VERIFIER GAME]   exit 77 (skip) without nginx, openssl or curl
set -euo pipefail
bin=$1 deploy=$2
verifier=${3:-$(dirname "$bin")/quorvane-verify} game=${4:-$(dirname "$bin")/quorvane}
for tool in openssl curl; do command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }; done
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "no nginx: skipped"; exit 77; }
tmp=$(mktemp -d)
server="" proxy=""
cleanup() {
  [ -n "$proxy" ] && kill -TERM "$proxy" 2>/dev/null
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$tmp/nginx/nginx-error.log" 2>/dev/null >&2; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=quorvane-test \
  -addext "subjectAltName=IP:127.0.0.1" -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
mkdir "$tmp/site"
echo '<!doctype html><title>tls page</title>' >"$tmp/site/index.html"
printf 'var Module = {};\n%.0s' $(seq 200) >"$tmp/site/quorvane.js"
gzip -9 -k "$tmp/site/quorvane.js"

"$bin" --port 0 --db "$tmp/scores.db" --web "$tmp/site" --verifier "$verifier" --checkers 1 >"$tmp/out" 2>"$tmp/log" &
server=$!
up=""
for _ in $(seq 100); do
  up=$(sed -n 's/^listening on [^:]*:\([0-9]*\)$/\1/p' "$tmp/out"); [ -n "$up" ] && break; sleep 0.05
done
[ -n "$up" ] || fail "the server did not start"
# A free port for nginx: the kernel's pick for a socket we close at once.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash "$deploy/web-tls.sh" "$tmp/nginx" "$tmp/cert.pem" "$tmp/key.pem" 127.0.0.1 "$port" "$up" >/dev/null ||
  fail "web-tls.sh did not start nginx"
proxy=$(cat "$tmp/nginx/nginx.pid.start")
base=https://127.0.0.1:$port
get() { curl -sS --cacert "$tmp/cert.pem" "$@"; }

[ "$(get "$base/")" = '<!doctype html><title>tls page</title>' ] || fail "the page over https"
# Plain http on the TLS port is no way in.
[ "$(curl -s -m 5 "http://127.0.0.1:$port/")" != '<!doctype html><title>tls page</title>' ] || fail "plain http served the page"
enc=$(get -o /dev/null -D - -H 'Accept-Encoding: gzip' "$base/quorvane.js" | tr -d '\r' | sed -n 's/^[Cc]ontent-[Ee]ncoding: //p')
[ "$enc" = gzip ] || fail "the gzip copy through nginx (got '$enc')"
form='table=useQuorvane&limit=5'
[ "$(get -X POST -H "Origin: $base" --data "$form" "$base/GetScoreQV.php")" = null ] || fail "the page's own origin posts"
[ "$(get -X POST -H 'Origin: https://elsewhere.example' --data "$form" "$base/GetScoreQV.php")" = 'Error: origin not allowed' ] ||
  fail "another origin refused"
# A recorded run, as the page posts it: through nginx to the server, replayed there.
line=$(SDL_AUDIODRIVER=dummy "$game" --headless --autoplay --seed 4 --frames 900 --data-dir "$tmp/game" \
  --record-run "$tmp/run.qvr" 2>/dev/null)
field() { echo "$line" | grep -o " $1=[^ ]*" | head -1 | cut -d= -f2; }
run="table=useQuorvane&idUser=TLSRUN&name=T&avatar=Null&country=US&score=$(field score)&coins=$(field coins)&end=none&win=0&lose=0&fail=0"
[ "$(get -X POST -H "Origin: $base" --data "$run" --data-urlencode "recording@$tmp/run.qvr" "$base/PostRunQV.php")" = Done ] ||
  fail "the recorded run was not taken"
head -c 9000 /dev/zero | tr '\0' a >"$tmp/big"
[ "$(get -X POST -H "Origin: $base" --data "${run/TLSRUN/TLSBIG}" --data-urlencode "recording@$tmp/big" "$base/PostRunQV.php")" = Done ] ||
  fail "a run's body past 4 KB did not reach the server"
mine=""
for _ in $(seq 100); do
  mine=$(get -X POST -H "Origin: $base" --data 'table=useQuorvane&idUser=TLSRUN' "$base/MyRunsQV.php")
  case "$mine" in *";checked;"*) break ;; esac
  sleep 0.1
done
case "$mine" in *";checked;"*) ;; *) fail "the run posted over TLS was not checked: $mine" ;; esac
echo "web over TLS: ok"
