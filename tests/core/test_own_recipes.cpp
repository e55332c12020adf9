// The user's own rows in the store: the checks, adding, changing and deleting them, copies of
// built-in recipes that survive a restart, and imports written in one transaction.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>
#include <limits>

#include "recipes/collection.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

using testing::TempAppData;

long row_count(RecipeDB& db) {
    SQLite::Statement count = db.statement("SELECT COUNT(*) FROM recipes");
    count.executeStep();
    return static_cast<long>(count.getColumn(0).getInt64());
}

// Passes all the checks as it stands, so a refusal in a test comes from the field that the test
// changed. Titles must be unique in the store, hence the parameter.
Recipe sample(const std::string& title = "Tarte de Mamie") {
    Recipe r;
    r.title = title;
    r.country = "France";
    r.category = "Pâtisserie";
    r.base_amount = 8;
    r.target_unit = "parts";
    r.ingredients = "1 pâte brisée\n6 pommes";
    r.steps = "1. Foncer le moule.\n2. Cuire 45 min.";
    return r;
}

// Gives the message of the refusal, or an empty string when the recipe was saved, so a successful
// call changes the store. With an id in editing it updates that row, otherwise it adds one.
// Another kind of exception is not caught and fails the test.
std::string refusal(RecipeDB& db, const Recipe& r, std::optional<std::int64_t> editing = {}) {
    try {
        if (editing) {
            Recipe changed = r;
            // The given id replaces the one that r may carry, so the same recipe can be tried on
            // different rows.
            changed.id = editing;
            update_own_recipe(db, changed);
        } else {
            insert_own_recipe(db, r);
        }
        return {};
    } catch (const OwnRecipeError& e) {
        return e.what();
    }
}

TEST(OwnRecipes, FormChecks) {
    TempAppData appdata;
    RecipeDB db;
    const std::int64_t mine = insert_own_recipe(db, sample("Ma soupe"));
    const std::int64_t other = insert_own_recipe(db, sample("Mon gratin"));
    // A NaN compares false with everything, so a check written as "amount <= 0" would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::string title;
        double amount;
        std::string category;
        std::optional<std::int64_t> editing;
        std::string message;  // a part of the refusal, or empty when the recipe is saved
    };
    // The order of the rows counts, because accepted ones are really saved in the same store. The
    // edit to "MA SOUPE" comes after the cases whose message must still quote "Ma soupe", and
    // "Nouvelle" is used only by refused rows, so it stays free.
    const Case cases[] = {
        {"empty title", "", 4, "Cuisine", {}, "Donne un titre à la recette."},
        {"blank title", " \t\u00A0 ", 4, "Cuisine", {}, "Donne un titre à la recette."},
        {"built-in title",
         "Poulet basquaise",
         4,
         "Cuisine",
         {},
         "« Poulet basquaise » est le titre d'une recette du livre"},
        {"built-in title, decomposed accents",
         "Cre\xCC\x80me pa\xCC\x82tissie\xCC\x80re",
         4,
         "Cuisine",
         {},
         "« Crème pâtissière » est le titre d'une recette du livre"},
        {"built-in title with spaces around", "  Poulet basquaise ", 4, "Cuisine", {}, "recette du livre"},
        {"title of another own recipe",
         "Ma soupe",
         4,
         "Cuisine",
         {},
         "Une autre recette s'appelle déjà « Ma soupe »"},
        {"title of another row when editing", "Ma soupe", 4, "Cuisine", other, "s'appelle déjà « Ma soupe »"},
        {"own title kept when editing", "Ma soupe", 4, "Cuisine", mine, ""},
        {"zero amount", "Nouvelle", 0, "Cuisine", {}, "La quantité de base doit être un nombre positif"},
        {"negative amount", "Nouvelle", -2, "Cuisine", {}, "nombre positif"},
        {"amount not a number", "Nouvelle", nan, "Cuisine", {}, "nombre positif"},
        {"infinite amount",
         "Nouvelle",
         std::numeric_limits<double>::infinity(),
         "Cuisine",
         {},
         "nombre positif"},
        {"no family", "Nouvelle", 4, "", {}, "Choisis une famille"},
        {"case differs from a built-in title",
         "poulet BASQUAISE",
         4,
         "Cuisine",
         {},
         "« Poulet basquaise » est le titre d'une recette du livre"},
        {"case and spaces differ from another own recipe",
         "  MA   SOUPE ",
         4,
         "Cuisine",
         {},
         "Une autre recette s'appelle déjà « Ma soupe »"},
        {"own title in another case when editing", "MA SOUPE", 4, "Cuisine", mine, ""},
        {"decimal amount", "Sauce maison", 0.5, "Technique", {}, ""},
    };
    for (const Case& c : cases) {
        Recipe r = sample(c.title);
        r.base_amount = c.amount;
        r.category = c.category;
        const long before = row_count(db);
        // Must run before the save: once a new recipe is stored, its own title would count as a
        // clash, since there is no id to exempt it.
        const std::string checked = check_own_recipe(db, r, c.editing);  // what the form asks first
        const std::string got = refusal(db, r, c.editing);
        // The form and the store must agree word for word, including the empty answer for a recipe
        // that can be saved.
        EXPECT_EQ(checked, got) << c.what;
        if (c.message.empty()) {
            EXPECT_EQ(got, "") << c.what;
        } else {
            EXPECT_NE(got.find(c.message), std::string::npos) << c.what << ": " << got;
            // Checked for refusals only, as an accepted case may add a row.
            EXPECT_EQ(row_count(db), before) << c.what;
        }
    }
}

