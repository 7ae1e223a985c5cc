#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Skyvell (release), writes the built-in demo
# (a generated alpine valley, a paraglider flight over it, its waypoints and a relief
# map) into a demo support folder inside the build tree, and starts the desktop
# application on the flight and the waypoints, so the user's own settings stay
# untouched. Extra arguments are more flight files (IGC, GPX) to open.
# Without a display it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

support=${SKYVELL_DEMO_SUPPORT:-build/demo-support}
flight="$support/Flights/DemoFlight.igc"
waypoints="$support/Waypoints/DemoWaypoints.gpx"
generator="$build/src/Tools/skyvell-demo/skyvell-demo"
# The demo is the same on every run: made again only when missing or when the generator changed.
if [ ! -f "$flight" ] || [ ! -f "$waypoints" ] || [ "$generator" -nt "$flight" ]; then
  "$generator" "$support"
fi

app="$build/src/UI/skyvell"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" --support-dir "$support" "$flight" "$waypoints" "$@"
fi
exec "$app" --support-dir "$support" "$flight" "$waypoints" "$@"
