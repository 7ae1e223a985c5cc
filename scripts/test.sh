#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Skyvell twice (release with warnings as
# errors, then AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test,
# then builds the fuzz targets with clang and runs each one briefly (scripts/fuzz.sh).
# GL and GUI tests need a display: the whole suite runs under xvfb-run.
# SKYVELL_TEST_CONFIGS picks the configurations (default "release asan fuzz").
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
export LIBGL_ALWAYS_SOFTWARE=1
# Cache hits across clones of the repository in other folders.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" -j "$jobs" --timeout 90
}

configs=${SKYVELL_TEST_CONFIGS:-"release package asan fuzz"}
for config in $configs; do
  echo "=== $config build"
  case $config in
    release) run_suite build/release -DCMAKE_BUILD_TYPE=Release -DSKYVELL_WERROR=ON ;;
    package)  # the Debian package of the release build, checked and run from a temporary root
      [ -f build/release/CPackConfig.cmake ] || run_suite build/release -DCMAKE_BUILD_TYPE=Release -DSKYVELL_WERROR=ON
      xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash scripts/check-package.sh build/release ;;
    asan)
      # intercept_tls_get_addr=0: the sanitizer runtimes of this toolchain (GCC up to 13, LLVM up to
      # 16) may misread a dynamic TLS block as an old glibc header, and the leak checker's tracer
      # then crashes at exit after a passing test ("Tracer caught signal 11") now and then.
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0
      export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DSKYVELL_SANITIZE=ON -DSKYVELL_BUILD_BENCH=OFF
      unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS ;;
    fuzz) bash scripts/fuzz.sh ;;
    *) echo "unknown configuration $config" >&2; exit 2 ;;
  esac
done
echo "test.sh: all configurations passed"