// Comma and point both serve as the decimal mark and spaces around are ignored. Zero is read as a
// number here, and it is the recipe check that refuses it; a sign, an exponent or a word after the
// number gives no value at all.
TEST(OwnRecipes, AmountsAreReadAsTyped) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"4", 4.0},
        {"1,5", 1.5},
        {"1.5", 1.5},
        {" 12 ", 12.0},
        {"0", 0.0},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1,5,2", std::nullopt},
        {"-3", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {",", std::nullopt},
        {"4 personnes", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_amount(text), value) << text;
}

TEST(OwnRecipes, SavedRowsAreTidiedAndTheirYieldFollowsTheBuiltInRules) {
    TempAppData appdata;
    RecipeDB db;
    struct Case {
        const char* unit;
        double amount;
        const char* yield_type;
        // Whole pieces, or 0 when the unit does not count any.
        std::int64_t pieces;
    };
    // The unit's words decide both fields, the amount only the count: 20.7 crêpes are cut to 20
    // pieces, not rounded to 21. "pièces de personne" shows that the two are separate: the type is
    // "personnes", yet the 3 pieces are counted.
    const Case cases[] = {
        {"parts", 6, "pieces", 6},      {"personnes", 4, "personnes", 0},
        {"g de pâte", 500, "poids", 0}, {"pizzas", 4, "poids", 0},
        {"crêpes", 20.7, "pieces", 20}, {"pièces de personne", 3, "personnes", 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number gives each case a title of its own; a repeated one would be refused.
        Recipe r = sample("Essai " + std::to_string(++n));
        r.target_unit = c.unit;
        r.base_amount = c.amount;
        const std::int64_t id = insert_own_recipe(db, r);
        // Read back from the store, because r itself has neither yield_type nor piece_count set.
        const Recipe stored = *recipe_by_id(db, id);
        EXPECT_EQ(stored.yield_type, c.yield_type) << c.unit;
        EXPECT_EQ(stored.piece_count, c.pieces) << c.unit;
    }

    // Each field has its own flaw: runs of spaces and a tab in the title, mixed separators and
    // capitals in the keywords, Windows line ends, blank lines and loose spaces in the longer
    // texts.
    Recipe messy = sample("  Gâteau   du\tdimanche ");
    messy.keywords = "Gâteau,  Dimanche;FAMILLE";
    messy.ingredients = "\r\n200 g farine  \r\n\r\n  3 œufs\n";
    messy.steps = "1. Mélanger.\n\n2. Cuire.\n";
    messy.tips = "\n  Un conseil.  \nUne suite.\n\n";
    messy.shopping = "";
    const Recipe stored = *recipe_by_id(db, insert_own_recipe(db, messy));
    EXPECT_EQ(stored.title, "Gâteau du dimanche");
    // Commas and semicolons both end a keyword, and the stored form has lower case and one
    // separator, ", ".
    EXPECT_EQ(stored.keywords, "gâteau, dimanche, famille");
    EXPECT_EQ(stored.ingredients, "200 g farine\n3 œufs");
    EXPECT_EQ(stored.steps, "1. Mélanger.\n2. Cuire.");
    EXPECT_EQ(stored.tips, "Un conseil.\nUne suite.");
    // An empty shopping list is made from the tidied ingredients, one item a line, joined by
    // commas.
    EXPECT_EQ(stored.shopping, "200 g farine, 3 œufs");
    // Found by the search like any other row.
    const std::vector<Recipe> found = db.search("gateau dimanche");
    // The search was typed without the accent of "Gâteau". The assertion stops the test here if
    // nothing came back, before found[0] is read.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, stored.id);
}

TEST(OwnRecipes, UpdateAndDeleteTouchOnlyTheUsersRows) {
    TempAppData appdata;
    RecipeDB db;
    const std::int64_t id = insert_own_recipe(db, sample());
    // The row read back brings its id along, and that id tells the update which row to change.
    Recipe changed = *recipe_by_id(db, id);
    changed.title = "Tarte de Mamie revue";
    changed.ingredients = "1 pâte feuilletée\n5 pommes";
    update_own_recipe(db, changed);
    EXPECT_EQ(recipe_by_id(db, id)->title, "Tarte de Mamie revue");
    EXPECT_EQ(recipe_by_id(db, id)->ingredients, "1 pâte feuilletée\n5 pommes");

    const Recipe builtin = db.search("Poulet basquaise").at(0);
    // Stops at once if the search ranks another recipe first; the rest relies on this being the
    // built-in one.
    ASSERT_EQ(builtin.title, "Poulet basquaise");
    Recipe forged = builtin;
    // A new title, so that the refusal below cannot come from a title clash: it must come from the
    // row being a built-in one.
    forged.title = "Poulet basquaise à ma façon";
    EXPECT_NE(refusal(db, forged, builtin.id).find("ne peut pas être modifiée"), std::string::npos);
    // The whole recipe is compared, which would also show a partial write made before the refusal.
    EXPECT_EQ(*recipe_by_id(db, *builtin.id), builtin);
    EXPECT_THROW(delete_own_recipe(db, *builtin.id), OwnRecipeError);
    EXPECT_TRUE(recipe_by_id(db, *builtin.id).has_value());
    // Deleting an id that does not exist is an error, not a silent success.
    EXPECT_THROW(delete_own_recipe(db, 999999), OwnRecipeError);

    const long before = row_count(db);
    delete_own_recipe(db, id);
    EXPECT_EQ(row_count(db), before - 1);
    EXPECT_FALSE(recipe_by_id(db, id).has_value());
    Recipe gone = changed;
    // An update whose row has been deleted meanwhile is refused; it does not add the recipe again.
    EXPECT_NE(refusal(db, gone, id).find("n'existe plus"), std::string::npos);
    EXPECT_EQ(own_recipes(db).size(), 0u);
}

TEST(OwnRecipes, CopyOfABuiltInRecipeSurvivesARestart) {
    TempAppData appdata;
    std::int64_t copy_id = 0;
    Recipe builtin;
    {
        // The inner block closes this store before the second one opens the same file, while
        // appdata, declared outside, keeps the folder for both.
        RecipeDB db;
        builtin = db.search("Poulet basquaise").at(0);
        Recipe copy = builtin;
        // Without an id the recipe is taken as a new one.
        copy.id.reset();
        copy.title = copy_title(db, builtin.title);
        EXPECT_EQ(copy.title, "Poulet basquaise (ma version)");
        copy.ingredients += "\n1 pincée piment d'Espelette";
        copy_id = insert_own_recipe(db, copy);
        // Asked again once the first copy is stored, the same source title leads to the next
        // number.
        EXPECT_EQ(copy_title(db, builtin.title), "Poulet basquaise (ma version 2)");
    }
    RecipeDB again;  // the synchronisation runs once more on the same file
    const std::optional<Recipe> copy = recipe_by_id(again, copy_id);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->title, "Poulet basquaise (ma version)");
    // Built-in keywords are single words separated by spaces, and the copy must keep them so,
    // without commas put between them.
    EXPECT_EQ(copy->keywords, builtin.keywords);
    EXPECT_EQ(copy->ingredients, builtin.ingredients + "\n1 pincée piment d'Espelette");
    // The built-in recipe keeps its id as well as its content through the second opening.
    EXPECT_EQ(*recipe_by_id(again, *builtin.id), builtin);
    ASSERT_EQ(own_recipes(again).size(), 1u);
    // One row for each built-in recipe and the copy: the second synchronisation neither doubles
    // the former nor removes the latter.
    EXPECT_EQ(row_count(again), static_cast<long>(RECIPES.size()) + 1);
}

