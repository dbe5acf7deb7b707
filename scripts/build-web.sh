#!/usr/bin/env bash
# Builds the browser version into build/web (a static site) with Emscripten:
#   scripts/build-web.sh [--if-possible] <the desktop build's content folder> [jobs]
# With --if-possible (make test) a machine that cannot install Emscripten or Chromium gets no
# browser build but build/web-unavailable.txt, saying why, and the web tests report themselves
# skipped with that reason; a build that fails still fails.
# Installs what is missing (scripts/install-web-deps.sh), builds Bullet and Recast/Detour for wasm
# once into the cache outside the clone (scripts/build-wasm-deps.sh), then configures and builds
# web/ in build/web-cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
if_possible=
if [ "${1:-}" = "--if-possible" ]; then
  if_possible=1
  shift
fi
content="$(realpath "$1")"
jobs="${2:-2}"

mkdir -p build
rm -f build/web-unavailable.txt
if ! bash scripts/install-web-deps.sh 2>build/web-deps.log; then
  cat build/web-deps.log >&2
  [ -n "$if_possible" ] || exit 1
  echo "the browser's tools cannot be installed here: $(grep -E '^E: |npm (ERR|error)' build/web-deps.log | head -n 1 || tail -n 1 build/web-deps.log)" >build/web-unavailable.txt
  echo "build-web: no browser build: $(cat build/web-unavailable.txt)" >&2
  exit 0
fi
export "$(bash scripts/install-web-deps.sh --env)"
if deps="$(JOBS="$jobs" bash scripts/build-wasm-deps.sh 2>build/web-deps.log)"; then
  cat build/web-deps.log >&2
else
  cat build/web-deps.log >&2
  [ -n "$if_possible" ] || exit 1
  echo "Bullet or Recast/Detour cannot be built for wasm here: $(grep -v '^build-wasm-deps: building' build/web-deps.log | tail -n 1)" >build/web-unavailable.txt
  echo "build-web: no browser build: $(cat build/web-unavailable.txt)" >&2
  exit 0
fi

# Which Recast/Detour this build links: the cache entry it really is (a link names the version
# asked for when another had to be built; docs/web.md).
recast_dir="$(printf '%s\n' "$deps" | sed -n 's/^set(ROLLBRIDGE_WASM_RECAST "\(.*\)" CACHE.*/\1/p')"
[ -n "$recast_dir" ] && echo "build-web: Recast/Detour $(basename "$(readlink -f "$recast_dir")" | sed 's/^recast-//') for wasm" >&2

mkdir -p build/web-cmake build/web
# A new cache (another Emscripten, another package version) configures again.
deps="$deps
# content: $content"
if ! printf '%s\n' "$deps" | cmp -s - build/web-cmake/wasm-deps.cmake; then
  printf '%s\n' "$deps" >build/web-cmake/wasm-deps.cmake
  rm -f build/web-cmake/CMakeCache.txt
fi
if [ ! -f build/web-cmake/CMakeCache.txt ]; then
  emcmake cmake -S web -B build/web-cmake -G Ninja -C build/web-cmake/wasm-deps.cmake \
    -DROLLBRIDGE_HOST_CONTENT="$content" -DROLLBRIDGE_SITE_DIR="$PWD/build/web" >/dev/null
fi
cmake --build build/web-cmake -j "$jobs"
