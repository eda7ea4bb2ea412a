#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (as root, or through sudo).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libbullet-dev libpugixml-dev nlohmann-json3-dev
          libglm-dev libfmt-dev libcli11-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          clang-14 libclang-rt-14-dev libsdl2-dev libepoxy-dev libimgui-dev fonts-dejavu-core xvfb
          xauth libgl1-mesa-dri)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
