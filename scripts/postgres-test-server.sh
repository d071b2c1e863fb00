#!/usr/bin/env bash
# Starts a throwaway PostgreSQL server on loopback in a temporary folder.
#   start [--tls] [--locale NAME] [--set NAME=VALUE]...: prints "DIR PORT PASSWORD" of the running
#     server; with --tls the server offers TLS with a certificate for localhost signed by a
#     certificate authority made for it, whose certificate is DIR/tls/ca.crt (DIR/tls/other-ca.crt
#     is another authority's); with --locale the cluster is made under that locale (LOCPATH may name
#     the folder it was made in); each --set is a server setting given as "-c NAME=VALUE" (a VALUE
#     without blanks or quotes: idle_session_timeout=2s, default_transaction_isolation=serializable)
#   halt DIR: stops it at once, as a crash would (-m immediate), keeping its folder
#   resume DIR: starts a halted server again on the same port
#   stop DIR: stops it and removes the folder
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  # The server refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
start)
  shift
  want_tls=""
  locale_args=()
  settings=""
  while [ $# -gt 0 ]; do
    case "$1" in
    --tls) want_tls=1 ;;
    --locale) locale_args=("--locale=$2"); shift ;;
    --set)
      [[ "${2:-}" =~ ^[A-Za-z_][A-Za-z0-9_.]*=[^[:space:]\'\"\\]+$ ]] \
        || { echo "--set needs NAME=VALUE with no blanks or quotes, not \"${2:-}\"" >&2; exit 2; }
      settings="$settings -c $2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
  done
  dir=$(mktemp -d /tmp/vantrel-pg.XXXXXX)
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  port=$(( 20000 + RANDOM % 20000 ))
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  printf '%s\n' "$password" > "$dir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pw"
  as_pg "$bindir/initdb" -D "$dir/data" -U vantrel_test --pwfile="$dir/pw" -A scram-sha-256 -E UTF8 "${locale_args[@]}" >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pw"
  tls=""
  if [ -n "$want_tls" ]; then
    t="$dir/tls"
    mkdir -p "$t"
    make_ca() {
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$1" \
        -keyout "$t/$2.key" -out "$t/$2.crt" >/dev/null 2>&1
    }
    make_ca "Vantrel test authority" ca
    make_ca "Another test authority" other-ca
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$t/server.key" -out "$t/server.csr" \
      >/dev/null 2>&1
    printf 'subjectAltName=DNS:localhost\n' > "$t/server.ext"
    openssl x509 -req -in "$t/server.csr" -CA "$t/ca.crt" -CAkey "$t/ca.key" -CAcreateserial -days 2 \
      -extfile "$t/server.ext" -out "$t/server.crt" >/dev/null 2>&1
    chmod 600 "$t/server.key"
    chmod 644 "$t/ca.crt" "$t/other-ca.crt" "$t/server.crt"
    chmod 755 "$t"
    [ "$(id -u)" -eq 0 ] && chown postgres "$t/server.key" "$t/server.crt"
    tls="-c ssl=on -c ssl_cert_file=$t/server.crt -c ssl_key_file=$t/server.key"
  fi
  # Tests start servers of their own beside each other: a port another one took is passed over.
  for attempt in 1 2 3 4 5 6; do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && { port=$(( 20000 + RANDOM % 20000 )); continue; }
    # Kept for resume, which starts the server again as it was.
    printf '%s\n' "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 $tls$settings" > "$dir/options"
    if as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(cat "$dir/options")" start >/dev/null; then
      echo "$dir $port $password"
      exit 0
    fi
    grep -q "could not bind\|Address already in use" "$dir/server.log" 2>/dev/null || break
    port=$(( 20000 + RANDOM % 20000 ))
  done
  cat "$dir/server.log" >&2
  exit 1
  ;;
halt)
  as_pg "$bindir/pg_ctl" -D "$2/data" -m immediate -w stop >/dev/null
  ;;
resume)
  dir="$2"
  as_pg "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(cat "$dir/options")" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  ;;
stop)
  dir="$2"
  as_pg "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start [--tls] [--locale NAME] [--set NAME=VALUE]... | halt DIR | resume DIR | stop DIR" >&2
  exit 2
  ;;
esac
