#!/usr/bin/env bash
# Builds the browser version into build/web (a static site) with Emscripten:
#   scripts/build-web.sh <the desktop build's content folder> [jobs]
# Installs what is missing (scripts/install-web-deps.sh), builds Bullet and Recast/Detour for wasm
# once into the cache outside the clone (scripts/build-wasm-deps.sh), then configures and builds
# web/ in build/web-cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
content="$(realpath "$1")"
jobs="${2:-2}"

bash scripts/install-web-deps.sh
export "$(bash scripts/install-web-deps.sh --env)"
deps="$(JOBS="$jobs" bash scripts/build-wasm-deps.sh)"

mkdir -p build/web-cmake build/web
# A new cache (another Emscripten, another package version) configures again.
if ! printf '%s\n' "$deps" | cmp -s - build/web-cmake/wasm-deps.cmake; then
  printf '%s\n' "$deps" >build/web-cmake/wasm-deps.cmake
  rm -f build/web-cmake/CMakeCache.txt
fi
if [ ! -f build/web-cmake/CMakeCache.txt ]; then
  emcmake cmake -S web -B build/web-cmake -G Ninja -C build/web-cmake/wasm-deps.cmake \
    -DROLLBRIDGE_HOST_CONTENT="$content" -DROLLBRIDGE_SITE_DIR="$PWD/build/web" >/dev/null
fi
cmake --build build/web-cmake -j "$jobs"
