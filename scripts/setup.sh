#!/usr/bin/env bash
# Installs the Debian packages the build, tests and tools need; does nothing when all are there.
#   scripts/setup.sh            the build and the tests
#   scripts/setup.sh package    also what `make package` needs: dpkg-shlibdeps (dpkg-dev),
#                               lintian and appstreamcli (appstream)
set -euo pipefail
packages=(
  cmake ninja-build g++ clang pkg-config make
  libbullet-dev librecast-dev libsdl2-dev libimgui-dev libopenal-dev libglm-dev
  nlohmann-json3-dev libsqlite3-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xdotool libgl1-mesa-dri libgl-dev fonts-dejavu-core
)
if [ "${1:-}" = "package" ]; then
  packages+=(dpkg-dev lintian appstream)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
