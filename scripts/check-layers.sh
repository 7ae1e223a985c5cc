#!/usr/bin/env bash
# Fails when a source of the portable core (everything under src/ but UI/) includes Qt.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
hits=$(grep -rn -E '^\s*#\s*include\s*[<"]Q[A-Za-z]' "$src" --include='*.h' --include='*.cpp' \
        | grep -v -E "^$src/UI/" || true)
if [ -n "$hits" ]; then
  echo "The portable core must not include Qt:"; echo "$hits"; exit 1
fi
echo "layers: core is free of Qt"
