#!/usr/bin/env bash
# Installs what the aarch64 cross build and its tests under qemu-user need: the arm64
# architecture in dpkg, Debian's cross toolchain, qemu-user, and the :arm64 libraries of
# every package the build links. Only `make arm64` runs it; does nothing when all are there.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Host tools: the cross compiler and the emulator. qemu-user-static runs the aarch64 programs
# through the multiarch loader and libraries below (libc6 and libstdc++6 :arm64).
host=(g++-aarch64-linux-gnu qemu-user-static)
# Target libraries. The header-only ones (GLM, nlohmann-json, CLI11) are Arch: all and
# serve both architectures from one install.
target=(
  libc6 libstdc++6 libgl1-mesa-dri
  libbullet-dev librecast-dev libsdl2-dev libimgui-dev libopenal-dev
  libsqlite3-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libgl-dev
)
missing=()
for p in "${host[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
for p in "${target[@]}"; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q "install ok installed" || missing+=("$p:arm64")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "setup-arm64: adding the arm64 architecture to dpkg"
  $sudo dpkg --add-architecture arm64
fi
echo "setup-arm64: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
