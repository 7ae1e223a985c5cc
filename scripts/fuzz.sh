#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs each one on a fresh corpus
# seeded from the sample files beside the project (../shared/data and its
# malformed/ corpus; an empty corpus when that folder is absent).
#
#   scripts/fuzz.sh                   short, repeatable run: a fixed number of runs and a
#                                     fixed seed per target (the test command runs this)
#   scripts/fuzz.sh --long [SECONDS]  each target for SECONDS (default 600), one at a time
#   scripts/fuzz.sh ... NAME...       only the named targets (e.g. GpxReaderFuzz)
#
# A crash, leak, timeout (10 s in the long run, 60 s in the short one) or out-of-memory
# (1 GB) stops that target, leaves the input in build/fuzz/artifacts/ and makes the script
# fail; the target's log is build/fuzz/logs/NAME.log. Replay one input with
# build/fuzz/fuzz/fuzz_NAME FILE (SKYVELL_FUZZ_VERBOSE=1 shows the parsers' messages).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz
# The sample files beside the project; SKYVELL_SHARED_DATA names another copy (from a worktree, say).
shared=${SKYVELL_SHARED_DATA:-$root/../shared/data}

long_seconds=""
if [ "${1:-}" = "--long" ]; then
  shift
  long_seconds=600
  if [[ "${1:-}" =~ ^[0-9]+$ ]]; then long_seconds=$1; shift; fi
fi

# name  runs of the short run  longest input [bytes]  dictionary
targets=(
  "IgcRecordsFuzz  500000  512    igc"
  "IgcReaderFuzz   6000    16384  igc"
  "GpxReaderFuzz   1200    16384  gpx"
  "SettingsFuzz    4000    4096   settings"
  "DemHeaderFuzz   60000   4096   dem"
  "TabTablesFuzz   20000   4096   tab"
  "VrtSideFileFuzz 20000   16384  vrt"
  "MlrStreamFuzz   20000   2048   mlr"
  "InstrumentLinesFuzz 100000 512 nmea"
)

wanted=("$@")
for w in "${wanted[@]}"; do
  printf '%s\n' "${targets[@]}" | grep -q "^$w " || { echo "fuzz.sh: no target named $w" >&2; exit 2; }
done
is_wanted() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local w; for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
  return 1
}

# Copies the files matching the patterns (relative to the shared folder) into the corpus.
copy_seeds() {
  local corpus=$1; shift
  local pattern f
  shopt -s nullglob nocaseglob
  for pattern in "$@"; do
    for f in "$shared"/$pattern; do
      [ -f "$f" ] && cp "$f" "$corpus/$(echo "${f#"$shared"/}" | tr '/' '_')"
    done
  done
  shopt -u nullglob nocaseglob
}

# IGC records are single lines: a few of each record type from every file.
igc_lines() {
  local corpus=$1
  shopt -s nullglob nocaseglob
  local files=("$shared"/igc/*.igc "$shared"/malformed/igc/*.igc)
  shopt -u nullglob nocaseglob
  [ ${#files[@]} -eq 0 ] && return 0
  awk -v dir="$corpus" '
    FNR == 1 { file++ }
    { sub(/\r$/, ""); k = substr($0, 1, 1) }
    seen[file, k]++ < 4 { out = dir "/line-" ++n; printf "%s", $0 > out; close(out) }
  ' "${files[@]}"
}

# Instrument answers are single lines: every line of the NMEA corpus (the long ones cut).
instrument_lines() {
  local corpus=$1
  shopt -s nullglob
  local files=("$shared"/malformed/nmea/*.txt)
  shopt -u nullglob
  [ ${#files[@]} -eq 0 ] && return 0
  awk -v dir="$corpus" '{ sub(/\r$/, ""); out = dir "/line-" ++n; printf "%s", substr($0, 1, 512) > out; close(out) }' \
    "${files[@]}"
}

seed() {
  local name=$1 corpus=$2
  [ -d "$shared" ] || return 0
  case $name in
    IgcRecordsFuzz) igc_lines "$corpus" ;;
    IgcReaderFuzz) copy_seeds "$corpus" 'igc/*.igc' 'malformed/igc/*.igc' ;;
    GpxReaderFuzz) copy_seeds "$corpus" 'gpx/*.gpx' 'malformed/gpx/*.gpx' ;;
    SettingsFuzz) copy_seeds "$corpus" 'malformed/settings/*.txt' ;;
    DemHeaderFuzz) copy_seeds "$corpus" 'dem/*.hdr' 'waypoints/*.hdr' 'malformed/dem/*/*.hdr' ;;
    TabTablesFuzz) copy_seeds "$corpus" 'malformed/waypoints/*.txt' ;;
    VrtSideFileFuzz) copy_seeds "$corpus" 'malformed/vrt/*.vrt' ;;
    MlrStreamFuzz) copy_seeds "$corpus" 'malformed/serial-binary/*.bin' 'malformed/nmea/nmea-gpwpl.txt' ;;
    InstrumentLinesFuzz) instrument_lines "$corpus" ;;
  esac
}

bash scripts/install-deps.sh
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYVELL_FUZZ=ON
cmake --build "$build" -j "$(nproc)" --target fuzz_targets

# intercept_tls_get_addr=0: the sanitizer runtimes of this toolchain (GCC up to 13, LLVM up to
# 16) may misread a dynamic TLS block as an old glibc header, and the leak checker's tracer
# then crashes at exit after a passing test ("Tracer caught signal 11") now and then.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/logs" "$build/artifacts"
scratch=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm

failed=()
for line in "${targets[@]}"; do
  read -r name runs max_len dict <<<"$line"
  is_wanted "$name" || continue
  corpus=$build/corpus/$name
  rm -rf "$corpus"
  mkdir -p "$corpus"
  seed "$name" "$corpus"
  seeds=$(find "$corpus" -type f | wc -l)
  # The short run is part of the test command: its timeout only guards against a hang, with room
  # for a busy machine. The long run is a search, where 10 s for one input is already a finding.
  limit=(-runs="$runs" -timeout=60)
  [ -n "$long_seconds" ] && limit=(-max_total_time="$long_seconds" -timeout=10)
  log=$build/logs/$name.log
  start=$SECONDS
  # The readers that take only a path get a scratch file rewritten for every input: keep it in memory.
  if TMPDIR=$scratch "$build/fuzz/fuzz_$name" "${limit[@]}" -seed=1 -max_len="$max_len" -rss_limit_mb=1024 \
      -dict="$root/fuzz/dict/$dict.dict" -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 \
      "$corpus" >"$log" 2>&1; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
    echo "fuzz: $name passed in $((SECONDS - start)) s from $seeds seeds: ${done_line:-see $log}"
  else
    echo "fuzz: $name FAILED after $((SECONDS - start)) s; the end of $log:"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "fuzz: all targets passed"
