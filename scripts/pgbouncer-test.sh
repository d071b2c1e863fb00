#!/usr/bin/env bash
# Starts a throwaway pgbouncer on loopback, in a temporary folder of its own, in front of a test
# server of scripts/postgres-test-server.sh.
#   start SERVER_PORT PASSWORD [--mode transaction|session] [--pool-size N] [--max-client-conn N]
#         [--query-wait-timeout S]: prints "DIR PORT" of the running pooler. It takes the server's
#     user vantrel_test with its password (SCRAM) and passes every database name through to the
#     server on 127.0.0.1:SERVER_PORT, with at most N (default 1) server connections per database;
#     transaction mode unless told. Its log is DIR/pgbouncer.log.
#   stop DIR: stops it and removes the folder
set -euo pipefail

pgbouncer=/usr/sbin/pgbouncer
[ -x "$pgbouncer" ] || { echo "pgbouncer not found at $pgbouncer" >&2; exit 1; }
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

as_pg() {
  # pgbouncer refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

number() {
  [[ "$2" =~ ^[0-9]+$ ]] || { echo "$1 needs a number, not \"$2\"" >&2; exit 2; }
  printf '%s' "$2"
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "${1:-}" in
start)
  [ $# -ge 3 ] || { echo "usage: $0 start SERVER_PORT PASSWORD [options]" >&2; exit 2; }
  server_port=$(number SERVER_PORT "$2")
  password="$3"
  shift 3
  mode=transaction
  pool_size=1
  max_client_conn=100
  query_wait_timeout=120
  while [ $# -gt 0 ]; do
    case "$1" in
    --mode)
      case "${2:-}" in transaction | session) mode="$2" ;; *) echo "--mode is transaction or session" >&2; exit 2 ;; esac
      shift ;;
    --pool-size) pool_size=$(number "$1" "${2:-}"); shift ;;
    --max-client-conn) max_client_conn=$(number "$1" "${2:-}"); shift ;;
    --query-wait-timeout) query_wait_timeout=$(number "$1" "${2:-}"); shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
  done

  # The server's own SCRAM secret: a client that logs in with it to the pooler lets the pooler log in
  # to the server in its name, and no password is written down.
  secret=$(PGPASSWORD="$password" PGCONNECT_TIMEOUT=10 "$bindir/psql" -X -w -At \
             -h 127.0.0.1 -p "$server_port" -U vantrel_test -d postgres \
             -c "SELECT rolpassword FROM pg_authid WHERE rolname = 'vantrel_test'") \
    || { echo "cannot read the server's secret of vantrel_test" >&2; exit 1; }
  [[ "$secret" == SCRAM-SHA-256\$* ]] || { echo "vantrel_test has no SCRAM secret on the server" >&2; exit 1; }

  dir=$(mktemp -d /tmp/vantrel-pgbouncer.XXXXXX)
  chmod 700 "$dir"
  printf '"vantrel_test" "%s"\n' "$secret" > "$dir/users.txt"
  chmod 600 "$dir/users.txt"
  started=""
  for attempt in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 20000 ))
    listening "$port" && continue
    cat > "$dir/pgbouncer.ini" <<EOF
[databases]
* = host=127.0.0.1 port=$server_port

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $dir/users.txt
pool_mode = $mode
default_pool_size = $pool_size
max_client_conn = $max_client_conn
query_wait_timeout = $query_wait_timeout
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
EOF
    [ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"
    if as_pg "$pgbouncer" -d -q "$dir/pgbouncer.ini" 2>>"$dir/start.log"; then
      for _ in $(seq 1 100); do
        # Its own word that it took the port, not only that something answers there.
        grep -qF "listening on 127.0.0.1:$port" "$dir/pgbouncer.log" 2>/dev/null && { started=1; break; }
        [ -s "$dir/pgbouncer.pid" ] && ! kill -0 "$(cat "$dir/pgbouncer.pid")" 2>/dev/null && break
        sleep 0.1
      done
    fi
    [ -n "$started" ] && break
    # Another program took the port meanwhile: the pooler has gone, or is ended here.
    [ -s "$dir/pgbouncer.pid" ] && kill "$(cat "$dir/pgbouncer.pid")" 2>/dev/null || true
    rm -f "$dir/pgbouncer.pid"
  done
  if [ -z "$started" ]; then
    cat "$dir/start.log" "$dir/pgbouncer.log" >&2 2>/dev/null || true
    rm -rf "$dir"
    exit 1
  fi
  echo "$dir $port"
  ;;
stop)
  dir="${2:?usage: $0 stop DIR}"
  if [ -s "$dir/pgbouncer.pid" ]; then
    pid=$(cat "$dir/pgbouncer.pid")
    # SIGTERM ends it at once; SIGINT would wait for its clients to leave.
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start SERVER_PORT PASSWORD [--mode transaction|session] [--pool-size N] [--max-client-conn N]" \
       "[--query-wait-timeout S] | stop DIR" >&2
  exit 2
  ;;
esac
