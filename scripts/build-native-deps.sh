#!/usr/bin/env bash
# Builds Bullet and Recast/Detour as static libraries for the desktop from Debian's source packages,
# the versions of the installed libbullet-dev and librecast-dev with Debian's patches, compiled
# with the options and flags Debian's own build uses (debian/rules: single precision, -O2, the
# hardening flags of dpkg-buildflags, no -ffast-math, no -march), so that the game computes
# bit for bit what it computes with the shared libraries. Linked into the executable, they cost a
# start nothing of the dynamic loader's work.
#
# Everything lands in a cache outside the clone, keyed by the compiler and each package's version:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/rollbridge/native/<gcc|clang>-<v>/<package>-<version>/{include,lib}
# A finished entry is never rebuilt while its recipe stays the same; a half-built one is never used.
#
# Prints the folders as CMake cache settings on standard output (for `cmake -C`); fails, saying
# why, when the sources cannot be fetched or built.
#   scripts/build-native-deps.sh --or-shared FILE   (the Makefile's configure step)
# writes those settings to FILE, or, when the build fails, settings that keep Debian's shared
# libraries and one line saying so: a machine without Debian's archive still builds the game.
set -euo pipefail
if [ "${1:-}" = "--or-shared" ]; then
  out="$2"
  mkdir -p "$(dirname "$out")"
  if bash "$0" >"$out.new" 2>"$out.log"; then
    cat "$out.log" >&2
    mv "$out.new" "$out"
  else
    echo "build-native-deps: $(grep -v ': building ' "$out.log" | tail -n 1 | sed 's/^build-native-deps: //'); linking Debian's shared Bullet and Recast/Detour instead (a slower start; $out.log)" >&2
    printf 'set(ROLLBRIDGE_NATIVE_%s "" CACHE PATH "" FORCE)\n' BULLET RECAST >"$out"
    rm -f "$out.new"
  fi
  exit 0
fi
who=build-native-deps
source "$(dirname "$0")/debian-source.sh"

for tool in dpkg-buildflags dpkg-source; do
  command -v "$tool" >/dev/null ||
    { echo "$who: $tool is not installed (dpkg-dev; run scripts/install-deps.sh)" >&2; exit 1; }
done

# The compiler CMake will pick for the game, so that the libraries match it.
cxx="${CXX:-c++}"
if "$cxx" -dM -E -x c++ /dev/null 2>/dev/null | grep -q __clang__; then
  compiler="clang-$("$cxx" -dumpversion)"
else
  compiler="gcc-$("$cxx" -dumpfullversion 2>/dev/null || "$cxx" -dumpversion)"
fi
deps_root="$cache_root/native/$compiler-$(uname -m)"
deps_cmake=(cmake)
deps_kind="as a static library"
deps_exact=1
deps_lock

# Debian's flags (both packages build with hardening=+all; debhelper hands CPPFLAGS to CMake with
# the compile flags). The source path that -ffile-prefix-map names is left out: it only shortens
# file names in the debug information.
debian_flags() {  # debian_flags CFLAGS|CXXFLAGS
  echo "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | sed -E 's/ ?-ffile-prefix-map=[^ ]*//') $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
}
CFLAGS="$(debian_flags CFLAGS)"
CXXFLAGS="$(debian_flags CXXFLAGS)"
export CFLAGS CXXFLAGS

bullet_version="$(source_version libbullet-dev)"
recast_version="$(source_version librecast-dev)"

# As debian/rules' float32 build (RelWithDebInfo, single precision), without the extras, demos and
# Bullet 3 (separate libraries the engine does not link; none of their options reaches the others).
bullet="$(build_cmake bullet bullet "$bullet_version" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF)"
# debian/rules names no build type (debhelper's None: the flags alone, asserts kept) and adds
# -fcommon to the C flags.
recast="$(CFLAGS="$CFLAGS -fcommon" build_cmake recast recastnavigation "$recast_version" \
  -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_LIBDIR=lib \
  -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF)"

cat <<EOF
set(ROLLBRIDGE_NATIVE_BULLET "$bullet" CACHE PATH "" FORCE)
set(ROLLBRIDGE_NATIVE_RECAST "$recast" CACHE PATH "" FORCE)
EOF
