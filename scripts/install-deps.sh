#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need,
# only when one of them is missing. fonts-wine brings a Tahoma made to Tahoma's metrics,
# the face the windows are laid out for; qt6-translations-l10n turns Qt's own texts Turkish.
# The tests run under our users' regional settings (tr_TR.UTF-8) and try a second comma-decimal
# one (de_DE.UTF-8) and an English one (en_US.UTF-8): each is generated when missing.
set -euo pipefail
PACKAGES=(build-essential cmake pkg-config qt6-base-dev libsqlcipher-dev sqlcipher
          libxlsxwriter-dev libsodium-dev python3-openpyxl xvfb xauth
          libqrencode-dev zbar-tools libfontconfig-dev
          libbenchmark-dev fonts-dejavu-core fonts-wine qt6-translations-l10n locales)
LOCALES=(tr_TR de_DE en_US)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
for l in "${LOCALES[@]}"; do
  locale -a 2>/dev/null | grep -qix "$l.utf8" || $SUDO localedef -i "$l" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l.UTF-8"
done
