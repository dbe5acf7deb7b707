#!/usr/bin/env bash
# Installs what the browser build and its tests need, beside the desktop's packages:
# Debian's Emscripten and Chromium, what emcc's JavaScript tools need from Node, the tools that
# unpack Debian source packages, and puppeteer-core from npm as web/package-lock.json pins it.
# Does nothing when everything is there; uses sudo only when not root.
#
# Prints the environment the web build needs (NODE_PATH) on standard output with --env.
set -euo pipefail
# npm and the caches live under the home folder, which a bare environment may not name.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
cd "$(dirname "$0")/.."
source scripts/apt-packages.sh

# emcc's optimizer runs under the machine's Node; when that Node is not Debian's own it does not
# look in the folder where Debian installs Node modules (acorn among them).
node_path=/usr/share/nodejs
if [ "${1:-}" = "--env" ]; then
  echo "NODE_PATH=${node_path}${NODE_PATH:+:$NODE_PATH}"
  exit 0
fi

packages=(
  emscripten node-acorn chromium dpkg-dev
  libglm-dev libstb-dev nlohmann-json3-dev fonts-dejavu-core
  cmake ninja-build gzip
)

mapfile -t missing < <(missing_packages "${packages[@]}")
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  install_packages install-web-deps "${missing[@]}"
fi

# puppeteer-core drives the system's Chromium; it downloads no browser of its own.
# The stamp is the lock file that was installed, so a changed lock installs again.
if ! cmp -s web/package-lock.json web/node_modules/.installed-lock.json 2>/dev/null; then
  echo "install-web-deps: npm ci in web/"
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json web/node_modules/.installed-lock.json
fi
