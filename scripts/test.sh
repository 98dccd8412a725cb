#!/usr/bin/env bash
# Sets up, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DGS_TESTS=ON
cd "$root"
ctest --test-dir build --output-on-failure -j "$(nproc)"
