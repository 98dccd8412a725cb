#!/usr/bin/env bash
# Sets up, builds, and runs every test; then runs the tests of code shared
# between threads again under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DGS_TESTS=ON
cd "$root"
ctest --test-dir build --output-on-failure -j "$(nproc)"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGS_TSAN=ON -DGS_CONFIG_TOOL=OFF >/dev/null
cmake --build build-tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L threads
