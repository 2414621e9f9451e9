#!/usr/bin/env bash
# Runs a command with a virtual display and a Wine prefix of its own, and
# stops what it started afterwards:  scripts/with-wine.sh COMMAND ARGS...
# The prefix is a fresh one in build/wine for this run (removed afterwards)
# unless WINEPREFIX is set; ending this run's Wine processes never touches
# another prefix, such as an editor that scripts/run.sh left open for the user.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  mkdir -p "$here/build/wine"
  own_prefix="$(mktemp -d "$here/build/wine/prefix.XXXXXX")" || { echo "with-wine: cannot make a Wine prefix" >&2; exit 1; }
  export WINEPREFIX="$own_prefix"
fi

command -v Xvfb >/dev/null || { echo "with-wine: Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 1; }
display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
if [ -z "$display" ]; then
  echo "with-wine: no free display number between :91 and :140" >&2
  [ -n "$own_prefix" ] && rm -rf "$own_prefix"
  exit 1
fi
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  wait "$xvfb_pid" 2>/dev/null || true
  if [ -n "$own_prefix" ]; then
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$own_prefix"
  fi
}
trap cleanup EXIT

for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$xvfb_pid" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$display" ]; then
  echo "with-wine: Xvfb did not start on :$display" >&2
  exit 1
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
"$@"
