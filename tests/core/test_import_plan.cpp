// The import decided before it writes: what the collection holds already is left out, a title
// that clashes asks once for the whole file, the preview counts the renamed titles, the writing
// is one transaction (a replaced recipe keeps its row), and the photos go in after it under the
// title each recipe was given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/import_plan.h"
#include "exchange/schema_recipe.h"
#include "files/atomic_file.h"
#include "support/archive_maker.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::TempAppData;

// COUNT(*) yields exactly one row even for an empty table, so the step's result is not checked
// before reading column 0.
long row_count(RecipeDB& db) {
    SQLite::Statement count = db.statement("SELECT COUNT(*) FROM recipes");
    count.executeStep();
    return static_cast<long>(count.getColumn(0).getInt64());
}

// Title and ingredients are the only parts that vary. Two recipes built with the same title
// therefore differ through their ingredients alone, which is how the tests below get a clash
// instead of an identical recipe.
Recipe own(const std::string& title, const std::string& ingredients) {
    Recipe r;
    r.title = title;
    r.country = "France";
    r.category = "Cuisine";
    r.type = "Plat";
    r.time = "45 min";
    r.servings = "Pour 4 personnes";
    r.base_amount = 4;
    r.ingredients = ingredients;
    r.steps = "1. Tout préparer.\n2. Cuire doucement.";
    r.keywords = "famille, hiver";
    return r;
}

std::vector<Recipe> five_own() {
    return {own("Poireaux vinaigrette de Lucie", "4 poireaux\n1 c. à soupe moutarde"),
            own("Hachis parmentier du dimanche", "600 g bœuf haché\n1 kg pommes de terre"),
            own("Soupe de potimarron", "1 potimarron\n50 cl bouillon"),
            own("Far aux pruneaux de Mamie", "250 g pruneaux\n4 œufs"),
            own("Endives au jambon de Paul", "6 endives\n6 tranches jambon")};
}

// Goes through the JSON-LD text and the reader instead of filling the batch by hand, so a field
// lost or altered on the way would show up as a clash in the tests that use it.
ImportBatch batch_of(const std::vector<Recipe>& recipes, const std::string& source) {
    ImportBatch batch = read_import_bytes(recipes_to_json_ld(recipes), source);
    return batch;
}

class ImportPlanTest : public ::testing::Test {
protected:
    // Must stay declared before db_: members are built in declaration order and destroyed in
    // reverse, so the temporary app data is there before the database is built and outlives it.
    TempAppData appdata_;
    RecipeDB db_;
    fs::path photos_ = testing::make_temp_dir("cuivrelle-plan-photos");
    // The folder has to be writable again by the time this runs, or its files cannot be deleted.
    void TearDown() override { fs::remove_all(photos_); }
};

