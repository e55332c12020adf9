#!/usr/bin/env bash
# The real window under Xvfb: types a query as a user would, then checks the screenshot's colours
# where the theme puts them (window background, selected result line, the active tab).
set -euo pipefail
source=${CUIVRELLE_SOURCE_DIR:?}
build=${CUIVRELLE_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

APPDATA="$work/appdata" CUIVRELLE_BINARY="$build/bin/cuivrelle" \
  bash "$source/scripts/screenshot" "$work/shot.png" "pain d'epices" >/dev/null 2>&1 || fail "screenshot"
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
# Window background, right of the header's text.
[ "$(pixel 1400 60)" = "0B1220" ] || fail "window background is $(pixel 1400 60)"
# The search panel's background.
[ "$(pixel 20 300)" = "111827" ] || fail "panel background is $(pixel 20 300)"
# The first result line, selected: amber.
found=0
for y in $(seq 600 4 700); do
  if [ "$(pixel 60 "$y")" = "F59E0B" ]; then found=1; break; fi
done
[ "$found" = 1 ] || fail "no selected result line"
# The first tab is the shown one: amber too, right of the search panel.
found=0
for x in $(seq 300 8 800); do
  if [ "$(pixel "$x" 112)" = "F59E0B" ]; then found=1; break; fi
done
[ "$found" = 1 ] || fail "no selected tab"
# The store was created under the given APPDATA.
[ -f "$work/appdata/Orvaleine/Cuivrelle/recettes.sqlite" ] || fail "no store"
# Ctrl+E from the search field, where the field's own editing keys would take it, opens the save
# dialog, in French.
APPDATA="$work/appdata" CUIVRELLE_BINARY="$build/bin/cuivrelle" \
  bash "$source/scripts/screenshot" "$work/save.png" "maroc" ctrl+e "window:Enregistrer sous" >/dev/null 2>&1 ||
  fail "Ctrl+E in the search field opened no French save dialog"
echo "real window: ok"
