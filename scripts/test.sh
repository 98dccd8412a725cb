#!/usr/bin/env bash
# Sets up, then builds and runs every test, each where it means most:
#   - the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-asan/), but for the tests labelled "plain";
#   - the tests labelled "plain" (resident memory) in the plain build (build/),
#     which builds only the player and what those tests need;
#   - the tests labelled "threads" (code shared between threads) again under
#     ThreadSanitizer (build-tsan/), which builds only their programs;
#   - each fuzz target, its committed seeds first (scripts/fuzz.sh).
# Prints the wall time of each stage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
cd "$root"

# stage NAME COMMAND...: runs the command and prints its wall time.
stage() {
  local name="$1" start="${EPOCHREALTIME/./}"
  shift
  "$@"
  echo "== $name: $(((${EPOCHREALTIME/./} - start) / 1000000)) s"
}

# The sanitizer builds keep line tables only, enough for the reports' stacks,
# and optimise lightly: they compile in half the time of -O2 -g.
light=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG")

configure() { cmake -S . -B "$1" -G Ninja "${@:2}" >/dev/null; }

asan_build() {
  configure build-asan "${light[@]}" -DGS_ASAN=ON
  cmake --build build-asan
}
asan_suite() {
  # An impossible allocation gives null, as the system's allocator does, so the
  # libraries' own error paths run instead of the sanitizer stopping the test.
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1" \
    LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE plain
}
plain_build() {
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGS_TESTS=ON
  cmake --build build --target gs_plain_tests
}
tsan_build() {
  configure build-tsan "${light[@]}" -DGS_TSAN=ON -DGS_CONFIG_TOOL=OFF
  cmake --build build-tsan --target gs_threads_tests
}
tsan_suite() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads
}

stage "set-up" "$root/scripts/setup.sh"

stage "ASan+UBSan build" asan_build
stage "ASan+UBSan suite" asan_suite
stage "plain build" plain_build
stage "plain suite" ctest --test-dir build --output-on-failure -j "$jobs" -L plain
stage "TSan build" tsan_build
stage "TSan suite" tsan_suite

stage "fuzz" "$root/scripts/fuzz.sh"
