#!/usr/bin/env bash
# Runs a test program in a real window system: an X server of its own (Xvfb, a 1366 x 768 screen, the size
# of a small laptop) with the openbox window manager, which frames windows with a title bar as the
# desktop's window managers do. Both are stopped again when the program ends.
#   under_openbox.sh PROGRAM [ARGS...]
set -euo pipefail

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "under_openbox.sh: $tool is missing (scripts/setup installs it)" >&2
    exit 1
  fi
done

scratch="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
# Ends a helper: asked first, then ended hard if it has not gone within five seconds, so that the test's
# result never waits on a window manager or server that hangs on its way out.
end() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
stop() {
  end "$wm_pid"
  end "$xvfb_pid"
  rm -rf "$scratch"
}
trap stop EXIT

# The server picks a free display number itself and writes it to the pipe once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 number <"$scratch/display" || { echo "under_openbox.sh: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

# openbox reads its settings from the XDG folders; a scratch home keeps the player's own out of the test.
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
# A window shown while the window manager is still taking over the screen may never be framed: wait until
# it announces itself on the root window.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  sleep 0.1
done

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# In the sanitizer build: what the X, GL and D-Bus client libraries keep is theirs, not the game's leak
# (full stacks, so that the suppressions can name the library that allocated).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
# The program ends before ctest's limit (180 s): one that hangs (waiting on the window system) is ended with a
# message and the window manager's log instead of running into the limit unexplained.
status=0
timeout -k 5 160 "$@" || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 124 ] && echo "under_openbox.sh: $1 did not finish within 160 s" >&2
  echo "--- openbox log ---" >&2
  cat "$scratch/openbox.log" >&2 || true
fi
exit "$status"
