#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine and runs the main job: builds
# the toolkit (natively and for Windows), generates the demo game folder, runs
# kvtool on its sample missions (check, dump, export, render), and starts the
# mission editor under Wine through its launcher with a sample mission open:
# on your display when DISPLAY is set, otherwise on a virtual display. A
# screenshot of the editor is left in build/editor.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs"
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/win64 -j "$jobs"

kvtool=build/native/tools/kvtool/kvtool
game=build/demo
"$kvtool" demo-data "$game" --stand-ins build/win64/bin
for m in ashfall coastal; do
  echo "==== kvtool mission check $game/$m.mis"
  "$kvtool" mission check "$game/$m.mis" --data "$game" && echo "ok: $m.mis reads without errors"
  echo "==== kvtool mission dump $game/$m.mis (the first lines of build/$m.json)"
  "$kvtool" mission dump "$game/$m.mis" --data "$game" > "build/$m.json"
  head -n 40 "build/$m.json"
  "$kvtool" mission export "$game/$m.mis" "build/$m.bms" --data "$game"
  "$kvtool" mission render "$game/$m.mis" "build/$m.png" --data "$game" --zoom 0.01
  echo "map picture: build/$m.png, binary mission: build/$m.bms, dump: build/$m.json"
done

# ---- the editor, started the way the game's folder starts it: KVMedLoader in
# the game folder with the mission as its argument
# (demo-data --stand-ins put kv1med.exe and KVMedLoader.exe there)
echo "==== kv1med with $game/ashfall.mis, through KVMedLoader"
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
shot="$root/build/editor.png"
rm -f "$shot"

# Waits until the screen shows a picture of many colours (the map), then keeps it.
take_screenshot() {  # take_screenshot X-WINDOW
  for _ in $(seq 1 60); do
    sleep 2
    import -window "$1" "$shot.tmp.png" 2>/dev/null || continue
    colours=$(convert "$shot.tmp.png" -format %k info: 2>/dev/null || echo 0)
    if [ "${colours:-0}" -gt 1000 ]; then
      sleep 1
      import -window "$1" "$shot.tmp.png" 2>/dev/null || true
      mv "$shot.tmp.png" "$shot"
      return 0
    fi
  done
  rm -f "$shot.tmp.png"
  return 1
}

if [ -n "${DISPLAY:-}" ]; then
  [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1 || true; }
  # detached, so that the editor stays open after this script and holds none of its output
  (cd "$game" && exec nohup wine KVMedLoader.exe ashfall.mis) </dev/null >/dev/null 2>&1 &
  window=""
  for _ in $(seq 1 60); do
    window=$(xdotool search --name "Mission Editor" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 2
  done
  if [ -n "$window" ] && take_screenshot "$window"; then
    echo "the editor is open on $DISPLAY with $game/ashfall.mis; screenshot: build/editor.png"
  else
    echo "the editor did not show up on $DISPLAY" >&2
    exit 1
  fi
else
  # a virtual display of its own (scripts/with-wine.sh), with the same prefix;
  # a Wine desktop window of the display's size: windows get frames and the
  # editor opens maximised
  export -f take_screenshot
  export shot
  if scripts/with-wine.sh bash -c '
      (cd "$1" && exec wine explorer /desktop=kvdemo,1280x1024 KVMedLoader.exe ashfall.mis) </dev/null >/dev/null 2>&1 &
      take_screenshot root' _ "$game"; then
    echo "the editor ran on a virtual display with $game/ashfall.mis; screenshot: build/editor.png"
  else
    echo "the editor did not show its map on the virtual display" >&2
    exit 1
  fi
fi
