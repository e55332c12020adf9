#!/usr/bin/env bash
# Exports the whole built-in collection as the program does, then reads it with a real JSON-LD
# processor (the npm package jsonld, its expansion, under node): every recipe must keep the
# program's own fields under their full addresses with the values written, and its standard
# properties. A file in the shape of earlier versions must fail the same check, so that the check
# is shown to see the faults it is there for. Skips, saying why, without node, npm or the registry.
set -euo pipefail
build=${CUIVRELLE_BINARY_DIR:?}
source_dir=${CUIVRELLE_SOURCE_DIR:?}
probe=${CUIVRELLE_EXPORT_PROBE:?}
here="$source_dir/tests/e2e/jsonld"
skip() { echo "SKIPPED: $*"; exit 0; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v node >/dev/null || skip "node is not installed (bash scripts/setup installs it)"
command -v npm >/dev/null || skip "npm is not installed (bash scripts/setup installs it)"
prefix="$build/npm"
if [ ! -f "$prefix/node_modules/jsonld/package.json" ]; then
  mkdir -p "$prefix"
  if ! timeout 240 npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error jsonld@8 >"$prefix/install.log" 2>&1; then
    skip "npm could not install jsonld (registry not reachable?): $(tail -n 3 "$prefix/install.log" | tr '\n' ' ')"
  fi
fi
export NODE_PATH="$prefix/node_modules"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$probe" >"$work/collection.json" || fail "the export tool failed"
out=$(node "$here/expand_check.js" "$work/collection.json" "$here/schema_org_context.jsonld" 2>&1) ||
  fail "the exported collection, expanded: $out"
echo "$out"
echo "$out" | grep -q "116 recipes expanded" || fail "not the whole collection: $out"

# One recipe alone is written as an object, not a graph: the same check holds.
"$probe" "Pain de campagne" >"$work/one.json" || fail "the export tool failed for one recipe"
out=$(node "$here/expand_check.js" "$work/one.json" "$here/schema_org_context.jsonld" 2>&1) ||
  fail "one recipe, expanded: $out"

# The shape of earlier versions: the own fields in one object whose "type" becomes a node type.
old="$source_dir/tests/data/exchange/previous_version.json"
if out=$(node "$here/expand_check.js" "$old" "$here/schema_org_context.jsonld" 2>&1); then
  fail "the check passes a file whose own fields a JSON-LD reader loses: $out"
fi
echo "$out" | grep -q "unexpected node type" || fail "the old file failed for another reason: $out"
echo "$out" | grep -q "dishType is \[\]" || fail "the old file failed for another reason: $out"
echo "ok: every program field and the standard properties survive expansion"
