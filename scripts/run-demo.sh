#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Skyvell (release) and runs it on a demo
# support folder inside the build tree, so the user's own settings stay untouched.
# Until the desktop application is wired in, this runs the core's start-up and
# shutdown and prints its progress.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

support=${SKYVELL_DEMO_SUPPORT:-build/demo-support}
exec "$build/src/Tools/skyvell-init/skyvell-init" --support-dir "$support" "$@"