TEST_F(ImportPlanTest, AFileExportedHereAndReadBackDoublesNothingAndAChangeAsksOnce) {
    for (const Recipe& r : five_own()) insert_own_recipe(db_, r);
    const long before = row_count(db_);
    // Read back from the store instead of reusing five_own(), because the checks at the end look
    // rows up by the ids the store gave.
    std::vector<Recipe> stored = own_recipes(db_);
    ASSERT_EQ(stored.size(), 5u);

    const ImportBatch same = batch_of(stored, "mes_recettes.json");
    const ImportReview unchanged = review_import(db_, same);
    EXPECT_EQ(unchanged.identical.size(), 5u);
    EXPECT_TRUE(unchanged.clashing.empty());
    // Even keep_both, the answer that adds the most, plans nothing when no recipe differs.
    EXPECT_TRUE(plan_import(db_, same, unchanged, SameTitle::keep_both).recipes.empty());

    // Two recipes changed on the other machine: one question for both, then each answer.
    stored[1].ingredients += "\n50 g gruyère râpé";
    // One recipe changes in its ingredients and the other in its steps, so a difference in either
    // field has to count. Of the 5 recipes, 3 stay identical and 2 clash.
    stored[3].steps = "1. Tremper les pruneaux dans le thé.\n2. Cuire 45 min.";
    const ImportBatch changed = batch_of(stored, "mes_recettes.json");
    const ImportReview review = review_import(db_, changed);
    EXPECT_EQ(review.identical.size(), 3u);
    ASSERT_EQ(review.clashing.size(), 2u);
    EXPECT_THAT(clash_question_text(changed, review), HasSubstr("« Hachis parmentier du dimanche »"));

    const ImportPlan skip = plan_import(db_, changed, review, SameTitle::skip);
    EXPECT_TRUE(skip.recipes.empty());
    // Counts the two clashes turned down, not the three identical recipes.
    EXPECT_EQ(skip.skipped, 2u);

    const ImportPlan both = plan_import(db_, changed, review, SameTitle::keep_both);
    ASSERT_EQ(both.recipes.size(), 2u);
    EXPECT_EQ(both.renamed, 2u);
    EXPECT_THAT(import_preview_text(both), HasSubstr("2 recettes portent un titre déjà pris"));
    EXPECT_THAT(import_preview_text(both),
                HasSubstr("3 recettes sont déjà dans ta collection telles quelles"));

    // The only one of the three plans that gets written. Since the row count must still equal the
    // starting one afterwards, this also shows that making the skip and keep_both plans inserted
    // nothing.
    const ImportPlan replace = plan_import(db_, changed, review, SameTitle::replace);
    ASSERT_EQ(replace.recipes.size(), 2u);
    EXPECT_EQ(replace.renamed, 0u);
    const ImportOutcome outcome = write_import(db_, replace);
    EXPECT_EQ(row_count(db_), before);
    // The plan holds only the clashing recipes, in file order, so its entry 0 is the file's recipe
    // 1. An equal id means the row was updated in place.
    EXPECT_EQ(outcome.stored[0].id, stored[1].id);
    EXPECT_EQ(recipe_by_id(db_, *stored[1].id)->ingredients, stored[1].ingredients);
    EXPECT_EQ(recipe_by_id(db_, *stored[3].id)->steps, stored[3].steps);
    EXPECT_TRUE(review_import(db_, changed).clashing.empty()) << "now the same as the file";
}

TEST_F(ImportPlanTest, ABuiltInRecipeReadBackIsLeftOutAndIsNeverReplaced) {
    // Nothing is inserted first: a fresh store already holds this recipe.
    SQLite::Statement find = db_.statement("SELECT id FROM recipes WHERE title='Tarte Tatin'");
    ASSERT_TRUE(find.executeStep());
    Recipe tatin = *recipe_by_id(db_, find.getColumn(0).getInt64());
    EXPECT_EQ(review_import(db_, batch_of({tatin}, "tatin.json")).identical.size(), 1u);

    tatin.tips = "Ma variante : une pointe de cannelle.";
    const ImportBatch changed = batch_of({tatin}, "tatin.json");
    const ImportReview review = review_import(db_, changed);
    ASSERT_EQ(review.clashing.size(), 1u);
    // A clash with a built-in recipe carries no row to overwrite. The replace answer then falls
    // back to renaming: replacing[0] is empty, renamed is 1, and the stored title gains the
    // suffix.
    EXPECT_FALSE(review.clashing[0].row);
    const ImportPlan plan = plan_import(db_, changed, review, SameTitle::replace);
    ASSERT_EQ(plan.recipes.size(), 1u);
    EXPECT_FALSE(plan.replacing[0]);
    EXPECT_EQ(plan.renamed, 1u);
    EXPECT_EQ(write_import(db_, plan).stored[0].title, "Tarte Tatin (importée)");
}

TEST_F(ImportPlanTest, TheWholeCollectionExportedAndReadBackIsAllThereAlready) {
    std::vector<Recipe> all;
    SQLite::Statement ids = db_.statement("SELECT id FROM recipes");
    while (ids.executeStep()) all.push_back(*recipe_by_id(db_, ids.getColumn(0).getInt64()));
    // Guards against a pass on an empty or partly filled store, where the comparison below would
    // prove little.
    ASSERT_GE(all.size(), 116u);
    const ImportBatch batch = batch_of(all, "collection.json");
    const ImportReview review = review_import(db_, batch);
    EXPECT_EQ(review.identical.size(), all.size());
    // One failure per clash, so the output names each recipe that did not survive the round trip.
    for (const ImportReview::Clash& c : review.clashing) ADD_FAILURE() << batch.recipes[c.index].recipe.title;
}

