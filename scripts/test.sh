#!/usr/bin/env bash
# Sets up, then builds and runs every test, each where it means most:
#   - the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-asan/), but for the tests labelled "plain";
#   - the tests labelled "plain" (resident memory) in the plain build (build/),
#     which builds only the player and what those tests need;
#   - the tests labelled "threads" (code shared between threads) again under
#     ThreadSanitizer (build-tsan/), which builds only their programs;
#   - each fuzz target over its committed seeds, then fuzzing (scripts/fuzz.sh).
# Prints the wall and processor time of each stage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
cd "$root"

# Sets children_ticks to the processor time of this shell's finished children.
children_ticks() {
  local fields
  read -r -a fields <"/proc/$BASHPID/stat"
  children_ticks=$((fields[15] + fields[16]))
}
ticks_per_second="$(getconf CLK_TCK)"
# stage NAME COMMAND...: runs the command and prints its times.
stage() {
  local name="$1" start="${EPOCHREALTIME/./}" ticks status=0
  shift
  children_ticks
  ticks=$children_ticks
  "$@" || status=$?
  children_ticks
  echo "== $name: $(((${EPOCHREALTIME/./} - start) / 1000000)) s," \
    "$(((children_ticks - ticks) / ticks_per_second)) processor s"
  return $status
}

# The sanitizer builds keep line tables only, enough for the reports' stacks,
# and optimise lightly: they compile in half the time of -O2 -g.
light=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG")

configure() { cmake -S . -B "$1" -G Ninja "${@:2}" >/dev/null; }

asan_build() {
  configure build-asan "${light[@]}" -DGS_ASAN=ON && cmake --build build-asan -j "$jobs"
}
asan_suite() {
  # An impossible allocation gives null, as the system's allocator does, so the
  # libraries' own error paths run instead of the sanitizer stopping the test.
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1" \
    LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE plain
}
tsan_build() {
  configure build-tsan "${light[@]}" -DGS_TSAN=ON -DGS_CONFIG_TOOL=OFF &&
    cmake --build build-tsan -j "$jobs" --target gs_threads_tests
}
tsan_suite() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads
}
plain_build() {
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGS_TESTS=ON &&
    cmake --build build -j "$jobs" --target gs_plain_tests
}
plain_suite() { ctest --test-dir build --output-on-failure -j "$jobs" -L plain; }

stage "set-up" "$root/scripts/setup.sh"

# Two tracks share the processors, so that one fills what the other leaves
# idle (a suite's waits, a build's last links): beside the sanitizer builds and
# suites run the plain build and its suite, then the fuzz targets' build and
# their seeds. That track's output is shown when it ends.
side_log="$(mktemp)"
trap 'rm -f "$side_log"' EXIT
(
  stage "plain build" plain_build &&
    stage "plain suite" plain_suite &&
    stage "fuzz build and committed seeds" "$root/scripts/fuzz.sh" --seeds-only
) >"$side_log" 2>&1 &
side=$!

status=0
stage "ASan+UBSan build" asan_build &&
  stage "ASan+UBSan suite" asan_suite &&
  stage "TSan build" tsan_build &&
  stage "TSan suite" tsan_suite || status=1
wait "$side" || status=1
cat "$side_log"
# The fuzz targets run alone: fuzzing makes the most of the whole machine.
if ((status == 0)); then stage "fuzzing" "$root/scripts/fuzz.sh" --fuzz-only || status=1; fi
exit $status
