#!/usr/bin/env bash
# Makes the release packages in dist/:
#   korvane-toolkit-VERSION-windows-x64.zip   the six Windows programs, README.txt,
#                                             the user guide (HTML and pictures) and
#                                             the demo game folder
#   korvane-toolkit-VERSION-linux-x64.tar.gz  bin/kvtool, the README and the user guide
#                                             (docs/: Markdown, HTML and pictures)
# The version is the CMake project version (CMakeLists.txt).
#
# It builds what it needs in Release trees of its own (build/release-win64 and
# build/release-linux); existing trees can be given instead, and are brought up
# to date, not configured again:
#   KV_WIN_BUILD=build/win64 KV_LINUX_BUILD=build/native bash scripts/package.sh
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

for tool in zip /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import markdown' 2>/dev/null ||
  { echo "package: python3-markdown is missing (bash scripts/install-deps.sh)" >&2; exit 1; }

# configure DIR once as a Release tree (an existing tree keeps its settings)
configure() {  # configure DIR CMAKE-ARGS...
  local dir=$1; shift
  [ -f "$dir/CMakeCache.txt" ] && return 0
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF "$@" >/dev/null
}

win_programs=(kv1med.exe KVMedLoader.exe modelview.exe KV1ZazEda.exe HXGUI.exe kvtool.exe)

echo "==== package: Windows programs ($win_build)"
configure "$win_build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build "$win_build" -j "$jobs" --target kv1med KVMedLoader modelview KV1ZazEda HXGUI kvtool pack kv1med_standin

echo "==== package: kvtool for Linux ($linux_build)"
configure "$linux_build"
cmake --build "$linux_build" -j "$jobs" --target kvtool
kvtool="$linux_build/tools/kvtool/kvtool"

# bin/kvtool must run on any Linux with the C and C++ runtime alone
allowed='^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2)$'
needed=$(readelf -d "$kvtool" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in $needed; do
  if ! [[ "$lib" =~ $allowed ]]; then
    echo "package: $kvtool needs $lib, beyond the C and C++ runtime" >&2
    exit 1
  fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# ---- the user guide as HTML, its pictures beside it
guide="$stage/guide"
mkdir -p "$guide/images"
/usr/bin/python3 scripts/render_guide.py docs/user-guide.md "$guide/user-guide.html" "Korvane toolkit $version: user guide"
cp docs/images/*.png "$guide/images/"

# ---- Windows
win_name="korvane-toolkit-$version-windows-x64"
win_top="$stage/$win_name"
mkdir -p "$win_top"
# the programs without their symbols, also where the demo folder takes them from
bin="$stage/bin"
mkdir -p "$bin"
for p in "${win_programs[@]}" pack.exe KV1MED.DLL; do cp "$win_build/bin/$p" "$bin/"; done
x86_64-w64-mingw32-strip "$bin"/*.exe "$bin"/*.DLL
for p in "${win_programs[@]}"; do cp "$bin/$p" "$win_top/"; done
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' docs/windows-readme.txt > "$win_top/README.txt"
cp -r "$guide" "$win_top/guide"
"$kvtool" demo-data "$win_top/demo" --stand-ins "$bin" >/dev/null

# ---- Linux
linux_name="korvane-toolkit-$version-linux-x64"
linux_top="$stage/$linux_name"
mkdir -p "$linux_top/bin"
cp "$kvtool" "$linux_top/bin/kvtool"
strip "$linux_top/bin/kvtool" 2>/dev/null || true
# the guide where the README's link finds it: docs/user-guide.md, and its HTML beside it
cp README.md "$linux_top/README.md"
cp -r "$guide" "$linux_top/docs"
cp docs/user-guide.md "$linux_top/docs/"

mkdir -p "$dist"
dist_abs="$(cd "$dist" && pwd)"
win_zip="$dist_abs/$win_name.zip"
linux_tar="$dist_abs/$linux_name.tar.gz"
rm -f "$win_zip" "$linux_tar"
(cd "$stage" && zip -q -r -X "$win_zip.part" "$win_name" && mv "$win_zip.part" "$win_zip")
tar -C "$stage" --owner=0 --group=0 --numeric-owner -czf "$linux_tar.part" "$linux_name" && mv "$linux_tar.part" "$linux_tar"

echo "package: $dist/$win_name.zip ($(du -h "$win_zip" | cut -f1))"
echo "package: $dist/$linux_name.tar.gz ($(du -h "$linux_tar" | cut -f1))"
