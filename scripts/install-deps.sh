#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when they are missing.
# Idempotent and non-interactive; run as root or with sudo available.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-private-dev libgl-dev libxcb1-dev
  libxerces-c-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev libboost-locale-dev
  libsqlite3-dev
  libssl-dev
  fonts-dejavu-core locales
  xvfb xauth openbox xfwm4 dbus-daemon libxcb-xtest0-dev
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-formatting tests run under a locale with a decimal comma as well.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  # Without it those tests skip, so a failure here stops nothing.
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen || true
  "${sudo_cmd[@]}" locale-gen >/dev/null || true
fi
