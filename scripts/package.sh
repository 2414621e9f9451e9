#!/usr/bin/env bash
# Makes the release packages in dist/, from Release builds:
#   korvane-toolkit-VERSION-windows-x64.zip   README.txt, kvtool.exe, the demo game
#                                             folder with the five Windows programs
#                                             installed in it (each program once),
#                                             the user guide (HTML and pictures)
#   korvane-toolkit-VERSION-linux-x64.tar.gz  README, bin/kvtool, its manual page and
#                                             bash completion (when the build makes
#                                             them), the user guide (docs/)
#   SHA256SUMS                                both packages' checksums (sha256sum -c)
# Both packages also hold LICENSE, THIRD-PARTY-NOTICES and CHANGELOG.md.
# The version is the CMake project version (CMakeLists.txt).
#
# It builds what it needs in Release trees of its own (build/release-win64 and
# build/release-linux); existing Release trees can be given instead, and are
# brought up to date, not configured again (a tree of another build type is
# refused):
#   KV_WIN_BUILD=build/win64 KV_LINUX_BUILD=build/release-linux bash scripts/package.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

win_build=${KV_WIN_BUILD:-build/release-win64}
linux_build=${KV_LINUX_BUILD:-build/release-linux}
dist=${KV_DIST:-dist}
jobs=$(nproc 2>/dev/null || echo 2)

