#!/usr/bin/env bash
# Builds Bullet and Recast/Detour for WebAssembly from Debian's source packages, the same versions
# as the desktop's libbullet-dev and librecast-dev, and stages the header-only libraries (GLM, stb,
# nlohmann/json) from their Debian packages, so that the wasm include path never holds the host's
# /usr/include.
#
# Everything lands in a cache outside the clone, keyed by Emscripten's and each package's version:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/rollbridge/wasm/emscripten-<v>/<package>-<version>/{include,lib}
# so that a fresh clone (CI's) reuses what an earlier build made. A finished entry is never
# rebuilt; a half-built one (a killed build) is never used.
#
# Prints the folders as CMake cache settings on standard output (for `cmake -C`).
set -euo pipefail
who=build-wasm-deps
source "$(dirname "$0")/debian-source.sh"

em_version="$(emcc -dumpversion 2>/dev/null || true)"
if [ -z "$em_version" ]; then
  echo "build-wasm-deps: emcc is not installed (run scripts/install-web-deps.sh)" >&2
  exit 1
fi
wasm_root="$cache_root/wasm/emscripten-$em_version"
deps_root="$wasm_root"
deps_cmake=(emcmake cmake -DCMAKE_BUILD_TYPE=Release)
deps_kind="for wasm"
deps_lock

bullet_version="$(source_version libbullet-dev)"
recast_version="$(source_version librecast-dev)"

# Single precision, as Debian's libbullet-dev; only the parts the engine links.
bullet="$(build_cmake bullet bullet "$bullet_version" \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF)"
recast="$(build_cmake recast recastnavigation "$recast_version" \
  -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF)"

# Header-only libraries: copies of the Debian packages' headers, keyed by their versions.
headers="$wasm_root/headers-glm$(dpkg-query -W -f='${Version}' libglm-dev)-stb$(dpkg-query -W -f='${Version}' libstb-dev)-json$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
if [ ! -f "$headers/.complete" ]; then
  rm -rf "$headers"
  mkdir -p "$headers/include/stb"
  cp -r /usr/include/glm "$headers/include/"
  cp -r /usr/include/nlohmann "$headers/include/"
  cp /usr/include/stb/*.h "$headers/include/stb/"
  touch "$headers/.complete"
fi

cat <<EOF
set(ROLLBRIDGE_WASM_BULLET "$bullet" CACHE PATH "")
set(ROLLBRIDGE_WASM_RECAST "$recast" CACHE PATH "")
set(ROLLBRIDGE_WASM_HEADERS "$headers/include" CACHE PATH "")
EOF
