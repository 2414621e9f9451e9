#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to re-run:
# apt-get update runs once, and only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang libclang-rt-dev
  googletest libgtest-dev
  mingw-w64 wine wine64 xvfb xauth imagemagick xdotool
  python3 libjpeg-turbo-progs libjpeg62-turbo-dev libstb-dev libbenchmark-dev
  python3-markdown python3-jsonschema zip unzip libdeflate-dev
  libcli11-dev man-db groff-base
  chromium python3-websocket
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
