#!/usr/bin/env bash
# Starts nginx with TLS in front of a running quorvane-server (one that serves the web game).
#   web-tls.sh DIR CERT KEY LISTEN_ADDRESS PORT UPSTREAM_PORT
# Logs, the pid and the generated nginx.conf go to DIR; stop it with: kill "$(cat DIR/nginx.pid)".
# Prints "serving on https://LISTEN_ADDRESS:PORT/" once nginx accepts connections.
set -euo pipefail
dir=$1; cert=$2; key=$3; listen=$4; port=$5; upstream=$6
here=$(cd "$(dirname "$0")" && pwd)
nginx=${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}
[ -x "$nginx" ] || { echo "web-tls.sh: no nginx (Debian's nginx-light is enough)" >&2; exit 1; }
mkdir -p "$dir"
abs() { (cd "$(dirname "$1")" && echo "$PWD/$(basename "$1")"); }
cert=$(abs "$cert"); key=$(abs "$key")
sed -e "s|@DIR@|$dir|g" -e "s|@LISTEN@|$listen|g" -e "s|@PORT@|$port|g" -e "s|@UPSTREAM@|$upstream|g" \
    -e "s|@CERT@|$cert|g" -e "s|@KEY@|$key|g" "$here/web-tls.conf.in" >"$dir/nginx.conf"
"$nginx" -p "$dir" -c "$dir/nginx.conf" -g "daemon off;" 2>>"$dir/nginx-error.log" &
echo $! >"$dir/nginx.pid.start"
probe=$listen; [ "$probe" = 0.0.0.0 ] && probe=127.0.0.1
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/$probe/$port") 2>/dev/null && { echo "serving on https://$listen:$port/"; exit 0; }
  kill -0 "$(cat "$dir/nginx.pid.start")" 2>/dev/null || break
  sleep 0.1
done
echo "web-tls.sh: nginx did not start" >&2
cat "$dir/nginx-error.log" >&2
exit 1
