#!/usr/bin/env bash
# Sizes and start times of the portable package beside the --system one, for the demo show, without a
# display. A packaged program plays in real time, so the demo's length is common to every run: the
# differences between the runs are what checking, unpacking and loading the runtime cost.
# usage: bench/portable_start.sh [BUILD]
set -euo pipefail
BUILD="$(cd "${1:-build}" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
"$BUILD/lumi" demo-show demo >/dev/null
echo "== packing"
"$BUILD/lumi" pack demo/demo.bld -o system --system | tail -1
/usr/bin/time -f "portable pack took %e s" "$BUILD/lumi" pack demo/demo.bld -o portable | tail -1
echo "overhead: $(( ($(stat -c %s portable) - $(stat -c %s system)) / 1024 / 1024 )) MB"
run() { # label program
  local start end
  start=$(date +%s.%N)
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$WORK/cache" TMPDIR="$WORK" \
    XDG_RUNTIME_DIR="$WORK/xdg" "./$2" 2>/dev/null
  end=$(date +%s.%N)
  printf '%-32s %6.2f s\n' "$1" "$(echo "$end - $start" | bc)"
}
mkdir -p xdg && chmod 700 xdg
echo "== whole demo runs (same show; compare the differences)"
run "--system package" system
run "portable, first start (no cache)" portable
run "portable, later start (cached)" portable
