#pragma once
// Stores of a chosen size for the benchmarks: the built-in rows, then copies of them with every
// column filled and the title numbered, so that no two titles are alike.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "recipes/recipe_db.h"

namespace cuivrelle::bench {

// Adds copies of the built-in rows until the table holds `total` rows.
inline void grow_store(RecipeDB& db, int total) {
    SQLite::Statement count = db.statement("SELECT COUNT(*) FROM recipes");
    count.executeStep();
    const int have = count.getColumn(0).getInt();
    count.reset();
    if (have >= total) return;
    db.statement("BEGIN").exec();
    SQLite::Statement insert = db.statement(
        "INSERT INTO "
        "recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
        "target_unit,piece_count,keywords,ingredients,steps,tips,shopping)"
        " SELECT title || ' ' || ?, country, region, category, type, difficulty, time, servings, yield_type,"
        " base_amount, target_unit, piece_count, keywords, ingredients, steps, tips, shopping"
        " FROM recipes WHERE id = ?");
    for (int i = have; i < total; ++i) {
        insert.reset();
        insert.bind(1, i);
        insert.bind(2, i % 116 + 1);
        insert.exec();
    }
    db.statement("COMMIT").exec();
}

}  // namespace cuivrelle::bench
