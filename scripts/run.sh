#!/usr/bin/env bash
# Installs what is missing, builds the program alone, installs it into its own folder
# (~/Malvoran/, or $MALVORAN_HOME) and starts it from there. The register, the width files
# and Ayarlar.ini live in that folder, so build/ can be deleted freely.
set -euo pipefail
home=$(realpath -m "${MALVORAN_HOME:-$HOME/Malvoran}")
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_TARGETS=malvoran scripts/build.sh
build=${BUILD_DIR:-build}
cmake --install "$build" --prefix "$home" >/dev/null

# Earlier the program ran from the build folder and kept its register there: carry it over
# once, into a folder that has none yet (nothing is moved or overwritten).
if [ -f "$build/Malvoran.mdb" ] && [ ! -e "$home/Malvoran.mdb" ]; then
  echo "Copying the register from $build/ into $home/ (the files in $build/ stay as they are)." >&2
  for f in "$build"/Malvoran.mdb "$build"/*_sutun_genislikleri.txt "$build"/Ayarlar.ini "$build"/yedek_hata.txt; do
    if [ -f "$f" ] && [ ! -e "$home/$(basename "$f")" ]; then cp -p "$f" "$home/"; fi
  done
fi

cd "$home"
exec "$home/malvoran"
