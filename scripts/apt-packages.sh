#!/usr/bin/env bash
# Sourced by install-deps.sh and install-web-deps.sh: which Debian packages of a list are missing,
# and installing them (with sudo only when not root; the package lists are refreshed only when an
# install from the lists the machine has fails).

# Prints the packages among the arguments that are not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

# install_packages WHO PACKAGE...: WHO names the script in its message.
install_packages() {
  local who=$1
  shift
  echo "$who: installing $*"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "$@"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "$@"
  fi
}
