#!/usr/bin/env bash
# Runs the benchmarks' list and search statements in the engine's own client (sqlite3 or psql) on the
# same database, so that every figure of VantrelBench has an engine-only twin. Prints the median of
# several runs of each statement in milliseconds.
#
#   bench/engine-twins.sh "Provider=SQLite; Data Source=/tmp/vantrel-bench-1.db;" [runs]
#   bench/engine-twins.sh "Provider=PostgreSQL; Server=127.0.0.1; Port=5432; Database=bench1; User ID=u; Password=p;" [runs]
set -euo pipefail
cd "$(dirname "$0")/.."

connection="$1"
runs="${2:-7}"
bench=build/bench/VantrelBench
[ -x "$bench" ] || { echo "build the benchmarks first: cmake --build build --target VantrelBench" >&2; exit 1; }

value() {  # the value of a key of the connection string
  printf '%s' "$connection" | tr ';' '\n' | sed -n "s/^ *$1 *= *//Ip" | head -n 1 | sed 's/ *$//'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

statements=$(mktemp)
trap 'rm -f "$statements"' EXIT
"$bench" --connection "$connection" --print-sql > "$statements"

provider=$(value provider | tr '[:lower:]' '[:upper:]')
while IFS=$'\t' read -r name sql; do
  if [ "$provider" = SQLITE ] && [[ "$sql" == *vantrel_fold* ]]; then
    # The searches fold letter case through the function the programs register; sqlite3 has it not.
    ms="n/a"
  elif [ "$provider" = SQLITE ]; then
    ms=$( { echo ".timer on"; echo ".output /dev/null"; for _ in $(seq "$runs"); do echo "$sql"; done; } |
          sqlite3 "$(value 'data source')" | grep -o 'real [0-9.]*' | awk '{ print $2 * 1000 }' | median)
  else
    export PGPASSWORD
    PGPASSWORD=$(value password)
    ms=$( { echo '\timing on'; echo '\o /dev/null'; for _ in $(seq "$runs"); do echo "$sql"; done; } |
          psql -X -q -h "$(value server)" -p "$(value port)" -U "$(value 'user id')" -d "$(value database)" |
          grep -o 'Time: [0-9.]*' | awk '{ print $2 }' | median)
  fi
  printf '%-36s %10s ms\n' "$name" "$ms"
done < "$statements"
