#!/usr/bin/env bash
# Installs the Debian packages the build, the embedded database and the tests need,
# only those missing. Root runs apt-get directly; anyone else goes through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxlsxwriter-dev libgsf-1-dev libpq-dev postgresql postgresql-contrib pgbouncer
  xvfb openbox x11-utils xdotool imagemagick poppler-utils python3-openpyxl python3-xlrd socat
  fonts-dejavu-core locales
  dpkg-dev file
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The demo host and the station program run in Brazilian Portuguese, as a
# plant PC does.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  echo "Generating the locale pt_BR.UTF-8"
  grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo 'pt_BR.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
fi
