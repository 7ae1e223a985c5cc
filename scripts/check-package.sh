#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder, checks it with
# lintian, unpacks it into a temporary root and runs the installed programs from there:
# versions, a demo folder, a picture of the demo flight, the desktop entry, and the file
# types of IGC and GPX files in the installed MIME database.
# usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
root_dir=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$build" && rm -f skyvell_*.deb && cpack -G DEB > "$tmp/cpack.log") || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$build"/skyvell_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ Depends:/Depends:/p'

# Errors fail; warnings are shown.
lintian --allow-root --fail-on error "$deb"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for program in skyvell skyvell-info skyvell-render skyvell-demo; do
  line=$("$bin/$program" --version)
  echo "installed: $line"
  [[ $line == "$program (Skyvell) "* ]] || { echo "unexpected version line from $program"; exit 1; }
  zcat "$root/usr/share/man/man1/$program.1.gz" | man -l -Tutf8 - > /dev/null 2> "$tmp/man.err"
  if [ -s "$tmp/man.err" ]; then cat "$tmp/man.err"; exit 1; fi
done

"$bin/skyvell-demo" "$tmp/demo" > /dev/null
LIBGL_ALWAYS_SOFTWARE=1 "$bin/skyvell-render" --support-dir "$tmp/demo" --size 320x200 --vario \
  -o "$tmp/demo.png" "$tmp/demo/Flights/DemoFlight.igc" "$tmp/demo/Waypoints/DemoWaypoints.gpx"
[ -s "$tmp/demo.png" ] || { echo "skyvell-render wrote no picture"; exit 1; }
echo "installed skyvell-render drew the demo flight"

# The installed desktop application starts and shows the flight (needs a display).
if [ -n "${DISPLAY:-}" ]; then
  LIBGL_ALWAYS_SOFTWARE=1 "$bin/skyvell" --support-dir "$tmp/demo" "$tmp/demo/Flights/DemoFlight.igc" \
    > "$tmp/skyvell.log" 2>&1 &
  app=$!
  shown=""
  for _ in $(seq 1 120); do  # a guard against a hang, not a timing check
    if xwininfo -root -tree 2>/dev/null | grep -q '"DemoFlight.igc - Skyvell"'; then shown=yes; break; fi
    kill -0 "$app" 2>/dev/null || break
    sleep 0.5
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  [ -n "$shown" ] || { echo "the installed skyvell showed no window for the flight"; cat "$tmp/skyvell.log"; exit 1; }
  echo "installed skyvell opened the demo flight"
fi

desktop-file-validate "$root/usr/share/applications/org.skyvell.Skyvell.desktop"
for icon in Summit "Flag, Blue"; do
  [ -f "$root/usr/share/skyvell/Waypoint Icons/$icon.png" ] || { echo "waypoint icon $icon missing from the package"; exit 1; }
done
update-mime-database "$root/usr/share/mime"
update-desktop-database "$root/usr/share/applications" 2> /dev/null
# Only the temporary root and the system: the result must not depend on the user's own files.
export XDG_DATA_DIRS=$root/usr/share:/usr/share XDG_DATA_HOME=$tmp/no-user-data XDG_CONFIG_HOME=$tmp/no-user-config
expect_type() {  # expect_type FILE TYPE
  local got
  got=$(xdg-mime query filetype "$1")
  [ "$got" = "$2" ] || { echo "$1: file type $got, expected $2"; exit 1; }
  echo "file type of $(basename "$1"): $got"
}
cp "$tmp/demo/Flights/DemoFlight.igc" "$tmp/flight-log"  # no extension: told by its content
expect_type "$tmp/demo/Flights/DemoFlight.igc" application/x-igc
expect_type "$tmp/flight-log" application/x-igc
expect_type "$tmp/demo/Waypoints/DemoWaypoints.gpx" application/gpx+xml
shared=$root_dir/../shared/data
for f in "$shared/igc/0246.igc" "$shared/igc/654G6NG1.IGC"; do [ -f "$f" ] && expect_type "$f" application/x-igc; done
[ -f "$shared/gpx/mjolby.gpx" ] && expect_type "$shared/gpx/mjolby.gpx" application/gpx+xml
for type in application/x-igc application/gpx+xml; do
  handler=$(xdg-mime query default "$type")
  [ "$handler" = org.skyvell.Skyvell.desktop ] || { echo "$type opens with '$handler', not Skyvell"; exit 1; }
done
echo "check-package: the package installs, runs and opens IGC and GPX files"
