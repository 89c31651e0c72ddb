#!/usr/bin/env bash
# Compares `lumi export` of the demo show with an ffmpeg pipeline that cross-fades (xfade) the same
# pictures over the same durations, both at 1920x1080, 30 fps, H.264 crf 20 with the same preset.
# The slide times and transition lengths come from the headless trace of the demo.
# Usage: bench/export_vs_xfade.sh [BUILD]   (needs python3 and ffmpeg)
set -euo pipefail
BUILD="${1:-build}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$BUILD/lumi" demo-show "$WORK/demo" >/dev/null
"$BUILD/lumi" play "$WORK/demo/demo.bld" --headless --size 1920x1080 --fps 30 --trace "$WORK/trace.jsonl" 2>/dev/null

# One input per slide shown for its time (plus the next transition, which overlaps), chained by xfade.
python3 - "$WORK" >"$WORK/xfade.args" <<'PY'
import json, os, sys
work = sys.argv[1]
events = [json.loads(l) for l in open(os.path.join(work, "trace.jsonl"))]
steps = [e for e in events if e["event"] == "step"]
trans = [e for e in events if e["event"] == "transition"]
end = [e for e in events if e["event"] == "close"][0]["t"]
took = {t["t"]: max(t["took"], 34) for t in trans}
starts = [s["t"] for s in steps] + [end]
args, filters = [], []
for i, s in enumerate(steps):
    fade = took.get(starts[i + 1], 34) / 1000 if i + 1 < len(steps) else 0
    length = (starts[i + 1] - starts[i]) / 1000 + fade
    pic = os.path.join(work, "demo", os.path.basename(s["file"]))
    args += ["-loop", "1", "-framerate", "30", "-t", "%.3f" % length, "-i", pic]
    filters.append("[%d:v]scale=1440:1080:force_original_aspect_ratio=decrease,pad=1920:1080:-1:-1,"
                   "format=yuv420p,setsar=1,fps=30[v%d]" % (i, i))
prev, offset = "v0", 0.0
for i in range(1, len(steps)):
    offset += (starts[i] - starts[i - 1]) / 1000
    fade = took.get(starts[i], 34) / 1000
    filters.append("[%s][v%d]xfade=transition=fade:duration=%.3f:offset=%.3f[x%d]" % (prev, i, fade, offset, i))
    prev = "x%d" % i
print("\n".join(args + ["-filter_complex", ";".join(filters), "-map", "[%s]" % prev]))
PY
mapfile -t XFADE <"$WORK/xfade.args"

run() { /usr/bin/time -f "%e s wall, %U s user, %S s system" "$@" 2>&1 >/dev/null | tail -1; }
echo "show length: $(python3 -c "import json,sys; print([json.loads(l) for l in open(sys.argv[1])][-1]['t']/1000)" "$WORK/trace.jsonl") s"
echo -n "lumi export:        "
run "$BUILD/lumi" export "$WORK/demo/demo.bld" -o "$WORK/lumi.mp4" --quiet
echo -n "ffmpeg xfade chain: "
run ffmpeg -v error -y "${XFADE[@]}" -c:v libx264 -preset superfast -crf 20 -r 30 "$WORK/xfade.mp4"
for f in lumi xfade; do
  echo "$f.mp4: $(ffprobe -v error -show_entries format=duration,size -of csv=p=0 "$WORK/$f.mp4")"
done
