#!/usr/bin/env bash
# Runs one window test program on its own X display with its own Wine server.
# Usage: own-display.sh <name> <prepared prefix> <program> [arguments...]
#
# The foreground window, the keyboard focus and the demo service's store belong
# to a Wine server, and a Wine server belongs to a prefix: test programs that
# drive windows can only run side by side with a prefix and a display each.
# The private prefix copies the prepared one; its system folder, the bulk of
# it, is hard-linked, since no test writes there.
set -uo pipefail
name=${1:?name}; shared=${2:?prepared prefix}; shift 2
if [ ! -f "$shared/.corvanel-ready" ]; then
  echo "own-display: $shared is not a prepared prefix; run the tests with scripts/test.sh" >&2
  exit 1
fi
own=$(dirname "$shared")/prefixes/$name

refresh_prefix() {
  local stamp=$own/.corvanel-copied
  if [ -f "$stamp" ] && [ ! "$shared/.corvanel-ready" -nt "$stamp" ] && [ ! "$shared/system.reg" -nt "$stamp" ]; then
    return
  fi
  rm -rf "$own"; mkdir -p "$own/drive_c"
  for entry in "$shared"/* "$shared"/.[!.]*; do
    case $(basename "$entry") in
      drive_c|wineserver) ;;
      *) cp -a "$entry" "$own/" 2>/dev/null ;;
    esac
  done
  for entry in "$shared"/drive_c/*; do
    if [ "$(basename "$entry")" = windows ]; then cp -al "$entry" "$own/drive_c/" 2>/dev/null
    else cp -a "$entry" "$own/drive_c/" 2>/dev/null; fi
  done
  touch "$stamp"
}

start_display() {
  local fd_file; fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do [ -s "$fd_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}

cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}

refresh_prefix
export WINEPREFIX=$own
start_display
trap cleanup EXIT
wineserver -p >/dev/null 2>&1
# Wine's services start away from ctest's pipes (see scripts/wine-env.sh).
"${WINE:-$(command -v wine64 || command -v wine)}" wineboot </dev/null >/dev/null 2>&1
"${WINE:-$(command -v wine64 || command -v wine)}" "$@"