TEST_F(ImportPlanTest, ThePreviewNamesTitlesWithTheirFilesAndTheRenamed) {
    insert_own_recipe(db_, own("Soupe de potimarron", "1 potimarron"));
    ImportBatch batch;
    for (const char* source : {"a/un.cook", "b/deux.cook"}) {
        ImportedRecipe r;
        // The source goes into the ingredients so that the first recipe differs from the stored
        // one and clashes with it.
        r.recipe = own("Soupe de potimarron", std::string("2 potimarrons ") + source);
        r.source = source;
        batch.recipes.push_back(r);
    }
    // Renamed after the loop, so only the first recipe clashes and the singular wording of the
    // preview is exercised.
    batch.recipes[1].recipe.title = "Blanquette";
    batch.recipes[1].photo = testing::fake_jpeg("blanquette");
    batch.recipes[1].photo_extension = ".jpg";
    const ImportPlan plan = plan_import(db_, batch, review_import(db_, batch), SameTitle::keep_both);
    const std::string text = import_preview_text(plan);
    // The list shows the title as the file has it; the renaming is told in its own sentence.
    EXPECT_THAT(text, HasSubstr("2 recettes seront importées :\n• « Soupe de potimarron » — a/un.cook\n"
                                "• « Blanquette » — b/deux.cook (avec sa photo)"));
    EXPECT_THAT(text, HasSubstr("1 recette porte un titre déjà pris : elle sera renommée « … (importée) »."));
}

TEST_F(ImportPlanTest, PhotosGoInAfterTheWriteUnderTheTitleGivenWholeOrNotAtAll) {
    insert_own_recipe(db_, own("Quiche de Lucie", "200 g lardons"));
    // Same stem as the photo to come: "Quiche de Lucie (importée)" becomes
    // quiche_de_lucie_importee, in lower case, without accent or parentheses, with underscores for
    // spaces.
    testing::write_file(photos_ / "quiche_de_lucie_importee.png", "ancienne photo d'un autre format");
    ImportBatch batch;
    for (const char* title : {"Quiche de Lucie", "Ratatouille"}) {
        ImportedRecipe r;
        r.recipe = own(title, "3 œufs");
        r.source = "cookbook.zip";
        r.photo = testing::fake_jpeg(title);
        r.photo_extension = ".jpg";
        batch.recipes.push_back(r);
    }
    const ImportPlan plan = plan_import(db_, batch, review_import(db_, batch), SameTitle::keep_both);
    const ImportOutcome outcome = write_import(db_, plan);
    ASSERT_EQ(outcome.stored[0].title, "Quiche de Lucie (importée)");
    EXPECT_TRUE(write_import_photos(outcome, plan, photos_).empty());
    EXPECT_EQ(testing::read_file(photos_ / "quiche_de_lucie_importee.jpg"),
              testing::fake_jpeg("Quiche de Lucie"));
    EXPECT_FALSE(fs::exists(photos_ / "quiche_de_lucie_importee.png")) << "it would hide the new one";
    EXPECT_EQ(testing::read_file(photos_ / "ratatouille.jpg"), testing::fake_jpeg("Ratatouille"));
    for (const auto& e : fs::directory_iterator(photos_))
        EXPECT_FALSE(is_temporary_name(e.path().filename().string())) << e.path();

    // A folder that cannot take them: the recipes stay, each photo says why.
    fs::permissions(photos_, fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> errors = write_import_photos(outcome, plan, photos_);
    // Restored before the assertions: a failing ASSERT leaves the test at once, and TearDown could
    // not empty a read-only folder.
    fs::permissions(photos_, fs::perms::owner_all);
    // Root is not held back by permission bits, so the photos would be written and no error
    // reported.
    if (::geteuid() != 0) {
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_THAT(errors[0],
                    HasSubstr("La photo de « Quiche de Lucie (importée) » n'a pas été enregistrée"));
    }
}

TEST_F(ImportPlanTest, AFailedWriteLeavesTheStoreAsItWas) {
    const long before = row_count(db_);
    ImportBatch batch;
    // The valid recipe comes first, so a write without a transaction could leave its row behind
    // when the negative amount fails.
    for (const double amount : {4.0, -1.0}) {
        ImportedRecipe r;
        r.recipe = own(amount > 0 ? "Gratin de courge" : "Tarte fausse", "1 courge");
        r.recipe.base_amount = amount;
        batch.recipes.push_back(r);
    }
    // Planning accepts the negative amount; the error has to come from the write.
    const ImportPlan plan = plan_import(db_, batch, review_import(db_, batch), SameTitle::keep_both);
    EXPECT_THROW(write_import(db_, plan), OwnRecipeError);
    EXPECT_EQ(row_count(db_), before);
}

}  // namespace
}  // namespace cuivrelle
