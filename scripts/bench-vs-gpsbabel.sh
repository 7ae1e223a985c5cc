#!/usr/bin/env bash
# Times skyvell-info beside gpsbabel on the same generated files, in one run, and
# prints throughput, the speed ratio and the peak memory of both.
#
#   scripts/bench-vs-gpsbabel.sh [BUILD_DIR]
#
# BUILD_DIR (default build-bench) is configured as a Release build and skyvell-info
# built in it when missing. Environment: SIZES (fixes per file, default
# "100000 1000000"), RUNS (runs per measure, best kept, default 3), KEEP=1 keeps the
# generated files in the work folder it prints, ONLY=NAME runs one section (igc, gpx),
# SCORE=0 leaves out the timing of the cross-country claim (the slowest part on these
# looping flights).
#
# Times are CPU seconds (user + system, best of RUNS), which stay fair on a loaded
# machine; the wall clock of the same run is shown beside them. Peak memory is the
# maximum resident set from /usr/bin/time -v; "net/fix" subtracts the resident set
# of the same program on a one-fix file (code and libraries).
#
# Layout: each format has a NAME_section function registered with `section NAME`;
# the run is the last line of the file, so further sections go just above it.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
INFO=$BUILD/src/Tools/skyvell-info/skyvell-info
SIZES=${SIZES:-"100000 1000000"}
RUNS=${RUNS:-3}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/skyvell-bench.XXXXXX")
SECTIONS=()

cleanup() { if [ "${KEEP:-0}" != 1 ]; then rm -rf "$WORK"; else echo "files kept in $WORK"; fi; }
trap cleanup EXIT

