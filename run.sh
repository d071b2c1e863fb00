#!/usr/bin/env bash
# Installs what is missing, builds, and starts VantrelConsole on the embedded SQLite database.
# A first run creates build/bin/Database/Vantrel.db with the sample parties; later runs keep the
# database and config.xml as they are.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SAMPLE_DATA=ON >/dev/null
# Only the programs and what they need: tests and benchmarks are built by ./test.sh.
cmake --build build --parallel --target programs
exec build/bin/VantrelConsole "$@"
