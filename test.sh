#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server and runs every test
# against SQLite and PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel

read -r pgdir pgport pgpass < <(bash scripts/postgres-test-server.sh start)
trap 'bash scripts/postgres-test-server.sh stop "$pgdir"' EXIT
export VANTREL_TEST_PG="Provider=PostgreSQL; Server=127.0.0.1; Port=$pgport; Database=postgres; User ID=vantrel_test; Password=$pgpass;"
export QT_QPA_PLATFORM=offscreen

ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# The preview, grid, text box and start-up tests again under the sanitizers, on SQLite (README,
# "Sanitizer build"): what runs on a destroyed object or static at a window's or program's end.
env -u VANTREL_TEST_PG bash scripts/sanitize-tests.sh
