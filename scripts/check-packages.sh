#!/usr/bin/env bash
# Checks the release packages in dist/ (scripts/package.sh) the way a user
# meets them: unpacks both, looks at what they hold, runs kvtool from each
# (the Windows one under Wine) on the demo folder and compares the binary
# missions they export, and starts the editor from the unpacked zip on a demo
# mission. Runs Wine programs, so it wants a display: scripts/with-wine.sh
# gives it one.
#   scripts/with-wine.sh bash scripts/check-packages.sh [DIST]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dist=${1:-dist}
version=$(sed -n 's/^project(korvane_toolkit VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
win_name="korvane-toolkit-$version-windows-x64"
linux_name="korvane-toolkit-$version-linux-x64"

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

work=$(mktemp -d)
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check "the Windows zip unpacks" unzip -q "$dist/$win_name.zip" -d "$work/win"
mkdir -p "$work/linux"
check "the Linux archive unpacks" tar -xzf "$dist/$linux_name.tar.gz" -C "$work/linux"
win="$work/win/$win_name"
linux="$work/linux/$linux_name"

check "the zip holds one top folder" test "$(ls "$work/win")" = "$win_name"
for p in kv1med.exe KVMedLoader.exe modelview.exe KV1ZazEda.exe HXGUI.exe kvtool.exe; do
  check "the zip holds $p" test -f "$win/$p"
done
check "README.txt ends its lines with CR LF" bash -c "head -n 1 '$win/README.txt' | grep -q \$'\r\$'"
check "README.txt has no line without CR" bash -c "! grep -q \$'[^\r]\$' '$win/README.txt'"
for guide in "$win/guide" "$linux/docs"; do
  check "${guide#$work/}: the user guide" test -s "$guide/user-guide.html"
  pictures=$(grep -o 'src="images/[^"]*"' "$guide/user-guide.html" | sed 's/src="\(.*\)"/\1/' | sort -u)
  missing=0
  for p in $pictures; do [ -f "$guide/$p" ] || missing=$((missing + 1)); done
  check "${guide#$work/}: the guide shows $(echo "$pictures" | wc -w) pictures, all present" \
    test "$missing" -eq 0 -a -n "$pictures"
done
check "the README's link to the guide holds in the Linux archive" test -f "$linux/docs/user-guide.md"
check "the zip holds the demo folder" test -f "$win/demo/ashfall.mis" -a -f "$win/demo/da2.pff"
check "the Linux archive holds bin/kvtool and the README" test -x "$linux/bin/kvtool" -a -f "$linux/README.md"
check "bin/kvtool needs no library beyond the C and C++ runtime" bash -c \
  "! readelf -d '$linux/bin/kvtool' | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
     grep -vqE '^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2)\$'"

check "Linux kvtool names the package's version" test "$("$linux/bin/kvtool" --version)" = "kvtool $version"
check "Windows kvtool names the package's version" \
  bash -c "wine '$win/kvtool.exe' --version | tr -d '\r' | grep -qx 'kvtool $version'"

# kvtool from both packages exports the demo mission to the bytes the demo folder holds
demo="$win/demo"
check "Linux kvtool: mission check" "$linux/bin/kvtool" mission check "$demo/ashfall.mis" --data "$demo"
check "Linux kvtool: mission export" "$linux/bin/kvtool" mission export "$demo/ashfall.mis" "$work/linux.bms" --data "$demo"
check "Windows kvtool under Wine: mission export" \
  bash -c "cd '$demo' && wine '$win/kvtool.exe' mission export ashfall.mis '$work/win.bms' --data ."
check "both kvtools export the demo folder's ashfall.bms" bash -c \
  "cmp -s '$work/linux.bms' '$demo/ashfall.bms' && cmp -s '$work/win.bms' '$demo/ashfall.bms'"

# the editor from the zip starts in the demo folder with a mission and shows it in its title
(cd "$demo" && exec wine "$win/kv1med.exe" ashfall.mis) </dev/null >/dev/null 2>&1 &
editor_pid=$!
window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --name "ashfall" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 1
done
check "the editor from the zip opens ashfall.mis" test -n "$window"
wineserver -k >/dev/null 2>&1 || true

if [ "$failures" -ne 0 ]; then
  echo "packages: $failures checks failed"
  exit 1
fi
echo "packages: every check passed"
