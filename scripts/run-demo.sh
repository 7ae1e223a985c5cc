#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Skyvell (release) and starts the desktop
# application on a demo support folder inside the build tree, so the user's own
# settings stay untouched. Extra arguments are flight files (IGC, GPX) to open.
# Without a display it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

support=${SKYVELL_DEMO_SUPPORT:-build/demo-support}
mkdir -p "$support"
app="$build/src/UI/skyvell"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" --support-dir "$support" "$@"
fi
exec "$app" --support-dir "$support" "$@"
