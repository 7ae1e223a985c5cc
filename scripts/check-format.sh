#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what .clang-format makes of it.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (Debian package clang-format)" >&2; exit 1; }
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 2>/dev/null ||
                     find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
# One clang-format process for every file: a process per file costs a minute on a busy machine.
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
mapfile -t bad < <(clang-format --dry-run --style=file "${existing[@]}" 2>&1 |
                   sed -n 's/^\(.*\):[0-9]*:[0-9]*: \(warning\|error\): code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (run clang-format -i on them):"; printf '  %s\n' "${bad[@]}"; exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