need() { command -v "$1" >/dev/null || { echo "bench: $1 is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }; }
need gpsbabel
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

if [ ! -x "$INFO" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYVELL_BUILD_UI=OFF >/dev/null
  cmake --build "$BUILD" --target skyvell-info >/dev/null
fi

section() { SECTIONS+=("$1"); }

# measure CMD...: runs the command RUNS times; sets M_CPU and M_WALL (seconds, of the
# run with the least CPU time) and M_RSS (largest peak, kilobytes). Fails when the
# command fails.
measure() {
  local log=$WORK/time.log best_cpu="" best_wall="" rss=0 i cpu wall r t
  for ((i = 0; i < RUNS; i++)); do
    # bash's time gives CPU and wall to the millisecond; GNU time the peak memory.
    if ! t=$( { TIMEFORMAT="%3R %3U %3S"; time /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$WORK/stderr.log"; } 2>&1 ); then
      echo "bench: failed: $*" >&2; cat "$WORK/stderr.log" >&2; return 1
    fi
    wall=$(echo "$t" | awk '{print $1}')
    cpu=$(echo "$t" | awk '{printf "%.3f", $2 + $3}')
    r=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN {exit !(a < b)}'; then
      best_cpu=$cpu; best_wall=$wall
    fi
    [ "$r" -gt "$rss" ] && rss=$r
  done
  M_CPU=$best_cpu; M_WALL=$best_wall; M_RSS=$rss
}

# row WHAT FIXES BYTES BASELINE_KB: one line for the last measure.
row() {
  awk -v what="$1" -v n="$2" -v bytes="$3" -v base="$4" -v cpu="$M_CPU" -v wall="$M_WALL" -v rss="$M_RSS" 'BEGIN {
    c = cpu > 0 ? cpu : 0.001
    printf "  %-34s %8.3f s cpu %7.3f s wall %8.1f MB/s %10.0f fixes/s %7.1f MB peak %6.1f B/fix %6.1f net/fix\n",
      what, cpu, wall, bytes / c / 1e6, n / c, rss / 1024, rss * 1024 / n, (rss - base) * 1024 / n }'
}

ratio() {  # ratio LABEL OURS_CPU THEIRS_CPU TARGET
  awk -v l="$1" -v a="$2" -v b="$3" -v t="$4" 'BEGIN {
    a = a > 0 ? a : 0.001; r = b / a
    printf "  => %s: %.1fx gpsbabel (target %sx): %s\n", l, r, t, (r >= t ? "met" : "NOT MET") }'
}

# gen_igc FIXES FILE: a one-fix-a-second flight that wanders, climbs and sinks.
gen_igc() {
  awk -v n="$1" 'BEGIN {
    printf "AXXX000Bench\r\nHFDTE010605\r\nHFPLTPILOT:Bench Pilot\r\nHFGTYGLIDERTYPE:Bench Glider\r\nHFGIDGLIDERID:B-1\r\n"
    for (i = 0; i < n; i++) {
      t = 43200 + i
      lat = 45 + 0.02 * sin(i / 1000) + i * 1e-7; lon = 6 + 0.02 * cos(i / 1000) + i * 1e-7
      alt = int(1000 + 500 * sin(i * 2e-4))
      la = int(lat); lm = int((lat - la) * 60000 + 0.5); lo = int(lon); om = int((lon - lo) * 60000 + 0.5)
      printf "B%02d%02d%02d%02d%05dN%03d%05dEA%05d%05d\r\n", int(t / 3600) % 24, int(t / 60) % 60, t % 60, la, lm, lo, om, alt, alt
    }
  }' > "$2"
}

igc_section() {
  echo "IGC"
  gen_igc 1 "$WORK/one.igc"
  measure "$INFO" "$WORK/one.igc"; local base_info=$M_RSS start_info=$M_CPU
  measure gpsbabel -i igc -f "$WORK/one.igc"; local base_babel=$M_RSS start_babel=$M_CPU
  echo " start-up on a one-fix file: gpsbabel $start_babel s cpu, $((base_babel / 1024)) MB;" \
       "skyvell-info $start_info s cpu, $((base_info / 1024)) MB"
  measure gpsbabel -i igc -f "$WORK/one.igc" -o gpx -F "$WORK/one.gpx"; local base_babel_gpx=$M_RSS
  measure "$INFO" "$WORK/one.igc" --convert "$WORK/one-out.gpx" 2>/dev/null && local can_gpx=1 || local can_gpx=0
  local base_info_gpx=${M_RSS:-0}
  for n in $SIZES; do
    local f=$WORK/flight-$n.igc
    gen_igc "$n" "$f"
    local bytes; bytes=$(stat -c %s "$f")
    echo " $n fixes, $((bytes / 1000000)) MB"
    measure gpsbabel -i igc -f "$f"; local babel=$M_CPU
    row "read: gpsbabel" "$n" "$bytes" "$base_babel"
    # Statistics and phases; the cross-country claim is timed on its own below.
    measure "$INFO" --no-score "$f"; local ours=$M_CPU
    row "read + statistics: skyvell-info" "$n" "$bytes" "$base_info"
    ratio "IGC read" "$ours" "$babel" "$([ "$n" -ge 1000000 ] && echo 10 || echo 6)"
    awk -v r="$M_RSS" -v base="$base_info" -v n="$n" 'BEGIN { b = (r - base) * 1024 / n
      printf "  => peak memory %.1f B/fix above start-up (target < 80): %s\n", b, (b < 80 ? "met" : "NOT MET") }'
    if [ "${SCORE:-1}" = 1 ]; then
      measure "$INFO" "$f"
      row "... + cross-country claim" "$n" "$bytes" "$base_info"
    fi
    if [ "$can_gpx" = 1 ]; then
      measure gpsbabel -i igc -f "$f" -o gpx -F "$WORK/babel-$n.gpx"; babel=$M_CPU
      row "IGC -> GPX: gpsbabel" "$n" "$bytes" "$base_babel_gpx"
      measure "$INFO" "$f" --convert "$WORK/ours-$n.gpx"; ours=$M_CPU
      row "IGC -> GPX: skyvell-info --convert" "$n" "$bytes" "$base_info_gpx"
      ratio "IGC -> GPX" "$ours" "$babel" 5
    else
      echo "  (IGC -> GPX skipped: this skyvell-info cannot write GPX)"
    fi
    measure "$INFO" "$f" --convert "$WORK/ours-$n.igc"
    row "IGC -> IGC: skyvell-info --convert" "$n" "$bytes" "$base_info"
    rm -f "$WORK"/*-"$n".gpx "$WORK"/ours-"$n".igc
  done
}
section igc

# gen_gpx FIXES FILE: the same kind of flight as GPX 1.1, one track, one fix a second,
# laid out the way GPX writers indent it.
gen_gpx() {
  awk -v n="$1" 'BEGIN {
    printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"bench\">\n"
    printf "  <trk>\n    <name>bench</name>\n    <trkseg>\n"
    for (i = 0; i < n; i++) {
      t = 43200 + i; d = 1 + int(t / 86400)
      lat = 45 + 0.02 * sin(i / 1000) + i * 1e-7; lon = 6 + 0.02 * cos(i / 1000) + i * 1e-7
      printf "      <trkpt lat=\"%.8f\" lon=\"%.8f\">\n        <ele>%.3f</ele>\n", lat, lon, 1000 + 500 * sin(i * 2e-4)
      printf "        <time>2005-06-%02dT%02d:%02d:%02dZ</time>\n      </trkpt>\n", d, int(t / 3600) % 24, int(t / 60) % 60, t % 60
    }
    printf "    </trkseg>\n  </trk>\n</gpx>\n"
  }' > "$2"
}

# memory MINE THEIRS LABEL: peak memory no higher than gpsbabel's.
memory() {
  awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN {
    printf "  => %s peak memory %.1f MB vs gpsbabel %.1f MB (target: no higher): %s\n", l, a / 1024, b / 1024, (a <= b ? "met" : "NOT MET") }'
}

gpx_section() {
  echo "GPX"
  gen_gpx 1 "$WORK/one.gpx"
  measure "$INFO" "$WORK/one.gpx"; local base_info=$M_RSS
  measure gpsbabel -i gpx -f "$WORK/one.gpx"; local base_babel=$M_RSS
  for n in $SIZES; do
    local f=$WORK/track-$n.gpx
    gen_gpx "$n" "$f"
    local bytes; bytes=$(stat -c %s "$f")
    echo " $n fixes, $((bytes / 1000000)) MB"
    measure gpsbabel -i gpx -f "$f"; local babel=$M_CPU babel_rss=$M_RSS
    row "read: gpsbabel" "$n" "$bytes" "$base_babel"
    measure "$INFO" --no-score "$f"; local ours=$M_CPU
    row "read + statistics: skyvell-info" "$n" "$bytes" "$base_info"
    ratio "GPX read" "$ours" "$babel" 2.5
    memory "$M_RSS" "$babel_rss" "GPX read"
    measure gpsbabel -i gpx -f "$f" -o gpx -F "$WORK/babel-$n.gpx"; babel=$M_CPU; babel_rss=$M_RSS
    row "GPX -> GPX: gpsbabel" "$n" "$bytes" "$base_babel"
    measure "$INFO" "$f" --convert "$WORK/ours-$n.gpx"; ours=$M_CPU
    row "GPX -> GPX: skyvell-info --convert" "$n" "$bytes" "$base_info"
    ratio "GPX -> GPX" "$ours" "$babel" 2
    memory "$M_RSS" "$babel_rss" "GPX -> GPX"
    rm -f "$f" "$WORK"/*-"$n".gpx
  done
}
section gpx

run_sections() {
  echo "skyvell-info: $INFO"
  echo "gpsbabel: $(gpsbabel -V 2>/dev/null | tr -d '\n')"
  echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  for s in "${SECTIONS[@]}"; do
    if [ -z "${ONLY:-}" ] || [ "$ONLY" = "$s" ]; then "${s}_section"; fi
  done
}

run_sections
