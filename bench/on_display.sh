#!/usr/bin/env bash
# bench/on_display.sh BENCH [ARGS...]: runs bench_BENCH of the build (build/test, made by scripts/test;
# ZK_BUILD_DIR picks another) on a display: the one of $DISPLAY, or a virtual one started with xvfb-run
# (Debian's xvfb) large enough for a 1080 x 1920 window. For the benches that need a real window: the
# accelerated frame (game_gl_bench), the drag's CPU share (drag_bench), the idle game (idle_bench).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZK_BUILD_DIR:-$root/build/test}"
[ $# -ge 1 ] || { echo "usage: bench/on_display.sh BENCH [ARGS...] (e.g. drag_bench)" >&2; exit 2; }
exe="$build/bin/bench_$1"
shift
[ -x "$exe" ] || { echo "bench/on_display.sh: $exe is missing; build with scripts/test first" >&2; exit 1; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run > /dev/null || { echo "bench/on_display.sh: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1600x2100x24" "$exe" --benchmark_counters_tabular=true "$@"
fi
exec "$exe" --benchmark_counters_tabular=true "$@"
