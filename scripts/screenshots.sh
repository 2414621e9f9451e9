#!/usr/bin/env bash
# Takes the user guide's pictures again from the real programs: builds the
# Windows programs and their Wine drivers (Release, build/win64 unless
# KV_WIN_BUILD names another tree), makes a demo game folder, and drives the
# programs under Wine on a private display (scripts/with-wine.sh) inside a
# Wine desktop of 1024x768:
#   - tests/win/screenshots_driver: the editor's main window and dialogs, the
#     Edit menu, the viewer, the fixer and the installer;
#   - tests/win/editor_items_test (the map interaction driver) with --shots:
#     selecting, moving, pasting and inserting items.
# Each picture lands in docs/images/NAME.png as a palette PNG. A window that
# does not appear is reported and skipped (its earlier picture stays); the
# others are taken all the same.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build=${KV_WIN_BUILD:-build/win64}
work="$root/build/shots"
images="$root/docs/images"
desktop_size=1024x768

if [ "${1:-}" != "--inside" ]; then
  jobs=$(nproc 2>/dev/null || echo 2)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null || exit 1
  fi
  cmake --build "$build" -j "$jobs" --target kv1med KVMedLoader modelview KV1ZazEda HXGUI kvtool pack \
    kv1med_standin screenshots_driver window_probe editor_items_test || exit 1
  exec scripts/with-wine.sh bash "$root/scripts/screenshots.sh" --inside
fi

# ---- inside the private display and Wine prefix
bin="$(cd "$build/bin" && pwd)"
rm -rf "$work"
mkdir -p "$work/requests" "$images"
# the demo folder where a user would put a game: C:\Korvane of the Wine prefix
demo="$WINEPREFIX/drive_c/Korvane"
rm -rf "$demo"
wine "$bin/kvtool.exe" demo-data "$demo" --stand-ins "$bin" >/dev/null || { echo "screenshots: no demo folder" >&2; exit 1; }

# The watcher: answers each request NAME.req (a rectangle "left top right
# bottom" in the desktop's coordinates, or nothing for the whole desktop) with
# a picture and NAME.done.
watch() {  # watch REQUEST-DIR PREFIX-OF-NAMES
  local dir=$1 prefix=$2
  while :; do
    for req in "$dir"/*.req; do
      [ -e "$req" ] || continue
      local name l t r b crop
      name=$(basename "$req" .req)
      read -r l t r b < "$req" || true
      if [ -n "${b:-}" ]; then
        [ "$l" -lt 0 ] && l=0
        [ "$t" -lt 0 ] && t=0
        crop="$((r - l))x$((b - t))+$l+$t"
      else
        crop="$desktop_size+0+0"
      fi
      if import -window root "$dir/screen.png" 2>/dev/null &&
         convert "$dir/screen.png" -crop "$crop" +repage -strip +dither -colors 256 \
           PNG8:"$images/$prefix$name.png" 2>/dev/null; then
        echo "screenshots: docs/images/$prefix$name.png"
      else
        echo "screenshots: no picture of $name" >&2
      fi
      rm -f "$req" "$dir/screen.png"
      : > "$dir/$name.done"
    done
    sleep 0.2
  done
}

# Runs a Windows program inside a Wine desktop until it ends (at most SECONDS).
run_in_desktop() {  # run_in_desktop SECONDS CWD PROGRAM ARGS...
  local seconds=$1 cwd=$2; shift 2
  (cd "$cwd" && exec timeout "$seconds" wine explorer /desktop=kvshots,$desktop_size "$@") </dev/null
  local rc=$?
  wineserver -k >/dev/null 2>&1 || true
  return $rc
}

watch "$work/requests" "" &
watcher=$!
trap 'kill $watcher 2>/dev/null; wait $watcher 2>/dev/null' EXIT

echo "==== screenshots: the programs' windows"
run_in_desktop 400 "$work" "$bin/screenshots_driver.exe" 'C:\Korvane' "$work/requests" "$bin/window_probe.dll" \
  > "$work/driver.log" 2>&1
cat "$work/requests/log.txt" 2>/dev/null || echo "screenshots: the driver left no report" >&2

echo "==== screenshots: selecting, moving, pasting and inserting items (the map interaction driver)"
kill $watcher 2>/dev/null; wait $watcher 2>/dev/null
mkdir -p "$work/items"
watch "$work/items" "items-" &
watcher=$!
run_in_desktop 400 "$work" "$bin/editor_items_test.exe" editor "$bin/kv1med.exe" --shots "$work/items" \
  > "$work/items.log" 2>&1 || echo "screenshots: the map interaction driver reported failures (build/shots/items.log)" >&2

total=$(du -cb "$images"/*.png 2>/dev/null | tail -n 1 | cut -f1)
count=$(ls "$images"/*.png 2>/dev/null | wc -l)
echo "screenshots: $count pictures in docs/images, $((total / 1024)) KiB together"
[ "${total:-0}" -le $((5 * 1024 * 1024)) ] || { echo "screenshots: the pictures exceed 5 MB" >&2; exit 1; }
