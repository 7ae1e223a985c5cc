#!/usr/bin/env bash
# Scores every IGC file of the shared samples with skyvell-info and with igc-xc-score (the
# reference optimiser, from npm) and prints, side by side, the best type, the score and
# the time of each whole process, then the medians and whether the targets hold: same
# best type, score within 0.1 %, at least 10 times faster (median), no file over 10 s.
#
#   scripts/compare-xc-score.sh [BUILD_DIR]        (default build/release)
#
# Environment:
#   XC_REFERENCE_DIR  scratch folder for igc-xc-score (installed there with npm when
#                     missing; default: a temporary folder, removed afterwards)
#   SHARED_DATA       folder of the shared samples (default ../shared/data)
#   RULES             "FFVL XContest" (default), or one of them
#   REFERENCE_TIMEOUT seconds igc-xc-score may take per file (default 120)
#
# A higher score than igc-xc-score's that is still within the upper bound igc-xc-score
# reports counts as agreement (it stops a rounding step short on some small flights).
# A file whose fixes igc-xc-score reads differently (other count or other box: it drops
# invalid fixes and repeated times, and reads some malformed B records as far-away
# positions) is listed but not counted. Exit status 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${1:-build/release}
INFO="$BUILD_DIR/src/Tools/skyvell-info/skyvell-info"
SHARED_DATA=${SHARED_DATA:-../shared/data}
RULES=${RULES:-FFVL XContest}
REFERENCE_TIMEOUT=${REFERENCE_TIMEOUT:-120}

[ -x "$INFO" ] || { echo "compare-xc-score: build skyvell-info first ($INFO)" >&2; exit 2; }
[ -d "$SHARED_DATA/igc" ] || { echo "compare-xc-score: no sample folder $SHARED_DATA/igc" >&2; exit 2; }
# The programs run in the scratch folder: absolute paths from here on.
INFO=$(realpath "$INFO")
SHARED_DATA=$(realpath "$SHARED_DATA")
command -v npm >/dev/null && command -v node >/dev/null ||
  { echo "compare-xc-score: needs node and npm (Debian packages nodejs, npm)" >&2; exit 2; }

if [ -n "${XC_REFERENCE_DIR:-}" ]; then
  REFERENCE_DIR=$XC_REFERENCE_DIR
  mkdir -p "$REFERENCE_DIR"
else
  REFERENCE_DIR=$(mktemp -d)
  trap 'rm -rf "$REFERENCE_DIR"' EXIT
fi
# Never inside the project: npm writes node_modules and lock files where it runs.
if [ ! -f "$REFERENCE_DIR/node_modules/igc-xc-score/package.json" ]; then
  echo "compare-xc-score: installing igc-xc-score into $REFERENCE_DIR" >&2
  (cd "$REFERENCE_DIR" && npm install --no-audit --no-fund --silent igc-xc-score >&2)
fi

# The fixes igc-xc-score scores: valid ones, without repeated times (as its solver does).
cat > "$REFERENCE_DIR/fixes.cjs" <<'EOF'
const IGCParser = require('igc-parser');
const fs = require('fs');
const flight = IGCParser.parse(fs.readFileSync(process.argv[2], 'utf8'), {lenient: true});
const kept = flight.fixes.filter(x => x.valid).filter((x, i, a) => i == 0 || a[i - 1].timestamp !== x.timestamp);
const box = [90, -90, 180, -180];
for (const x of kept) {
    box[0] = Math.min(box[0], x.latitude); box[1] = Math.max(box[1], x.latitude);
    box[2] = Math.min(box[2], x.longitude); box[3] = Math.max(box[3], x.longitude);
}
console.log(JSON.stringify({fixes: kept.length, box}));
EOF

python3 - "$INFO" "$REFERENCE_DIR" "$SHARED_DATA/igc" "$REFERENCE_TIMEOUT" $RULES <<'EOF'
import glob, json, os, statistics, subprocess, sys, time

info, refdir, folder, timeout = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
rules_list = sys.argv[5:]
cli = os.path.join(refdir, "node_modules", "igc-xc-score", "dist", "igc-xc-score.cjs")
files = sorted(glob.glob(os.path.join(folder, "*.igc")) + glob.glob(os.path.join(folder, "*.IGC")))
TOLERANCE = 0.001

def timed(command, limit=None):
    start = time.perf_counter()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=limit, cwd=refdir)
        return done, time.perf_counter() - start
    except subprocess.TimeoutExpired:
        return None, time.perf_counter() - start

