#!/usr/bin/env bash
# Sets up, builds, and runs every test; then runs the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of code shared
# between threads under ThreadSanitizer, and each fuzz target for a while.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DGS_TESTS=ON
cd "$root"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGS_ASAN=ON >/dev/null
cmake --build build-asan
# An impossible allocation gives null, as the system's allocator does, so the
# libraries' own error paths run instead of the sanitizer stopping the test.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1" LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGS_TSAN=ON -DGS_CONFIG_TOOL=OFF >/dev/null
cmake --build build-tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads

"$root/scripts/fuzz.sh"
