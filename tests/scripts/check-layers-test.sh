#!/usr/bin/env bash
# The layer check accepts a downward include and refuses an upward one, a Qt include in
# the core, and a core source that belongs to no layer.
set -euo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/Toolkit" "$tmp/src/Elevation"
printf 'layer toolkit\nlayer elevation toolkit\nfile toolkit Toolkit/A.h\nfile elevation Elevation/B.h\n' > "$tmp/manifest"

expect() {  # expect ok|fail TEXT
  local want=$1 text=${2:-}
  if out=$(python3 "$check" "$tmp/manifest" "$tmp/src" 2>&1); then got=ok; else got=fail; fi
  if [ "$got" != "$want" ] || [[ -n "$text" && "$out" != *"$text"* ]]; then
    echo "expected $want ${text:+with \"$text\"}, got $got:"; echo "$out"; exit 1
  fi
}

echo '#pragma once' > "$tmp/src/Toolkit/A.h"
echo '#include "Toolkit/A.h"' > "$tmp/src/Elevation/B.h"
expect ok
echo '#include "Elevation/B.h"' >> "$tmp/src/Toolkit/A.h"
expect fail "includes Elevation/B.h of layer 'elevation', which layer 'toolkit' does not depend on"
echo '#pragma once' > "$tmp/src/Toolkit/A.h"
echo '#include <QString>' >> "$tmp/src/Elevation/B.h"
expect fail "must not include Qt"
echo '#include "Toolkit/A.h"' > "$tmp/src/Elevation/B.h"
touch "$tmp/src/Elevation/C.cpp"
expect fail "Elevation/C.cpp: belongs to no layer"
rm "$tmp/src/Elevation/C.cpp"
mkdir -p "$tmp/src/UI/Panels" "$tmp/src/UI/App"
echo 'void f() { panel(context.viewManager); }  // not SVViewManager::shared()' > "$tmp/src/UI/Panels/P.cpp"
echo 'int main() { SkyvellApp app(Skyvell::handle()); }' > "$tmp/src/UI/App/main.cpp"
expect ok
echo 'void g() { SVViewManager* vm = SVViewManager::shared(); }' >> "$tmp/src/UI/Panels/P.cpp"
expect fail "src/UI/Panels/P.cpp:2: the desktop reaches SVViewManager::shared"
echo 'void f() { if (::units) return; }' > "$tmp/src/UI/Panels/P.cpp"
expect fail "reaches ::units"
echo "check-layers: all cases behave"
