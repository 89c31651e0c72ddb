#!/usr/bin/env bash
# Sizes of the portable package beside the --system one for the demo show, the time packing takes, and
# the time from starting each package to its first frame in the window (offscreen, so no display is
# needed): the portable one on its first start (checking and unpacking the runtime) and on later starts
# (the runtime cached), beside the --system one, which loads the installed libraries.
# usage: bench/portable_start.sh [BUILD] [RUNS]
set -euo pipefail
BUILD="$(cd "${1:-build}" && pwd)"
RUNS="${2:-3}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
"$BUILD/lumi" demo-show demo >/dev/null
mkdir -p xdg && chmod 700 xdg
# Packing keeps the user's cache of compressed runtimes (a fresh one costs minutes); the runs get their own.
RUNTIMES="$WORK/cache"
export TMPDIR="$WORK" XDG_RUNTIME_DIR="$WORK/xdg"

echo "== packing (first: cached when a pack of this build ran before)"
pack() { # label, then the arguments after SHOW
  local label=$1 took
  shift
  took=$({ /usr/bin/time -f "%e" "$BUILD/lumi" pack demo/demo.bld "$@" >"$WORK/pack.out"; } 2>&1 | tail -1)
  printf '%-24s %7s s  %s\n' "$label" "$took" "$(head -1 "$WORK/pack.out")"
}
pack "--system" -o system --system
pack "portable, first" -o portable
pack "portable, again" -o portable
pack "portable --quick" -o quick --quick
echo "overhead: $(( ($(stat -c %s portable) - $(stat -c %s system)) / 1024 / 1024 )) MB (--quick: $(( ($(stat -c %s quick) - $(stat -c %s system)) / 1024 / 1024 )) MB)"

# Seconds from starting PROGRAM to the player's mark of its first frame; the run is then stopped.
first_frame() {
  local start end line
  start=$(date +%s%N)
  coproc PLAYER {
    exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME="$RUNTIMES" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LUMI_DEBUG=1 \
      QT_LOGGING_RULES="*=false;lumi.frames.info=true" "$@" 2>&1 >/dev/null
  }
  local pid=$PLAYER_PID
  end=""
  while IFS= read -r line <&"${PLAYER[0]}"; do
    if [[ $line == *"first frame presented"* ]]; then
      end=$(date +%s%N)
      break
    fi
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$end" ] || { echo "no first frame from $*" >&2; exit 1; }
  printf "%.3f" "$(echo "scale=3; ($end - $start) / 1000000000" | bc)"
}
report() { # label, then the times
  local label=$1
  shift
  printf '%-36s %s s\n' "$label" "$(printf '%s\n' "$@" | sort -n | tr '\n' ' ')"
}

echo "== start to first frame, $RUNS runs each (sorted)"
system=() first=() later=() quickfirst=()
for _ in $(seq "$RUNS"); do
  system+=("$(first_frame ./system)")
  rm -rf "$RUNTIMES/lumi"/runtime-*
  first+=("$(first_frame ./portable)")
  later+=("$(first_frame ./portable)")
  rm -rf "$RUNTIMES/lumi"/runtime-*
  quickfirst+=("$(first_frame ./quick)")
done
report "--system package" "${system[@]}"
report "portable, first start (unpacks)" "${first[@]}"
report "portable, later start (cached)" "${later[@]}"
report "portable --quick, first start" "${quickfirst[@]}"
