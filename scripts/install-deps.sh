#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need,
# only when one of them is missing. fonts-wine brings a Tahoma made to Tahoma's metrics,
# the face the windows are laid out for; qt6-translations-l10n turns Qt's own texts Turkish.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config qt6-base-dev libsqlcipher-dev sqlcipher
          libxlsxwriter-dev libsodium-dev python3-openpyxl xvfb xauth
          libqrencode-dev zbar-tools libfontconfig-dev
          libbenchmark-dev fonts-dejavu-core fonts-wine qt6-translations-l10n)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
