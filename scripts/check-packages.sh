#!/usr/bin/env bash
# Checks the release packages in dist/ (scripts/package.sh) the way a user
# meets them: verifies their checksums, unpacks both, looks at what they hold
# (each Windows program once, the licence, notices and changelog, READMEs that
# name only what the package holds), checks that kvtool of each is a Release
# build ("build: Release" on the second line of kvtool --version) and that the
# Linux one needs only the system's C library, runs kvtool from each (the
# Windows one under Wine) on the demo folder and compares the binary missions
# they export, and starts the editor from the unpacked zip, through its
# launcher, on a demo mission. Runs Wine programs, so it wants a display:
# scripts/with-wine.sh gives it one.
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

# ---- checksums: both packages, by their bare names, and nothing else
check "SHA256SUMS lists both packages and nothing else" test \
  "$(awk '{print $2}' "$dist/SHA256SUMS" | sort | tr '\n' ' ')" = "$linux_name.tar.gz $win_name.zip "
check "SHA256SUMS matches both packages" bash -c "cd '$dist' && sha256sum --quiet --strict -c SHA256SUMS"

check "the Windows zip unpacks" unzip -q "$dist/$win_name.zip" -d "$work/win"
mkdir -p "$work/linux"
check "the Linux archive unpacks" tar -xzf "$dist/$linux_name.tar.gz" -C "$work/linux"
win="$work/win/$win_name"
linux="$work/linux/$linux_name"
demo="$win/demo"

# ---- what the zip holds: each program once, kvtool.exe at the top and the
# others installed in the demo folder
check "the zip holds one top folder" test "$(ls "$work/win")" = "$win_name"
for p in kvtool.exe demo/kv1med.exe demo/KVMedLoader.exe demo/modelview.exe demo/KV1ZazEda.exe demo/halvard/HXGUI.exe \
         demo/pack.exe demo/KV1MED.DLL; do
  check "the zip holds $p" test -f "$win/$p"
done
for p in kv1med.exe KVMedLoader.exe modelview.exe KV1ZazEda.exe HXGUI.exe kvtool.exe pack.exe KV1MED.DLL; do
  check "the zip holds $p once" test "$(find "$win" -iname "$p" | wc -l)" -eq 1
done
check "the zip holds the demo folder" test -f "$demo/ashfall.mis" -a -f "$demo/da2.pff"
check "README.txt ends its lines with CR LF" bash -c "head -n 1 '$win/README.txt' | grep -q \$'\r\$'"
check "README.txt has no line without CR" bash -c "! grep -q \$'[^\r]\$' '$win/README.txt'"
check "README.txt names the package's version" grep -q "toolkit $version for Windows" "$win/README.txt"

# ---- what the tarball holds
check "the Linux archive holds bin/kvtool and its README" test -x "$linux/bin/kvtool" -a -f "$linux/README"
check "the README's link to the guide holds in the Linux archive" test -f "$linux/docs/user-guide.md"
check "the Linux README names the package's version" grep -q "toolkit $version for Linux" "$linux/README"

