#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run.
# Does nothing when everything is already there; uses sudo only when not root.
set -euo pipefail
source "$(dirname "$0")/apt-packages.sh"

# dpkg-dev (apt-get source, dpkg-buildflags): Bullet and Recast/Detour are built from Debian's
# sources to be linked in statically (build-native-deps.sh).
packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  libglm-dev libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libopenal-dev
  libstb-dev nlohmann-json3-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0
)

mapfile -t missing < <(missing_packages "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  install_packages install-deps "${missing[@]}"
fi
