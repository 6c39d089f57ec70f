#!/usr/bin/env bash
# Installs the Debian packages Karvel needs, and nothing when they are all present.
# Usage: scripts/bootstrap.sh [--test | --bench]   (--test adds what the tests and benchmarks
# need; --bench adds to that f3d, the viewer the frame rates are compared with)
set -euo pipefail

build_packages=(build-essential cmake pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev
  libexpat1-dev libfreetype-dev libfontconfig-dev fonts-liberation libimgui-dev libstb-dev libpng-dev
  libjpeg62-turbo-dev libtinygltf-dev nlohmann-json3-dev help2man libdraco-dev libmeshoptimizer-dev
  libdbus-1-dev)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick clang
  libclang-rt-14-dev assimp-testmodels
  python3 libtinyobjloader-dev time gltfpack
  desktop-file-utils appstream shared-mime-info dpkg-dev lintian)
bench_packages=(f3d)

wanted=("${build_packages[@]}")
if [ "${1:-}" = "--test" ] || [ "${1:-}" = "--bench" ]; then
  wanted+=("${test_packages[@]}")
fi
if [ "${1:-}" = "--bench" ]; then
  wanted+=("${bench_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
