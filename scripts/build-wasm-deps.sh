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
# npm and the caches live under the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/rollbridge"
em_version="$(emcc -dumpversion 2>/dev/null || true)"
if [ -z "$em_version" ]; then
  echo "build-wasm-deps: emcc is not installed (run scripts/install-web-deps.sh)" >&2
  exit 1
fi
wasm_root="$cache_root/wasm/emscripten-$em_version"
mkdir -p "$wasm_root"
jobs="${JOBS:-2}"

source_version() {  # the Debian source version behind an installed binary package
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
    { echo "build-wasm-deps: $1 is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
}

# apt-get source needs deb-src entries. They are derived from the machine's own apt sources into a
# private apt configuration used only here, so the system's sources and lists stay as they are.
# A second configuration names the same archives' unstable suite: the fallback for a source whose
# files the machine's archive does not serve.
apt_root="$cache_root/apt"
apt_opts() {  # apt_opts <configuration name>
  echo -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_root/$1/sources.list.d" \
    -o "Dir::State::Lists=$apt_root/$1/lists" -o "Dir::Cache=$apt_root/$1/cache" -o Debug::NoLocking=1 \
    -o "APT::Sandbox::User=$(id -un)"
}
prepare_apt() {  # prepare_apt <configuration name> [suite that replaces the machine's suites]
  local name="$1" suite="${2:-}" dir="$apt_root/$1" n=0 f
  [ -f "$dir/.updated-$$" ] && return
  rm -rf "$dir/sources.list.d"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    if [ -n "$suite" ]; then
      sed -nE "s/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+[^[:space:]]+[[:space:]]+(.*)$/deb-src \1\2 $suite \3/p" "$f" |
        grep -v -- '-security' >"$dir/sources.list.d/$n.list" || true
    else
      sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$dir/sources.list.d/$n.list"
    fi
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    if [ -n "$suite" ]; then
      # One stanza per archive; the security archive has no unstable suite.
      awk -v suite="$suite" 'BEGIN { RS = ""; ORS = "\n\n" } !/-security/ {
          sub(/Types:[^\n]*/, "Types: deb-src"); sub(/Suites:[^\n]*/, "Suites: " suite); print }' \
        "$f" >"$dir/sources.list.d/$n.sources"
    else
      sed -E 's/^Types:.*$/Types: deb-src/' "$f" >"$dir/sources.list.d/$n.sources"
    fi
  done
  rm -f "$dir"/.updated-*
  # shellcheck disable=SC2046
  apt-get $(apt_opts "$name") -qq update
  touch "$dir/.updated-$$"
}

# fetch_source <source package> <version> <folder>: prints "<unpacked folder> <version built>".
fetch_source() {
  local package="$1" version="$2" folder="$3"
  mkdir -p "$folder"
  prepare_apt machine
  # shellcheck disable=SC2046
  if (cd "$folder" && apt-get $(apt_opts machine) -qq source --only-source "$package=$version" >/dev/null 2>"$folder/fetch.log"); then
    echo "$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1) $version"
    return
  fi
  prepare_apt unstable unstable
  local newer
  # shellcheck disable=SC2046
  newer="$(apt-cache $(apt_opts unstable) showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
  echo "build-wasm-deps: Debian's $package $version source cannot be fetched ($(grep -m1 -o '[0-9]\{3\} [A-Za-z ]*' "$folder/fetch.log" || echo 'see the log')); building ${newer:-nothing} from the unstable suite instead" >&2
  [ -n "$newer" ] || exit 1
  rm -rf "$folder" && mkdir -p "$folder"
  # The archive may serve the tarballs without the .dsc, so they are unpacked as dpkg-source would.
  # shellcheck disable=SC2046
  (cd "$folder" && apt-get $(apt_opts unstable) -qq source --download-only --only-source "$package=$newer" >/dev/null 2>&1) || true
  local orig debian
  orig="$(find "$folder" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)"
  debian="$(find "$folder" -maxdepth 1 -name "${package}_*.debian.tar.*" | head -n 1)"
  if [ -z "$orig" ] || [ -z "$debian" ]; then
    echo "build-wasm-deps: no source of $package can be fetched" >&2
    exit 1
  fi
  mkdir -p "$folder/unpacked"
  tar -xf "$orig" -C "$folder/unpacked" --strip-components=1
  tar -xf "$debian" -C "$folder/unpacked"
  if [ -f "$folder/unpacked/debian/patches/series" ]; then
    local p
    grep -vE '^[[:space:]]*(#|$)' "$folder/unpacked/debian/patches/series" | while read -r p _; do
      patch -d "$folder/unpacked" -p1 -s -f <"$folder/unpacked/debian/patches/$p" >&2
    done
  fi
  echo "$folder/unpacked $newer"
}

# build_cmake <name> <source package> <version> <cmake options...>
build_cmake() {
  local name="$1" package="$2" version="$3"
  shift 3
  local dest="$wasm_root/$name-$version"
  [ -f "$dest/.complete" ] && { echo "$dest"; return; }
  echo "build-wasm-deps: building $name $version for wasm (once; cached in $dest)" >&2
  local work fetched src built
  work="$(mktemp -d "$wasm_root/.build-$name-XXXXXX")"
  fetched="$(fetch_source "$package" "$version" "$work/src")"
  src="${fetched% *}"
  built="${fetched##* }"
  if [ "$built" != "$version" ]; then
    # Cached under the version it really is; the next run finds it through the link.
    local real="$wasm_root/$name-$built"
    if [ -f "$real/.complete" ]; then
      ln -sfn "$real" "$dest"
      rm -rf "$work"
      echo "$real"
      return
    fi
    dest="$real"
  fi
  emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$work/install" "$@" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$dest"
  mv "$work/install" "$dest"
  touch "$dest/.complete"
  [ "$built" != "$version" ] && ln -sfn "$dest" "$wasm_root/$name-$version"
  rm -rf "$work"
  echo "$dest"
}

# Two builds of one cache (two clones at once) must not meet half-way.
exec 9>"$wasm_root/.lock"
flock 9
# Under the lock, a work folder is what a killed or failed build left.
rm -rf "$wasm_root"/.build-*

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
