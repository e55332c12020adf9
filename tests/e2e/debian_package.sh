#!/usr/bin/env bash
# Builds the Debian package, lists it, and validates the desktop entry and the metainfo.
set -euo pipefail
build=${CUIVRELLE_BINARY_DIR:?}
source=${CUIVRELLE_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$source/packaging/fr.orvaleine.Cuivrelle.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$source/packaging/fr.orvaleine.Cuivrelle.metainfo.xml" \
  || appstreamcli validate --no-net "$source/packaging/fr.orvaleine.Cuivrelle.metainfo.xml" || fail "metainfo"

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$(ls "$work"/cuivrelle_*_"$arch".deb)
[ -f "$deb" ] || fail "no cuivrelle_<version>_$arch.deb"
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/cuivrelle ./usr/share/applications/fr.orvaleine.Cuivrelle.desktop \
  ./usr/share/metainfo/fr.orvaleine.Cuivrelle.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/fr.orvaleine.Cuivrelle.png \
  ./usr/share/icons/hicolor/scalable/apps/fr.orvaleine.Cuivrelle.svg \
  ./usr/share/cuivrelle/images_recettes/plat_representatif.png \
  ./usr/share/cuivrelle/images_recettes/README_PHOTOS.txt; do
  echo "$contents" | grep -q " $f\$" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libsqlite3 libicu fonts-dejavu-core fonts-noto-color-emoji; do
  echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done
echo "debian package: ok ($(basename "$deb"))"