# ---- both: the licence, the notices and the changelog as in the source tree;
# the guide with its pictures; a README that names only what the package holds
for top in "$win" "$linux"; do
  name=${top#$work/*/}
  for f in LICENSE THIRD-PARTY-NOTICES CHANGELOG.md; do
    check "$name holds $f as in the source tree" cmp -s "$top/$f" "$f"
  done
  check "$name: CHANGELOG.md has an entry for $version" grep -q "^## \[$version\]" "$top/CHANGELOG.md"
done
for guide in "$win/guide" "$linux/docs"; do
  check "${guide#$work/}: the user guide" test -s "$guide/user-guide.html"
  pictures=$(grep -o 'src="images/[^"]*"' "$guide/user-guide.html" | sed 's/src="\(.*\)"/\1/' | sort -u)
  missing=0
  for p in $pictures; do [ -f "$guide/$p" ] || missing=$((missing + 1)); done
  check "${guide#$work/}: the guide shows $(echo "$pictures" | wc -w) pictures, all present" \
    test "$missing" -eq 0 -a -n "$pictures"
done
# every entry of a package README's "What is in this folder" list is in the
# package (entries indented by two spaces name a path from the top, by four a
# path in the folder above them), and no README points into the source tree
listed_missing() {  # listed_missing TOP README: prints each listed entry the package lacks
  local top=$1 line entry parent=""
  while IFS= read -r line; do
    line=${line%$'\r'}
    [[ "$line" =~ ^(  |    )([^ ].*)$ ]] || continue
    entry=${BASH_REMATCH[2]%% *}
    entry=${entry//\\//}
    if [ "${#BASH_REMATCH[1]}" -eq 2 ]; then
      parent=$entry
      [ -e "$top/$entry" ] || echo "$entry"
    else
      [ -e "$top/$parent/$entry" ] || echo "$parent$entry"
    fi
  done < <(sed -n '/^What is in this folder/,/^[A-Z].*$/p' "$2" | tr -d '\r' | sed '1,2d;$d')
}
check "README.txt lists only what the zip holds" test -z "$(listed_missing "$win" "$win/README.txt")"
check "README.txt lists the zip's programs" bash -c "grep -q '^    kv1med.exe' '$win/README.txt' && grep -q '^  kvtool.exe' '$win/README.txt'"
check "README lists only what the Linux archive holds" test -z "$(listed_missing "$linux" "$linux/README")"
check "README lists bin/kvtool" grep -q '^  bin/kvtool' "$linux/README"
for top in "$win" "$linux"; do
  for readme in "$top/README.txt" "$top/README"; do
    [ -f "$readme" ] || continue
    check "${readme#$work/*/}: no pointer into the source tree" bash -c "! grep -qE 'scripts/|build/' '$readme'"
  done
done

# the manual page and the bash completion, when the package holds them
man_page="$linux/share/man/man1/kvtool.1"
completion="$linux/share/bash-completion/completions/kvtool"
if [ -f "$man_page" ]; then
  check "the manual page formats with man -l" bash -c "MANWIDTH=80 man -l '$man_page' 2>&1 | grep -q kvtool"
fi
if [ -f "$completion" ]; then
  check "the bash completion loads and completes kvtool" bash -c "source '$completion' && complete -p kvtool"
fi

# ---- kvtool of each package: its version, a Release build; the Linux one
# uses the system's C library and nothing more (no copy of it inside)
check "Linux kvtool names the package's version" \
  test "$("$linux/bin/kvtool" --version | head -n 1)" = "kvtool $version"
check "Linux kvtool is a Release build" \
  test "$("$linux/bin/kvtool" --version | sed -n 2p)" = "build: Release"
check "Windows kvtool names the package's version" \
  bash -c "wine '$win/kvtool.exe' --version | tr -d '\r' | head -n 1 | grep -qx 'kvtool $version'"
check "Windows kvtool (and the programs built with it) is a Release build" \
  bash -c "wine '$win/kvtool.exe' --version | tr -d '\r' | sed -n 2p | grep -qx 'build: Release'"
check "bin/kvtool is linked dynamically against the system's C library" bash -c \
  "ldd '$linux/bin/kvtool' | grep -q 'libc\.so\.6'"
check "bin/kvtool needs nothing beyond libc, libm and the loader" bash -c \
  "! ldd '$linux/bin/kvtool' | awk '{print \$1}' | sed 's|.*/||' |
     grep -vqE '^(linux-vdso\.so\.1|libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2)\$'"

# kvtool from both packages exports the demo mission to the bytes the demo folder holds
check "Linux kvtool: mission check" "$linux/bin/kvtool" mission check "$demo/ashfall.mis" --data "$demo"
check "Linux kvtool: mission export" "$linux/bin/kvtool" mission export "$demo/ashfall.mis" "$work/linux.bms" --data "$demo"
check "Windows kvtool under Wine: mission export" \
  bash -c "cd '$demo' && wine ../kvtool.exe mission export ashfall.mis '$work/win.bms' --data ."
check "both kvtools export the demo folder's ashfall.bms" bash -c \
  "cmp -s '$work/linux.bms' '$demo/ashfall.bms' && cmp -s '$work/win.bms' '$demo/ashfall.bms'"

# the editor from the zip, started as README.txt says (the launcher in the demo
# folder with a mission), opens it and shows it in its title
(cd "$demo" && exec wine KVMedLoader.exe ashfall.mis) </dev/null >/dev/null 2>&1 &
editor_pid=$!
window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --name "ashfall" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 1
done
check "the editor from the zip, through its launcher, opens ashfall.mis" test -n "$window"
wineserver -k >/dev/null 2>&1 || true

if [ "$failures" -ne 0 ]; then
  echo "packages: $failures checks failed"
  exit 1
fi
echo "packages: every check passed"
