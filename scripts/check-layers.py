#!/usr/bin/env python3
"""Checks the layer rules of the portable core.

usage: check-layers.py MANIFEST SRC_DIR

MANIFEST (written by src/CMakeLists.txt) has lines "layer NAME [LOWER_LAYER...]" and
"file LAYER PATH" (PATH relative to SRC_DIR). Fails (exit 1, one line per fault) when
- a source of a core folder belongs to no layer, or to more than one;
- a source includes a project header of a layer its own layer does not depend on,
  directly or through the layers below it;
- a source outside UI/ includes Qt or a header of UI/;
- a desktop source other than UI/App/main.cpp reaches a core global (the view manager,
  the core object, the DEM catalogue or the units) instead of its DesktopContext.
"""
import os
import re
import sys

CORE_FOLDERS = ["Toolkit", "SVClasses", "Tracks", "Waypoint", "Document", "Elevation", "World", "Maps",
                "Devices", "Analysis", "Fetch"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")
CORE_GLOBAL = re.compile(r"\bSVViewManager::shared\(|\bSkyvell::handle\(|\bElevation::shared\(|(?<![\w>.])::units\b|\bSVk\b")
# The one desktop file that hands the program's core object to the desktop.
DESKTOP_ENTRY = "UI/App/main.cpp"


def read_manifest(path):
    depends, layer_of = {}, {}
    faults = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "layer":
                depends[words[1]] = words[2:]
            elif words[0] == "file":
                layer, name = words[1], words[2]
                if name in layer_of and layer_of[name] != layer:
                    faults.append(f"{name}: in two layers, '{layer_of[name]}' and '{layer}'")
                layer_of[name] = layer
    return depends, layer_of, faults


def reachable(depends):
    """Every layer a layer may use: itself and all layers below it."""
    result = {}

    def below(name, seen):
        for lower in depends.get(name, []):
            if lower not in depends:
                sys.exit(f"check-layers: layer '{name}' depends on unknown layer '{lower}'")
            if lower not in seen:
                seen.add(lower)
                below(lower, seen)
        return seen

    for name in depends:
        result[name] = below(name, {name})
    return result


def sources(src, folders):
    for folder in folders:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(root, name), src)


def includes(src, rel):
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    depends, layer_of, faults = read_manifest(sys.argv[1])
    src = sys.argv[2]
    allowed = reachable(depends)

    for rel in sources(src, CORE_FOLDERS):
        if rel not in layer_of:
            faults.append(f"src/{rel}: belongs to no layer (name it in a layer of src/CMakeLists.txt)")
            continue
        layer = layer_of[rel]
        for number, kind, header in includes(src, rel):
            where = f"src/{rel}:{number}"
            if kind == "<":
                if QT_HEADER.match(header):
                    faults.append(f"{where}: the portable core must not include Qt (<{header}>)")
                continue
            target = os.path.normpath(os.path.join(os.path.dirname(rel), header))
            if not os.path.exists(os.path.join(src, target)):
                target = os.path.normpath(header)
            if target.startswith("UI/"):
                faults.append(f"{where}: the portable core must not include the desktop ({header})")
            elif target in layer_of and layer_of[target] not in allowed[layer]:
                faults.append(f"{where}: includes {header} of layer '{layer_of[target]}', which layer "
                              f"'{layer}' does not depend on (it may use: {', '.join(sorted(allowed[layer]))})")

    for rel in sources(src, ["Tools"]):
        for number, kind, header in includes(src, rel):
            if (kind == "<" and QT_HEADER.match(header)) or (kind == '"' and header.startswith("UI/")):
                faults.append(f"src/{rel}:{number}: tools must not include Qt or the desktop ({header})")

    for rel in sources(src, ["UI"]):
        if rel == DESKTOP_ENTRY:
            continue
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                code = line.split("//", 1)[0]
                m = CORE_GLOBAL.search(code)
                if m:
                    faults.append(f"src/{rel}:{number}: the desktop reaches {m.group(0).strip('(')} through its "
                                  f"DesktopContext, not the global")

    if faults:
        print("Layer rules broken (docs/architecture.md):", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    print(f"layers: {len(layer_of)} core files in {len(depends)} layers follow the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