def same_fixes(track, reference):
    if reference is None or track["fixes"] != reference["fixes"]:
        return False
    ours = [track["south"], track["north"], track["west"], track["east"]]
    # Positions are kept in single precision: up to 8e-6 degrees off.
    return all(abs(a - b) < 1.5e-5 for a, b in zip(ours, reference["box"]))

failed = False
for rules in rules_list:
    print(f"\n{rules} rules")
    print(f"{'file':40} {'igc-xc-score':>26} {'skyvell-info':>26}  {'diff':>7}  note")
    ours_times, ref_times, counted, mismatches = [], [], 0, []
    slowest = 0.0
    for path in files:
        name = os.path.basename(path)
        done, ours_time = timed([info, "--json", "--rules", rules.lower(), path])
        slowest = max(slowest, ours_time)
        ours_times.append(ours_time)
        track, xc = None, None
        try:
            tracks = json.loads(done.stdout)["files"][0].get("tracks", [])
            track = tracks[0] if tracks else None
            xc = track["xcScore"] if track else None
        except (ValueError, KeyError, IndexError, AttributeError):
            pass
        out = os.path.join(refdir, f"{name}.{rules}.json")
        if os.path.exists(out):
            os.remove(out)
        ref, ref_time = timed(["node", cli, path, f"out={out}", "quiet=true", f"scoring={rules}"], timeout)
        ref_times.append(ref_time)
        ref_xc = None
        if ref is not None and ref.returncode == 0 and os.path.exists(out):
            with open(out) as f:
                props = json.load(f)["properties"]
            ref_xc = (props["code"], float(props["score"]), float(props.get("bound", props["score"])))
        fixes, _ = timed(["node", os.path.join(refdir, "fixes.cjs"), path])
        try:
            ref_fixes = json.loads(fixes.stdout)
        except (ValueError, AttributeError):
            ref_fixes = None

        ours_text = f"{xc['type']:>4} {xc['score']:9.2f} {ours_time:8.2f}s" if xc else f"{'--':>24}"
        if ref is None:
            ref_text, note = f"{'timeout':>14} {ref_time:8.2f}s", "igc-xc-score did not finish"
        elif ref_xc is None:
            ref_text, note = f"{'--':>14} {ref_time:8.2f}s", "igc-xc-score could not score it"
        else:
            ref_text, note = f"{ref_xc[0]:>4} {ref_xc[1]:9.2f} {ref_time:8.2f}s", ""
        diff = ""
        if xc and ref_xc:
            rel = (xc["score"] - ref_xc[1]) / ref_xc[1] if ref_xc[1] else 0.0
            diff = f"{100 * rel:+6.2f}%"
            if not same_fixes(track, ref_fixes):
                note = "not counted: igc-xc-score reads other fixes"
            else:
                counted += 1
                # igc-xc-score may stop a rounding step (10 m) below its own upper bound;
                # a higher score up to that bound is the better claim, not a fault.
                below_bound = rel > 0 and xc["score"] <= ref_xc[2] + 0.005
                if xc["type"] != ref_xc[0] or (abs(rel) > TOLERANCE and not below_bound):
                    mismatches.append(name)
                    note = "MISMATCH"
                elif abs(rel) > TOLERANCE:
                    note = f"igc-xc-score stopped below its own bound {ref_xc[2]:.2f}"
        print(f"{name:40} {ref_text:>26} {ours_text:>26}  {diff:>7}  {note}")

    ref_median, ours_median = statistics.median(ref_times), statistics.median(ours_times)
    speedup = ref_median / ours_median if ours_median > 0 else float("inf")
    print(f"median whole-process time: igc-xc-score {ref_median:.2f} s, skyvell-info {ours_median:.3f} s "
          f"({speedup:.0f} times faster); slowest skyvell-info file {slowest:.2f} s")
    print(f"counted files: {counted}, same type and score within 0.1 %: {counted - len(mismatches)}"
          + (f" (mismatches: {', '.join(mismatches)})" if mismatches else ""))
    for ok, target in ((not mismatches, "same best type and score within 0.1 %"),
                       (speedup >= 10, "at least 10 times faster (median)"),
                       (slowest <= 10, "no file over 10 s")):
        print(f"  {'PASS' if ok else 'FAIL'}: {target}")
        failed |= not ok
sys.exit(1 if failed else 0)
EOF
