#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests: initdb into DIR, listening on a Unix
# socket in DIR only (no TCP), durability off (nothing here outlives the run).
#   pg_cluster.sh start DIR    prints the connection URI of its "postgres" database
#   pg_cluster.sh stop DIR     stops it and removes DIR
# PostgreSQL refuses to run as root: as root the cluster runs as the "postgres" user.
# QV_PG_DURABLE=1 keeps PostgreSQL's own durability (every commit flushed), for benchmarks.
set -euo pipefail
cmd="$1"; dir="$2"

bindir="${QUORVANE_PG_BINDIR:-}"
if [ -z "$bindir" ]; then
  if command -v pg_ctl >/dev/null 2>&1; then bindir="$(dirname "$(command -v pg_ctl)")"
  else bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"; fi
fi
[ -x "$bindir/pg_ctl" ] || { echo "pg_cluster: no pg_ctl (install postgresql)" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
  start)
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U qv -A trust -E UTF8 --locale=C --no-sync \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    opts="-k $dir -c listen_addresses= -c max_connections=300"
    [ "${QV_PG_DURABLE:-0}" = 1 ] || opts="$opts -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start -o "$opts" \
      >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql://qv@/postgres?host=$dir"
    ;;
  stop)
    if [ -d "$dir/data" ]; then as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true; fi
    rm -rf "$dir"
    ;;
  *) echo "usage: pg_cluster.sh start|stop DIR" >&2; exit 2 ;;
esac
