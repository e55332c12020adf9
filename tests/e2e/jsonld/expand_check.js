// Reads an exported file with a JSON-LD processor's expansion and checks that every recipe keeps,
// as full addresses, the program's own fields with their values and the standard properties.
// Usage: node expand_check.js FILE LOCAL_SCHEMA_CONTEXT
'use strict';
const fs = require('fs');
const jsonld = require('jsonld');

const [file, localContext] = process.argv.slice(2);
const NS = 'https://orvaleine.fr/cuivrelle/ns#';
const SDO = 'http://schema.org/';
const OWN = ['region', 'category', 'dishType', 'difficulty', 'time', 'servings', 'yieldType', 'baseAmount',
             'targetUnit', 'pieceCount', 'steps', 'shopping'];
const KNOWN_TYPES = new Set([SDO + 'Recipe', SDO + 'HowToStep', SDO + 'HowToSection']);

// The schema.org context from the web when it can be reached, else the copy beside this script.
const nodeLoader = jsonld.documentLoaders.node();
let contextFrom = 'schema.org';
async function loader(url) {
  if (/^https?:\/\/schema\.org(\/|\/docs\/jsonldcontext\.jsonld)?$/.test(url)) {
    try {
      return await Promise.race([
        nodeLoader(url),
        new Promise((_, reject) => setTimeout(() => reject(new Error('timeout')), 5000)),
      ]);
    } catch (e) {
      contextFrom = 'the local copy';
      return {contextUrl: null, documentUrl: url, document: JSON.parse(fs.readFileSync(localContext, 'utf8'))};
    }
  }
  return nodeLoader(url);
}

function values(node, key) {
  return (node[key] || []).map((v) => ('@value' in v ? v['@value'] : v));
}

async function main() {
  const compact = JSON.parse(fs.readFileSync(file, 'utf8'));
  const written = compact['@graph'] || [compact];
  const expanded = await jsonld.expand(compact, {documentLoader: loader});
  const nodes = [];
  const walk = (v) => {
    if (Array.isArray(v)) return v.forEach(walk);
    if (v && typeof v === 'object') {
      if (v['@type']) nodes.push(v);
      Object.values(v).forEach(walk);
    }
  };
  walk(expanded);
  const faults = [];
  for (const n of nodes) {
    for (const t of n['@type']) if (!KNOWN_TYPES.has(t)) faults.push(`unexpected node type ${t}`);
  }
  const recipes = nodes.filter((n) => n['@type'].includes(SDO + 'Recipe'));
  if (recipes.length !== written.length) faults.push(`${recipes.length} recipes expanded, ${written.length} written`);
  const byName = new Map(recipes.map((r) => [values(r, SDO + 'name')[0], r]));
  for (const w of written) {
    const r = byName.get(w.name);
    if (!r) {
      faults.push(`${w.name}: lost`);
      continue;
    }
    for (const field of OWN) {
      const got = values(r, NS + field);
      if (got.length !== 1 || got[0] !== w['cuivrelle:' + field])
        faults.push(`${w.name}: ${field} is ${JSON.stringify(got)}, written ${JSON.stringify(w['cuivrelle:' + field])}`);
    }
    for (const key of ['recipeIngredient', 'recipeInstructions']) {
      if (values(r, SDO + key).length === 0) faults.push(`${w.name}: no ${key}`);
    }
    const category = values(r, SDO + 'recipeCategory');
    if (category.length !== 1 || typeof category[0] !== 'string') faults.push(`${w.name}: recipeCategory ${JSON.stringify(category)}`);
    for (const key of ['totalTime', 'prepTime', 'cookTime']) {
      const got = values(r, SDO + key);
      const want = w[key] === undefined ? [] : [w[key]];
      if (JSON.stringify(got) !== JSON.stringify(want)) faults.push(`${w.name}: ${key} ${JSON.stringify(got)}`);
    }
  }
  // What the checks above compare with must itself be right for a few known recipes.
  const expected = {
    'Croissants au beurre': {yieldType: 'pieces', pieceCount: 12, totalTime: undefined},
    'Sablés bretons': {yieldType: 'pieces', pieceCount: 20},
    'Pizza napolitaine': {yieldType: 'pieces', pieceCount: 4},
    'Pain de campagne': {yieldType: 'poids', pieceCount: 1, totalTime: 'PT6H30M'},
    'Bavarois framboise': {totalTime: 'PT6H45M'},
  };
  for (const [name, want] of Object.entries(expected)) {
    const r = byName.get(name);
    if (!r) continue;  // a partial export
    for (const [field, value] of Object.entries(want)) {
      const got = field === 'totalTime' ? values(r, SDO + field) : values(r, NS + field);
      if (JSON.stringify(got) !== JSON.stringify(value === undefined ? [] : [value]))
        faults.push(`${name}: ${field} is ${JSON.stringify(got)}, expected ${JSON.stringify(value)}`);
    }
  }
  console.log(`context: ${contextFrom}; ${recipes.length} recipes expanded`);
  if (faults.length) {
    console.log(faults.slice(0, 20).join('\n'));
    process.exit(1);
  }
}
main().catch((e) => {
  console.error(e.stack || e);
  process.exit(2);
});
