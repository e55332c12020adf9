#!/usr/bin/env bash
# Installs into a temporary DESTDIR, checks the tree, then starts the installed program on the
# offscreen platform with its own APPDATA and checks what it left in its store, and what the photo
# lookup finds from the installed folder.
set -euo pipefail
build=${CUIVRELLE_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
expected=(
  bin/cuivrelle
  share/cuivrelle/images_recettes/creme_patissiere.png
  share/cuivrelle/images_recettes/croissants_au_beurre.png
  share/cuivrelle/images_recettes/mille_feuille.png
  share/cuivrelle/images_recettes/pain_d_epices_traditionnel.png
  share/cuivrelle/images_recettes/poulet_basquaise.png
  share/cuivrelle/images_recettes/plat_representatif.png
  share/cuivrelle/images_recettes/README_PHOTOS.txt
  share/applications/fr.orvaleine.Cuivrelle.desktop
  share/metainfo/fr.orvaleine.Cuivrelle.metainfo.xml
  share/icons/hicolor/scalable/apps/fr.orvaleine.Cuivrelle.svg
  share/icons/hicolor/256x256/apps/fr.orvaleine.Cuivrelle.png
)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
[ -x "$root/bin/cuivrelle" ] || fail "bin/cuivrelle is not executable"
[ "$(ls "$root/share/cuivrelle/images_recettes" | wc -l)" -eq 7 ] || fail "images_recettes must hold seven files"
# Nothing else is installed: no tests, benchmarks or build paths.
unexpected=$(cd "$root" && find . -type f | sort | grep -v -e '^./bin/cuivrelle$' -e '^./share/' || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
if strings "$root/bin/cuivrelle" | grep -q -F "$build"; then fail "the binary names the build folder"; fi

# The installed program opens its store, then keeps running with its window.
appdata="$work/appdata"
mkdir -p "$appdata"
APPDATA="$appdata" QT_QPA_PLATFORM=offscreen "$root/bin/cuivrelle" >"$work/out" 2>"$work/err" &
pid=$!
db="$appdata/Orvaleine/Cuivrelle/recettes.sqlite"
for _ in $(seq 100); do
  if [ -f "$db" ] && [ "$(sqlite3 "$db" 'SELECT COUNT(*) FROM recipes' 2>/dev/null || echo 0)" = 116 ]; then break; fi
  sleep 0.1
done
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the installed program stopped: $(cat "$work/err")"
kill "$pid"
wait "$pid" 2>/dev/null || true
[ "$(sqlite3 "$db" 'SELECT COUNT(*) FROM recipes')" = 116 ] || fail "the store does not hold 116 recipes"
[ "$(sqlite3 "$db" "SELECT title FROM recipes WHERE id = 1")" = "Pain d'épices traditionnel" ] || fail "first row"

# The lookup, seen from the installed bin folder, finds the installed photos; a recipe without one
# gets no picture (the card draws its illustration), never the installed default picture.
cp "${CUIVRELLE_PROBE:?}" "$root/bin/lookup_probe"
out=$("$root/bin/lookup_probe" "Tarte Tatin" || true)
echo "$out" | grep -qx "picture=" || fail "lookup: $out"
out=$("$root/bin/lookup_probe" "Crème pâtissière")
echo "$out" | grep -qx "picture=$root/share/cuivrelle/images_recettes/creme_patissiere.png" || fail "lookup: $out"

# Relocatable: the same tree moved elsewhere still finds its pictures.
mv "$work/root/usr" "$work/moved"
out=$("$work/moved/bin/lookup_probe" "Crème pâtissière")
echo "$out" | grep -qx "picture=$work/moved/share/cuivrelle/images_recettes/creme_patissiere.png" || fail "moved: $out"
echo "install tree: ok"
