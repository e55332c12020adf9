#!/usr/bin/env bash
# The installed program under Xvfb, as a user does it: searches "Tarte Tatin", chooses a 4000 x 3000
# camera photo through the menu "Photos" and its file dialog, then checks that the photo was copied
# into the user's own folder under the expected name and that the card shows it whole: its left and
# right edges at the card's edges, under the white band.
set -euo pipefail
source=${CUIVRELLE_SOURCE_DIR:?}
build=${CUIVRELLE_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
# The installed folder is not the user's: nothing may be written there.
chmod -R a-w "$work/root/usr/share/cuivrelle"

# A camera photo: green bands at its left and right edges, blue ones at the top and bottom, a tart in
# the middle.
photo="$work/camera/IMG_0001.JPG"
mkdir -p "$work/camera"
convert -size 4000x3000 xc:'#C2410C' \
  -fill '#166534' -draw "rectangle 0,0 150,2999" -draw "rectangle 3849,0 3999,2999" \
  -fill '#1E3A8A' -draw "rectangle 0,0 3999,150" -draw "rectangle 0,2849 3999,2999" \
  -fill '#FDE68A' -draw "circle 2000,1500 2000,600" "$photo"

APPDATA="$work/appdata" CUIVRELLE_BINARY="$work/root/usr/bin/cuivrelle" \
  bash "$source/scripts/screenshot" "$work/shot.png" "Tarte Tatin" \
  click:146,10 click:250,108 "type:$photo" Return >/dev/null 2>&1 || fail "screenshot"

own="$work/appdata/Orvaleine/Cuivrelle/images_recettes"
[ -f "$own/tarte_tatin.jpg" ] || fail "no tarte_tatin.jpg in the user's folder: $(ls -A "$own" 2>&1)"
cmp -s "$own/tarte_tatin.jpg" "$photo" || fail "the copied photo differs from the chosen one"
[ -f "$own/README_PHOTOS.txt" ] || fail "the note was not copied into the user's folder"
[ -z "$(find "$work/root/usr/share/cuivrelle/images_recettes" -name 'tarte_tatin*')" ] || fail "written into the installed folder"

pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
near() {  # near HEX1 HEX2: every channel within 40
  local a=$1 b=$2 i
  for i in 0 2 4; do
    local d=$(( 16#${a:$i:2} - 16#${b:$i:2} ))
    [ ${d#-} -le 40 ] || return 1
  done
}
# The card's white band, then the photo under it: its green edges at the card's left and right
# edges, the tart in the middle, and no background around it.
[ "$(pixel 500 180)" = "FFFFFF" ] || fail "no white band: $(pixel 500 180)"
left=$(pixel 484 600); right=$(pixel 1410 600); middle=$(pixel 948 580)
near "$left" 166534 || fail "the photo's left edge is not at the card's edge: $left"
near "$right" 166534 || fail "the photo's right edge is not at the card's edge: $right"
near "$middle" FDE68A || fail "the tart is not in the middle: $middle"
echo "choose photo: ok"
