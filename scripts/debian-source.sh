#!/usr/bin/env bash
# Sourced by build-native-deps.sh and build-wasm-deps.sh: fetching a Debian source package of the
# version the machine has installed, and building it with CMake into a cache entry of its own.
#
# The sourcing script sets, before calling anything here:
#   who          the name its messages start with
#   deps_root    the cache folder its entries live in (keyed by its compiler)
#   deps_cmake   the command that configures (an array: (cmake) or (emcmake cmake))
#   deps_kind    what it builds, for its messages ("for wasm")
# and calls deps_lock once before building.
#
# A finished entry is never rebuilt (one that must equal the installed package's build: while its
# recipe stays the same); a half-built one (a killed build) is never used; two builds of one cache
# (two clones at once) wait for each other.

# npm and the caches live under the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/rollbridge"
jobs="${JOBS:-2}"

deps_lock() {
  mkdir -p "$deps_root"
  exec 9>"$deps_root/.lock"
  flock 9
  # Under the lock, a work folder is what a killed or failed build left.
  rm -rf "$deps_root"/.build-*
}

source_version() {  # the Debian source version behind an installed binary package
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null ||
    { echo "$who: $1 is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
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
  apt-get $(apt_opts "$name") -qq update 2>"$dir/update.log" || true
  cat "$dir/update.log" >&2
  touch "$dir/.updated-$$"
}

# fetch_source <source package> <version> <folder> [exact]: prints "<unpacked folder> <version built>".
# Without "exact", a version the archive does not serve is replaced by the unstable suite's newest.
fetch_source() {
  local package="$1" version="$2" folder="$3" exact="${4:-}"
  mkdir -p "$folder" "$apt_root"
  # The private apt lists are shared by every cache (wasm and native); one updater at a time.
  exec 8>"$apt_root/.lock"
  flock 8
  prepare_apt machine
  # shellcheck disable=SC2046
  if (cd "$folder" && apt-get $(apt_opts machine) -qq source --only-source "$package=$version" >/dev/null 2>"$folder/fetch.log"); then
    echo "$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1) $version"
    return
  fi
  local why
  # No source lists at all: the archive could not be reached, which the update said.
  why="$(grep -m1 -o '[0-9]\{3\} [A-Za-z ]*' "$folder/fetch.log" ||
    sed -n 's/^W: Failed to fetch \([^ ]*\) *\(.*\)$/the archive cannot be reached: \2/p' "$apt_root/machine/update.log" 2>/dev/null | head -n 1 | grep . ||
    grep -m1 '^E: ' "$folder/fetch.log" || echo 'see the log')"
  if [ -n "$exact" ]; then
    echo "$who: Debian's $package $version source cannot be fetched ($why)" >&2
    exit 1
  fi
  prepare_apt unstable unstable
  local newer
  # shellcheck disable=SC2046
  newer="$(apt-cache $(apt_opts unstable) showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
  echo "$who: Debian's $package $version source cannot be fetched ($why); building ${newer:-nothing} from the unstable suite instead" >&2
  [ -n "$newer" ] || exit 1
  rm -rf "$folder" && mkdir -p "$folder"
  # The archive may serve the tarballs without the .dsc, so they are unpacked as dpkg-source would.
  # shellcheck disable=SC2046
  (cd "$folder" && apt-get $(apt_opts unstable) -qq source --download-only --only-source "$package=$newer" >/dev/null 2>&1) || true
  local orig debian
  orig="$(find "$folder" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -n 1)"
  debian="$(find "$folder" -maxdepth 1 -name "${package}_*.debian.tar.*" | head -n 1)"
  if [ -z "$orig" ] || [ -z "$debian" ]; then
    echo "$who: no source of $package can be fetched" >&2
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

# build_cmake <name> <source package> <version> <cmake options...>: prints the entry's folder.
# The compiler flags come from the environment (CFLAGS, CXXFLAGS), as CMake reads them.
# With deps_exact set the entry must compute what the installed package computes: only the version
# asked for is built, and the entry records its recipe (options and flags), so that a changed
# recipe builds it again.
build_cmake() {
  local name="$1" package="$2" version="$3"
  shift 3
  local dest="$deps_root/$name-$version" recipe=""
  [ -n "${deps_exact:-}" ] && recipe="$* CFLAGS=${CFLAGS:-} CXXFLAGS=${CXXFLAGS:-}"
  if [ -f "$dest/.complete" ] && [ "$(cat "$dest/.complete")" = "$recipe" ]; then
    echo "$dest"
    return
  fi
  echo "$who: building $name $version $deps_kind (once; cached in $dest)" >&2
  local work fetched src built
  work="$(mktemp -d "$deps_root/.build-$name-XXXXXX")"
  fetched="$(fetch_source "$package" "$version" "$work/src" "${deps_exact:-}")" || exit 1
  src="${fetched% *}"
  built="${fetched##* }"
  if [ "$built" != "$version" ]; then
    # Cached under the version it really is; the next run finds it through the link.
    local real="$deps_root/$name-$built"
    if [ -f "$real/.complete" ]; then
      ln -sfn "$real" "$dest"
      rm -rf "$work"
      echo "$real"
      return
    fi
    dest="$real"
  fi
  "${deps_cmake[@]}" -S "$src" -B "$work/build" -G Ninja -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$work/install" "$@" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$dest"
  mv "$work/install" "$dest"
  printf '%s' "$recipe" >"$dest/.complete"
  [ "$built" != "$version" ] && ln -sfn "$dest" "$deps_root/$name-$version"
  rm -rf "$work"
  echo "$dest"
}