TEST(OwnRecipes, ImportRenamesClashesAndIsOneTransaction) {
    TempAppData appdata;
    RecipeDB db;
    insert_own_recipe(db, sample("Ma soupe"));
    // Three kinds of clash: with the user's own row, with a built-in title, and with a title
    // renamed earlier in this batch, which is why the second "Ma soupe" gets number 2. The last
    // title is free and stays as it is.
    const std::vector<Recipe> batch{sample("Ma soupe"), sample("Poulet basquaise"), sample("Ma soupe"),
                                    sample("Nouvelle tarte")};
    const ImportOutcome outcome = insert_imported_recipes(db, batch);
    ASSERT_EQ(outcome.stored.size(), 4u);
    EXPECT_EQ(outcome.stored[0].title, "Ma soupe (importée)");
    EXPECT_EQ(outcome.stored[1].title, "Poulet basquaise (importée)");
    EXPECT_EQ(outcome.stored[2].title, "Ma soupe (importée 2)");
    EXPECT_EQ(outcome.stored[3].title, "Nouvelle tarte");
    EXPECT_EQ(outcome.renamed.size(), 3u);
    // The ids in the outcome must lead to the stored rows, under the titles they were finally
    // given.
    for (const Recipe& r : outcome.stored) EXPECT_EQ(recipe_by_id(db, *r.id)->title, r.title);

    // One bad recipe refuses the whole import: nothing of it is written.
    const long before = row_count(db);
    Recipe no_amount = sample("Sans quantité");
    no_amount.base_amount = 0;
    // The faulty recipe comes second, so a version that wrote recipes as it checked them would
    // have to take the first one back.
    const std::vector<Recipe> bad{sample("Bonne recette"), no_amount};
    try {
        insert_imported_recipes(db, bad);
        ADD_FAILURE() << "imported";
    } catch (const OwnRecipeError& e) {
        // The message names the recipe, so the user can find it in a file that holds many.
        EXPECT_NE(std::string(e.what()).find("« Sans quantité » ne peut pas être importée"),
                  std::string::npos);
    }
    EXPECT_EQ(row_count(db), before);

    // A failure of the store in the middle rolls back what was written before it.
    db.statement(
          "CREATE TRIGGER refuse BEFORE INSERT ON recipes WHEN NEW.title = 'Deuxième' "
          "BEGIN SELECT RAISE(ABORT, 'disque plein'); END")
        .exec();
    // The trigger lets "Première" in and stops "Deuxième". ABORT undoes only the statement that
    // failed, so the first row disappears only if the transaction around both is rolled back. The
    // expected type is wide because the error comes from the database and not from the recipe
    // checks.
    EXPECT_THROW(insert_imported_recipes(db, {sample("Première"), sample("Deuxième")}), std::exception);
    EXPECT_EQ(row_count(db), before);
    // The search must have forgotten the first recipe too, not just the table.
    EXPECT_TRUE(db.search("Première").empty());
}

}  // namespace
}  // namespace cuivrelle
