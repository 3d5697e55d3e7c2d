#!/usr/bin/env bash
# bench/idle_cpu.sh [BUILD_DIR]: the CPU share of the idle main page and of an idle game page over 10 s
# each (ZK_IDLE_SECONDS changes it), through bench_idle_bench of the build (default build/test, made by
# scripts/test). Without a display it starts a virtual one with xvfb-run (Debian's xvfb), so the game waits
# for X events as it does on a desktop; the sound goes to SDL's dummy device unless SDL_AUDIODRIVER says
# otherwise.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
exe="$build/bin/bench_idle_bench"
[ -x "$exe" ] || { echo "bench/idle_cpu.sh: $exe is missing; build with scripts/test first" >&2; exit 1; }
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run > /dev/null || { echo "bench/idle_cpu.sh: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --benchmark_counters_tabular=true
fi
exec "$exe" --benchmark_counters_tabular=true