version=$(sed -n 's/^project(korvane_toolkit VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package: no project version in CMakeLists.txt" >&2; exit 1; }

# the Debian packages of the builds, the guide's renderer and zip (quick when all are there)
bash scripts/install-deps.sh >/dev/null

for tool in zip sha256sum /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import markdown' 2>/dev/null ||
  { echo "package: python3-markdown is missing (bash scripts/install-deps.sh)" >&2; exit 1; }

# configure DIR once as a Release tree (an existing tree keeps its settings,
# and must be a Release tree: the packages never hold a Debug build)
configure() {  # configure DIR CMAKE-ARGS...
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF "$@" >/dev/null
  fi
  local type
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")
  if [ "$type" != "Release" ]; then
    echo "package: $dir is a '${type:-unspecified}' build; the packages are made from Release builds" >&2
    exit 1
  fi
}

# builds FILE (a path in DIR's build graph) when the tree knows how to make it
build_if_known() {  # build_if_known DIR FILE
  if ninja -C "$1" -t query "$2" >/dev/null 2>&1; then
    cmake --build "$1" -j "$jobs" --target "$2"
  fi
}

win_programs=(kv1med.exe KVMedLoader.exe modelview.exe KV1ZazEda.exe HXGUI.exe kvtool.exe)

echo "==== package: Windows programs ($win_build)"
configure "$win_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build "$win_build" -j "$jobs" --target kv1med KVMedLoader modelview KV1ZazEda HXGUI kvtool pack kv1med_standin

echo "==== package: kvtool for Linux ($linux_build)"
configure "$linux_build"
cmake --build "$linux_build" -j "$jobs" --target kvtool
# its manual page and bash completion, where the build makes them
man_page="$linux_build/tools/kvtool/kvtool.1"
completion="$linux_build/tools/kvtool/kvtool.bash-completion"
build_if_known "$linux_build" tools/kvtool/kvtool.1
build_if_known "$linux_build" tools/kvtool/kvtool.bash-completion
kvtool="$linux_build/tools/kvtool/kvtool"

# bin/kvtool uses the system's C library (no copy of it in the package) and
# nothing else: the C++ and GCC runtimes are linked in
allowed='^(libc\.so\.6|libm\.so\.6|ld-linux-x86-64\.so\.2)$'
needed=$(readelf -d "$kvtool" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "package: $kvtool is not linked against the system's C library" >&2; exit 1; }
for lib in $needed; do
  if ! [[ "$lib" =~ $allowed ]]; then
    echo "package: $kvtool needs $lib, beyond the C library" >&2
    exit 1
  fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# the files every package holds
legal() {  # legal DIR
  cp LICENSE THIRD-PARTY-NOTICES CHANGELOG.md "$1/"
}

# a package README from its template: @VERSION@ is the version, and a line
# "@IF PATH@text" is kept (as "text") only when the package holds PATH
readme() {  # readme TEMPLATE PACKAGE-DIR
  local line path
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line//@VERSION@/$version}
    if [[ "$line" =~ ^@IF\ ([^@]*)@(.*)$ ]]; then
      path=${BASH_REMATCH[1]}
      [ -e "$2/$path" ] || continue
      line=${BASH_REMATCH[2]}
    fi
    printf '%s\n' "$line"
  done < "$1"
}

# ---- the user guide as HTML, its pictures beside it
guide="$stage/guide"
mkdir -p "$guide/images"
/usr/bin/python3 scripts/render_guide.py docs/user-guide.md "$guide/user-guide.html" "Korvane toolkit $version: user guide"
cp docs/images/*.png "$guide/images/"

# ---- Windows: kvtool.exe at the top, the other programs installed in the
# demo game folder (where they run), each once
win_name="korvane-toolkit-$version-windows-x64"
win_top="$stage/$win_name"
mkdir -p "$win_top"
bin="$stage/bin"  # the programs without their symbols
mkdir -p "$bin"
for p in "${win_programs[@]}" pack.exe KV1MED.DLL; do cp "$win_build/bin/$p" "$bin/"; done
x86_64-w64-mingw32-strip "$bin"/*.exe "$bin"/*.DLL
cp "$bin/kvtool.exe" "$win_top/"
"$kvtool" demo-data "$win_top/demo" --stand-ins "$bin" >/dev/null
cp -r "$guide" "$win_top/guide"
legal "$win_top"
readme docs/windows-readme.txt "$win_top" | sed -e 's/$/\r/' > "$win_top/README.txt"

# ---- Linux: laid out as an installation prefix (bin/, share/), the guide in docs/
linux_name="korvane-toolkit-$version-linux-x64"
linux_top="$stage/$linux_name"
mkdir -p "$linux_top/bin"
cp "$kvtool" "$linux_top/bin/kvtool"
strip "$linux_top/bin/kvtool" 2>/dev/null || true
if [ -f "$man_page" ]; then
  mkdir -p "$linux_top/share/man/man1"
  cp "$man_page" "$linux_top/share/man/man1/kvtool.1"
fi
if [ -f "$completion" ]; then
  mkdir -p "$linux_top/share/bash-completion/completions"
  cp "$completion" "$linux_top/share/bash-completion/completions/kvtool"
fi
cp -r "$guide" "$linux_top/docs"
cp docs/user-guide.md "$linux_top/docs/"
# the command reference and the JSON schemas, where the tree has them
[ -f docs/kvtool.md ] && cp docs/kvtool.md "$linux_top/docs/"
[ -d docs/schema ] && cp -r docs/schema "$linux_top/docs/schema"
legal "$linux_top"
readme docs/linux-readme.txt "$linux_top" > "$linux_top/README"

mkdir -p "$dist"
dist_abs="$(cd "$dist" && pwd)"
win_zip="$win_name.zip"
linux_tar="$linux_name.tar.gz"
rm -f "$dist_abs/$win_zip" "$dist_abs/$linux_tar" "$dist_abs/SHA256SUMS"
(cd "$stage" && zip -q -r -X "$dist_abs/$win_zip.part" "$win_name") && mv "$dist_abs/$win_zip.part" "$dist_abs/$win_zip"
tar -C "$stage" --owner=0 --group=0 --numeric-owner -czf "$dist_abs/$linux_tar.part" "$linux_name" &&
  mv "$dist_abs/$linux_tar.part" "$dist_abs/$linux_tar"
# the checksums of both, by their bare names: cd dist && sha256sum -c SHA256SUMS
(cd "$dist_abs" && sha256sum "$win_zip" "$linux_tar" > SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)

echo "package: $dist/$win_zip ($(du -h "$dist_abs/$win_zip" | cut -f1))"
echo "package: $dist/$linux_tar ($(du -h "$dist_abs/$linux_tar" | cut -f1))"
echo "package: $dist/SHA256SUMS"
