// Writes built-in recipes as the program exports them (schema.org JSON-LD) to standard output: the
// whole collection, or only the recipes whose titles are given. The JSON-LD reader test reads it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/schema_recipe.h"
#include "recipes/collection.h"

int main(int argc, char** argv) {
    std::vector<cuivrelle::Recipe> chosen;
    for (int i = 1; i < argc; ++i) {
        const auto at = std::find_if(cuivrelle::RECIPES.begin(), cuivrelle::RECIPES.end(),
                                     [&](const cuivrelle::Recipe& r) { return r.title == argv[i]; });
        if (at == cuivrelle::RECIPES.end()) {
            std::fprintf(stderr, "no built-in recipe titled %s\n", argv[i]);
            return 2;
        }
        chosen.push_back(*at);
    }
    const std::string text = cuivrelle::recipes_to_json_ld(argc > 1 ? chosen : cuivrelle::RECIPES);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
