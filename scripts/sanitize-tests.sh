#!/usr/bin/env bash
# Builds the tests with -fsanitize=address,undefined in build-sanitize and runs them: any runtime
# error or AddressSanitizer report fails its test (see the README, "Sanitizer build").
#   scripts/sanitize-tests.sh              the tests CI runs under the sanitizers
#   scripts/sanitize-tests.sh REGEX        the tests whose names match (ctest -R)
# VANTREL_SANITIZE_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(tst_platform_preview tst_platform_grid tst_platform_grid_model tst_shared_textboxes tst_console_startup)
pattern="${1:-^($(IFS='|'; echo "${tests[*]}"))\$}"
jobs="${VANTREL_SANITIZE_JOBS:-$(nproc)}"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON
if [ $# -eq 0 ]; then
  cmake --build build-sanitize --parallel "$jobs" --target "${tests[@]}"
else
  cmake --build build-sanitize --parallel "$jobs"
fi

here="$(pwd)"
# Qt's own leaks (caches it keeps to the end) are not the project's: tests/sanitizer/leaks.supp.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitizer/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/tests/sanitizer/undefined.supp"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-sanitize --output-on-failure -R "$pattern" --parallel "${VANTREL_SANITIZE_TESTS:-2}"
