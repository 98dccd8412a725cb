#!/usr/bin/env bash
# Sets up, builds, and runs the player on the demo content (made in build/demo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DGS_TESTS=OFF
"$root/tools/make-demo.sh" "$root/build/demo"
cd "$root/build/demo"
exec "$root/build/glimmerstray"
