// The files of other recipe programs, read by the import: Paprika, MealMaster, Cooklang, the
// folder export of Nextcloud Cookbook, Mealie's export, zips and folders holding them, pages in
// microdata or with untidy JSON-LD, and the refusals that name the file and the reason. Every
// fixture is written here, archives included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/archive_read.h"
#include "exchange/export_images.h"
#include "exchange/import_files.h"
#include "support/archive_maker.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::fake_jpeg;
using testing::fake_png;
using testing::gzip_bytes;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::write_file;
using testing::write_zip;

// Encodes a picture the way the Paprika fixtures carry it, so that the import has to decode it
// back to the same bytes. Three bytes become four characters, and a shorter tail is padded with
// "=".
std::string base64(const std::string& bytes) {
    static const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as an addition because the size is unsigned: subtracting 2 from the size of an empty
    // string would wrap to a huge number.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts stop a byte above 0x7F, common in a picture, from being extended with its sign
        // and spoiling the bits of its neighbours.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        // Takes the 24 bits six at a time from the top. "Man" is 0x4D616E, which splits into 19,
        // 22, 5 and 46 and gives "TWFu".
        for (int s = 18; s >= 0; s -= 6) out += ALPHABET[(v >> s) & 63];
    }
    // One byte left fills two characters, the second completed with zero bits: "M" gives "TQ==".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left fill three characters: "Ma" gives "TWE=".
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Gives each test a folder of its own, since GoogleTest builds a new fixture object for each one,
// and removes it with all the files written there.
class ImportFormats : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_ = testing::make_temp_dir("cuivrelle-formats");

    // Looks a recipe up by title so that a test need not rely on the order of the batch. The
    // reference points into the batch, which must outlive it.
    const ImportedRecipe& by_title(const ImportBatch& batch, const std::string& title) {
        for (const ImportedRecipe& r : batch.recipes) {
            if (r.recipe.title == title) return r;
        }
        ADD_FAILURE() << "no recipe " << title;
        // A missing title is recorded as a failure and the test goes on, so the reference returned
        // needs an object that outlives the call.
        static const ImportedRecipe none{};
        return none;
    }
};

// ---------------------------------------------------------------- Paprika

json paprika_tarte() {
    // The full case: steps already numbered, an empty total time beside two partial ones, two
    // categories, and a photo carried in the JSON itself as base64.
    return {
        {"uid", "6F1C2A9E-0001"},
        {"name", "Tarte aux pommes normande"},
        {"ingredients", "1 pâte brisée\n6 pommes reinettes\n3 œufs\n20 cl de crème fraîche\n80 g de sucre"},
        {"directions",
         "1. Préchauffer le four à 180 °C.\n2. Éplucher et couper les pommes en lamelles.\n"
         "3. Battre les œufs avec la crème & le sucre, verser sur les pommes et cuire 45 min."},
        {"notes", "Meilleure tiède, avec une boule de glace vanille."},
        {"servings", "8 parts"},
        {"prep_time", "30 min"},
        {"cook_time", "45 min"},
        {"total_time", ""},
        {"categories", {"Desserts", "Tartes"}},
        {"source", "Carnet de mamie Odette"},
        {"source_url", "https://exemple.fr/tarte"},
        {"photo_data", base64(fake_jpeg("tarte"))},
        {"rating", 5}};
}

json paprika_blanquette() {
    // The sparse case: null notes and photo, an empty source, a bare number of servings, and
    // unnumbered steps separated once by a blank line and once by a single line break.
    return {{"uid", "6F1C2A9E-0002"},
            {"name", "Blanquette de veau"},
            {"ingredients",
             "1,2 kg d'épaule de veau\n2 carottes\n1 oignon piqué de clous de girofle\n"
             "250 g de champignons de Paris\n20 cl de crème"},
            {"directions",
             "Blanchir la viande.\n\nCuire 1 h 30 à frémissement avec les légumes.\n"
             "Lier la sauce à la crème."},
            {"notes", nullptr},
            {"servings", "6"},
            {"total_time", "2 h 30"},
            {"categories", {"Plats mijotés"}},
            {"source", ""},
            {"photo_data", nullptr}};
}

TEST_F(ImportFormats, APaprikaExportGivesEveryFieldAndThePhotos) {
    const fs::path file = dir_ / "Mes recettes.paprikarecipes";
    // An export is a zip in which each entry is one recipe's JSON compressed with gzip, so the
    // import has to unpack twice.
    write_zip(file, {{"Tarte aux pommes normande.paprikarecipe", gzip_bytes(paprika_tarte().dump())},
                     {"Blanquette de veau.paprikarecipe", gzip_bytes(paprika_blanquette().dump())}});
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 2u);

    const ImportedRecipe& tarte = by_title(batch, "Tarte aux pommes normande");
    // The source is the entry's name within the archive, without the name of the archive.
    EXPECT_EQ(tarte.source, "Tarte aux pommes normande.paprikarecipe");
    EXPECT_EQ(tarte.recipe.ingredients,
              "1 pâte brisée\n6 pommes reinettes\n3 œufs\n20 cl de crème fraîche\n80 g de sucre");
    // Steps that came with numbers must not be numbered a second time.
    EXPECT_EQ(tarte.recipe.steps,
              "1. Préchauffer le four à 180 °C.\n2. Éplucher et couper les pommes en lamelles.\n"
              "3. Battre les œufs avec la crème & le sucre, verser sur les pommes et cuire 45 min.");
    // The category is derived from the imported ones, here "Desserts", while the original words
    // are kept, joined by a comma, as the type.
    EXPECT_EQ(tarte.recipe.category, "Pâtisserie");
    EXPECT_EQ(tarte.recipe.type, "Desserts, Tartes");
    // "8 parts" is split into the amount and its unit.
    EXPECT_EQ(tarte.recipe.base_amount, 8);
    EXPECT_EQ(tarte.recipe.target_unit, "parts");
    // The total time is empty, so the text is put together from the preparation and cooking times.
    EXPECT_EQ(tarte.recipe.time, "30 min de préparation + 45 min de cuisson");
    EXPECT_THAT(tarte.recipe.tips, HasSubstr("Meilleure tiède"));
    EXPECT_THAT(tarte.recipe.tips, HasSubstr("Source : Carnet de mamie Odette — https://exemple.fr/tarte"));
    EXPECT_EQ(tarte.photo, fake_jpeg("tarte"));
    EXPECT_EQ(tarte.photo_extension, ".jpg");

    const ImportedRecipe& blanquette = by_title(batch, "Blanquette de veau");
    // A blank line and a single line break both end a step, and the blank line yields no empty
    // step: three lines of text give numbers 1 to 3.
    EXPECT_EQ(blanquette.recipe.steps,
              "1. Blanchir la viande.\n2. Cuire 1 h 30 à frémissement avec les légumes.\n3. Lier la sauce à "
              "la crème.");
    EXPECT_EQ(blanquette.recipe.time, "2 h 30");
    EXPECT_EQ(blanquette.recipe.base_amount, 6);
    EXPECT_EQ(blanquette.recipe.type, "Plats mijotés");
    EXPECT_TRUE(blanquette.photo.empty());
}

TEST_F(ImportFormats, OnePaprikaRecipeIsAGzipOfItsJsonWhateverItsName) {
    // The extension says nothing about the format, so the recipe has to be recognised by its
    // content.
    const fs::path file = dir_ / "tarte.bin";
    write_file(file, gzip_bytes(paprika_tarte().dump()));
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 1u);
    EXPECT_EQ(batch.recipes[0].recipe.title, "Tarte aux pommes normande");
    EXPECT_EQ(batch.recipes[0].photo, fake_jpeg("tarte"));
}

// ---------------------------------------------------------------- MealMaster

// A line of two ingredients: the second one's amount starts at the 42nd column.
std::string two_columns(const std::string& left, const std::string& right) {
    // The padding is counted in bytes, so the left part should be ASCII for the columns to line
    // up, and it may not exceed 41 bytes or the unsigned subtraction would wrap. "    250 g
    // Farine" has 17 bytes and gets 24 spaces.
    return left + std::string(41 - left.size(), ' ') + right + "\n";
}

// Two recipes, one of each header style; the first in two columns with parts and a continuation
// line.
std::string mealmaster_text() {
    // Also holds what surrounds real recipes: a line of mail before the first header, which must
    // not reach a recipe, and an end mark in each style, "MMMMM" and "-----". One recipe says
    // "Yield: 8 parts" and the other "Servings: 4", so both labels and both forms of quantity are
    // read.
    return "Envoyé par Odette le 3 mars\n"
           "\n"
           "MMMMM----- Recipe via Meal-Master (tm) v8.06\n"
           "\n"
           "      Title: Gâteau breton\n"
           " Categories: Desserts, Bretagne\n"
           "      Yield: 8 parts\n"
           "\n"
           "MMMMM---------------------------------PÂTE-----------------------------------\n" +
           two_columns("    250 g  Farine", "    250 g  Beurre demi-sel") +
           two_columns("    200 g  Sucre", "      6    Jaunes d'œufs") +
           "MMMMM-------------------------------DORURE-----------------------------------\n"
           "      1    Jaune d'œuf battu avec une\n"
           "           -cuillère de lait\n"
           "\n"
           "  Mélanger la farine et le sucre, ajouter le beurre mou puis les jaunes.\n"
           "  Étaler dans un moule beurré.\n"
           "\n"
           "  Dorer, rayer à la fourchette et cuire 40 minutes à 180 °C.\n"
           "\n"
           "MMMMM\n"
           "\n"
           "---------- Recipe via Meal-Master (tm) v8.02\n"
           "\n"
           "      Title: Soupe à l'oignon gratinée\n"
           " Categories: Soupes\n"
           "   Servings: 4\n"
           "\n"
           "      6    Oignons émincés\n"
           "     50 g  Beurre\n"
           "      1 l  Bouillon de bœuf\n"
           "      2 tb Farine\n"
           "    100 g  Comté râpé\n"
           "\n"
           "  Faire fondre les oignons dans le beurre 20 minutes.\n"
           "  Saupoudrer de farine, mouiller avec le bouillon et cuire 20 minutes.\n"
           "  Verser dans des bols, couvrir de pain et de comté, gratiner.\n"
           "\n"
           "-----\n";
}

// Turns UTF-8 into one byte per character, in Windows-1252. It handles only ASCII, U+0080 to
// U+00FF and "œ", and other sequences are copied byte by byte, so a new character in the
// MealMaster text may need a branch here.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // "œ" is outside Latin-1 and has its own byte in Windows-1252, so it cannot go through the
        // arithmetic used for the accented letters.
        if (c == 0xC5 && static_cast<unsigned char>(utf8[i + 1]) == 0x93) {  // œ in Windows-1252
            out += '\x9C';
            ++i;
        } else if (c == 0xC3) {
            // After 0xC3 the second byte is 0x40 below the code of the character: "é" is C3 A9 and
            // becomes E9.
            out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
        } else if (c == 0xC2) {
            // After 0xC2 the second byte already is the character's code, as for "°", C2 B0, which
            // becomes B0.
            out += utf8[++i];
        } else {
            out += utf8[i];
        }
    }
    return out;
}

TEST_F(ImportFormats, AMealMasterFileInLatin1OrUtf8GivesItsRecipesWithTheirParts) {
    // Both encodings go through the same expectations under the same file name, so the import can
    // tell them apart only by the bytes.
    for (const bool legacy : {true, false}) {
        SCOPED_TRACE(legacy ? "Latin-1" : "UTF-8");
        const fs::path file = dir_ / "recettes.mmf";
        write_file(file, legacy ? latin1(mealmaster_text()) : mealmaster_text());
        const ImportBatch batch = read_import(file);
        ASSERT_EQ(batch.recipes.size(), 2u);
        const Recipe& gateau = batch.recipes[0].recipe;
        EXPECT_EQ(gateau.title, "Gâteau breton");
        // The two columns are read line by line, left then right. The part titles lose their
        // capitals and become "Pâte :" and "Dorure :". The line that begins with a hyphen
        // continues the ingredient above it, so the hyphen is dropped and the texts are joined by
        // a space.
        EXPECT_EQ(gateau.ingredients,
                  "Pâte :\n250 g Farine\n250 g Beurre demi-sel\n200 g Sucre\n6 Jaunes d'œufs\n"
                  "Dorure :\n1 Jaune d'œuf battu avec une cuillère de lait");
        // A blank line separates two steps, whereas a line break within a paragraph is only
        // wrapping and becomes a space.
        EXPECT_EQ(
            gateau.steps,
            "1. Mélanger la farine et le sucre, ajouter le beurre mou puis les jaunes. Étaler dans un moule "
            "beurré.\n2. Dorer, rayer à la fourchette et cuire 40 minutes à 180 °C.");
        EXPECT_EQ(gateau.category, "Pâtisserie");
        EXPECT_EQ(gateau.type, "Desserts, Bretagne");
        EXPECT_EQ(gateau.base_amount, 8);
        EXPECT_EQ(gateau.target_unit, "parts");

        const Recipe& soupe = batch.recipes[1].recipe;
        EXPECT_EQ(soupe.title, "Soupe à l'oignon gratinée");
        // The abbreviation "tb" is written out in French as "c. à soupe", while units such as "g"
        // and "l" are kept.
        EXPECT_EQ(
            soupe.ingredients,
            "6 Oignons émincés\n50 g Beurre\n1 l Bouillon de bœuf\n2 c. à soupe Farine\n100 g Comté râpé");
        // A bare number of servings is taken as a number of people.
        EXPECT_EQ(soupe.base_amount, 4);
        EXPECT_EQ(soupe.target_unit, "personnes");
        EXPECT_THAT(soupe.steps,
                    HasSubstr("1. Faire fondre les oignons dans le beurre 20 minutes. Saupoudrer"));
        EXPECT_EQ(batch.recipes[1].source, "recettes.mmf");
    }
}

// ---------------------------------------------------------------- Cooklang

TEST_F(ImportFormats, ACooklangFileWritesItsIngredientsBackAsLines) {
    const fs::path file = dir_ / "crepes.cook";
    // Mixes the syntax that has to be told apart: metadata in a front block and in a ">>" line, a
    // "--" comment and a "[- -]" one, both section styles, ingredients (@), utensils (#), timers
    // (~) and a ">" note. The names "lait entier" and "pain rassis" elsewhere hold a space, so the
    // brace marks where a name ends.
    write_file(
        file,
        "---\n"
        "title: Crêpes de la Chandeleur\n"
        "tags: [crêpes, goûter]\n"
        "source: Cahier de cuisine\n"
        "---\n"
        ">> servings: 4\n"
        "-- une recette de famille, jamais écrite avant\n"
        "\n"
        "= Pâte\n"
        "Dans un #saladier{}, verser @farine{250%g} et creuser un puits. Casser @œufs{3} au centre.\n"
        "Délayer peu à peu avec @lait entier{50%cl} et @sel{1%pincée}. [- ne pas oublier -]\n"
        "\n"
        "Laisser reposer ~{1%heure}.\n"
        "\n"
        "== Cuisson ==\n"
        "Faire chauffer une #poêle{} avec @beurre{10%g}(fondu), cuire chaque crêpe ~{2%minutes} par face.\n"
        "> Le premier essai va toujours au chien.\n");
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 1u);
    const Recipe& r = batch.recipes[0].recipe;
    EXPECT_EQ(r.title, "Crêpes de la Chandeleur");
    // The ingredients are gathered from the steps in order of appearance, under their sections.
    // "@farine{250%g}" becomes "250 g farine", "@œufs{3}" has no unit, and the "(fondu)" after the
    // brace is added behind a comma.
    EXPECT_EQ(r.ingredients,
              "Pâte :\n250 g farine\n3 œufs\n50 cl lait entier\n1 pincée sel\nCuisson :\n10 g beurre, fondu");
    // In the steps an ingredient leaves only its name and a timer its duration. The lines of a
    // paragraph are joined, and the numbering runs on across sections, so the step under "Cuisson"
    // is number 3.
    EXPECT_EQ(
        r.steps,
        "Pâte :\n1. Dans un saladier, verser farine et creuser un puits. Casser œufs au centre. Délayer peu "
        "à "
        "peu avec lait entier et sel.\n2. Laisser reposer 1 heure.\nCuisson :\n3. Faire chauffer une poêle "
        "avec beurre, cuire chaque crêpe 2 minutes par face.");
    EXPECT_EQ(r.base_amount, 4);
    EXPECT_THAT(r.keywords, HasSubstr("goûter"));
    EXPECT_THAT(r.tips, HasSubstr("Source : Cahier de cuisine"));
    EXPECT_THAT(r.tips, HasSubstr("Le premier essai va toujours au chien."));
    // The utensils have no field of their own, so they are collected in the tips.
    EXPECT_THAT(r.tips, HasSubstr("Ustensiles : saladier, poêle."));
    // "famille" and "oublier" occur only in the two comments of the fixture, so finding either
    // would mean that a comment had leaked into the recipe.
    EXPECT_THAT(r.steps + r.tips, Not(HasSubstr("famille")));
    EXPECT_THAT(r.steps + r.tips, Not(HasSubstr("oublier")));
}

// ---------------------------------------------------------------- Nextcloud Cookbook, Mealie

json nextcloud_recipe(const std::string& name, const std::string& ingredient) {
    // The image is the address of a page on a server, not of a file in the export, so the photo
    // can only come from the recipe's folder. The yield is a number here and not a text.
    return {{"@context", "http://schema.org"},
            {"@type", "Recipe"},
            {"name", name},
            {"recipeYield", 6},
            {"totalTime", "PT1H15M"},
            {"recipeCategory", "Plats"},
            {"recipeIngredient", {ingredient, "3 œufs", "20 cl de crème"}},
            {"recipeInstructions", {"Préparer l'appareil.", "Cuire 35 minutes à 200 °C."}},
            {"image", "https://cloud.exemple.fr/apps/cookbook/recipes/12/image?size=full"}};
}

TEST_F(ImportFormats, ANextcloudCookbookExportGivesEachFolderItsPhoto) {
    const fs::path file = dir_ / "cookbook.zip";
    // Both folders use the same file names, so a picture matched by name alone could go to the
    // wrong recipe. The thumbnail has other bytes than the full picture, which shows which of the
    // two was taken.
    write_zip(file, {{"Recettes/Quiche lorraine/recipe.json",
                      nextcloud_recipe("Quiche lorraine", "200 g de lardons").dump()},
                     {"Recettes/Quiche lorraine/full.jpg", fake_jpeg("quiche")},
                     {"Recettes/Quiche lorraine/thumb.jpg", fake_jpeg("miniature")},
                     {"Recettes/Flan de poireaux/recipe.json",
                      nextcloud_recipe("Flan de poireaux", "3 poireaux").dump()},
                     {"Recettes/Flan de poireaux/full.jpg", fake_jpeg("flan")}});
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 2u);
    const ImportedRecipe& quiche = by_title(batch, "Quiche lorraine");
    EXPECT_EQ(quiche.photo, fake_jpeg("quiche"));
    EXPECT_EQ(quiche.source, "Recettes/Quiche lorraine/recipe.json");
    // The duration "PT1H15M" is rewritten as a reader would say it.
    EXPECT_EQ(quiche.recipe.time, "1 h 15");
    EXPECT_EQ(quiche.recipe.ingredients, "200 g de lardons\n3 œufs\n20 cl de crème");
    EXPECT_EQ(by_title(batch, "Flan de poireaux").photo, fake_jpeg("flan"));
}

json mealie_gratin() {
    // In this JSON library a braced list of pairs that begin with a string becomes an object, so
    // lists of objects need one more pair of braces; removing it would change the shape of the
    // fixture. The ingredients cover a missing unit, a line that is only a note, and titles that
    // open a part.
    return {
        {"id", "a1b2"},
        {"name", "Gratin dauphinois"},
        {"slug", "gratin-dauphinois"},
        {"description", "Le vrai, sans fromage."},
        {"recipe_yield", "6 personnes"},
        {"total_time", "1 heure 30"},
        {"recipeCuisine", "Française"},
        {"recipe_category", {{{"name", "Accompagnements"}}}},
        {"tags", {{{"name", "Hiver"}}, {{"name", "Pommes de terre"}}}},
        {"recipe_ingredient",
         {{{"quantity", 1.5},
           {"unit", {{"name", "kg"}}},
           {"food", {{"name", "pommes de terre"}}},
           {"note", "à chair ferme"},
           {"title", "Gratin"}},
          {{"quantity", 50}, {"unit", {{"name", "cl"}}}, {"food", {{"name", "lait entier"}}}, {"note", ""}},
          {{"quantity", 1}, {"unit", nullptr}, {"food", {{"name", "gousse d'ail"}}}, {"note", nullptr}},
          {{"quantity", 0}, {"unit", nullptr}, {"food", nullptr}, {"note", "Sel, poivre, muscade"}},
          {{"quantity", 30},
           {"unit", {{"name", "g"}}},
           {"food", {{"name", "beurre"}}},
           {"note", "pour le plat"},
           {"title", "Plat"}}}},
        {"recipe_instructions",
         {{{"title", "Préparation"}, {"text", "Éplucher et trancher finement les pommes de terre."}},
          {{"title", ""}, {"text", "Frotter le plat avec l'ail et le beurrer."}},
          {{"title", "Cuisson"}, {"text", "Cuire 1 h 15 à 160 °C."}}}},
        {"notes", {{{"title", "Astuce"}, {"text", "Ne pas rincer les pommes de terre."}}}},
        {"org_url", "https://exemple.fr/gratin"}};
}

TEST_F(ImportFormats, AMealieExportWritesItsStructuredIngredientsAndTitledSteps) {
    const fs::path file = dir_ / "mealie_2026-12-01.zip";
    // The database file sits beside the recipes and must neither add a recipe nor cause a refusal.
    write_zip(file, {{"database.json", R"({"recipes": []})"},
                     {"recipes/gratin-dauphinois/gratin-dauphinois.json", mealie_gratin().dump()},
                     {"recipes/gratin-dauphinois/images/original.jpg", fake_jpeg("gratin")},
                     {"recipes/gratin-dauphinois/images/tiny-original.jpg", fake_jpeg("petite")}});
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 1u);
    const ImportedRecipe& gratin = batch.recipes[0];
    // The quantity 1.5 is written "1,5" with a French comma, and a note follows its food after a
    // comma. A quantity of 0 without unit or food leaves the note alone, so no "0" is printed. A
    // title opens a part that holds until the next title.
    EXPECT_EQ(
        gratin.recipe.ingredients,
        "Gratin :\n1,5 kg pommes de terre, à chair ferme\n50 cl lait entier\n1 gousse d'ail\nSel, poivre, "
        "muscade\nPlat :\n30 g beurre, pour le plat");
    // The empty title of the second step keeps it under "Préparation", and the numbers run on into
    // "Cuisson".
    EXPECT_EQ(gratin.recipe.steps,
              "Préparation :\n1. Éplucher et trancher finement les pommes de terre.\n2. Frotter le plat avec "
              "l'ail et le beurrer.\nCuisson :\n3. Cuire 1 h 15 à 160 °C.");
    // The cuisine is given as a nationality and stored as its country.
    EXPECT_EQ(gratin.recipe.country, "France");
    EXPECT_EQ(gratin.recipe.base_amount, 6);
    EXPECT_EQ(gratin.recipe.time, "1 heure 30");
    EXPECT_THAT(gratin.recipe.tips, HasSubstr("Astuce : Ne pas rincer les pommes de terre."));
    EXPECT_THAT(gratin.recipe.tips, HasSubstr("Source : https://exemple.fr/gratin"));
    // The original picture wins over the one whose name starts with "tiny-", though both are in
    // the same folder.
    EXPECT_EQ(gratin.photo, fake_jpeg("gratin"));
}

// The web programs export their pictures in WebP: the import keeps it as such, for the window to
// turn into PNG, and never takes a WebP-looking text for a picture.
TEST_F(ImportFormats, AMealieWebPPictureIsKeptAsWebP) {
    // The header contains zero bytes, so its length of 16 is given; without it the string would
    // stop after five bytes.
    const std::string webp = std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + "gratin";
    const fs::path file = dir_ / "mealie_webp.zip";
    write_zip(file, {{"recipes/gratin-dauphinois/gratin-dauphinois.json", mealie_gratin().dump()},
                     {"recipes/gratin-dauphinois/images/original.webp", webp}});
    const ImportBatch batch = read_import(file);
    ASSERT_EQ(batch.recipes.size(), 1u);
    EXPECT_EQ(batch.recipes[0].photo, webp);
    EXPECT_EQ(batch.recipes[0].photo_extension, ".webp");

    // This text starts with "RIFF" but has no "WEBP" at byte 8, where the header above carries it.
    // The recipe itself is still read, only without a photo.
    const fs::path not_a_picture = dir_ / "mealie_riff.zip";
    write_zip(not_a_picture, {{"recipes/gratin-dauphinois/gratin-dauphinois.json", mealie_gratin().dump()},
                              {"recipes/gratin-dauphinois/images/original.webp", "RIFF et rien d'autre"}});
    EXPECT_TRUE(read_import(not_a_picture).recipes.at(0).photo.empty());
}

// ---------------------------------------------------------------- archives and folders

TEST_F(ImportFormats, AZipOrAFolderIsReadWholeArchivesWithinIncluded) {
    const std::string paprika =
        testing::zip_bytes({{"Tarte.paprikarecipe", gzip_bytes(paprika_tarte().dump())}});
    // The same tree serves as a zip and as a folder. It holds a file with two recipes, a recipe
    // with a picture of the same name beside it, an archive within the archive, and two files that
    // are no recipes and must be passed over without a refusal.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"anciennes/recettes.mmf", mealmaster_text()},
        {"cooklang/Pain perdu.cook", ">> servings: 2\nTremper @pain rassis{4%tranches} dans @lait{25%cl}.\n"},
        {"cooklang/Pain perdu.jpg", fake_jpeg("pain perdu")},
        {"paprika/Export.paprikarecipes", paprika},
        {"LISEZMOI.txt", "Mes recettes, rangées par programme."},
        {"__MACOSX/._recettes.mmf", "\x00\x05\x16\x07"},
    };
    const fs::path zip = dir_ / "tout.zip";
    write_zip(zip, files);
    const fs::path folder = dir_ / "Mes recettes";
    for (const auto& [path, bytes] : files) {
        // Writing a file does not create its parent folders in the standard library, so they are
        // made first.
        fs::create_directories((folder / path).parent_path());
        write_file(folder / path, bytes);
    }
    for (const fs::path& source : {zip, folder}) {
        SCOPED_TRACE(source.filename().string());
        const ImportBatch batch = read_import(source);
        std::vector<std::string> titles;
        // Joining title and source in one text checks both at once, since an exchanged pair would
        // no longer match.
        for (const ImportedRecipe& r : batch.recipes) titles.push_back(r.recipe.title + " <- " + r.source);
        // The order in which the files are met is left open. A recipe from the inner archive
        // carries the whole way to it, through "Export.paprikarecipes", in its source.
        EXPECT_THAT(titles,
                    ::testing::UnorderedElementsAre(
                        "Gâteau breton <- anciennes/recettes.mmf",
                        "Soupe à l'oignon gratinée <- anciennes/recettes.mmf",
                        "Pain perdu <- cooklang/Pain perdu.cook",
                        "Tarte aux pommes normande <- paprika/Export.paprikarecipes/Tarte.paprikarecipe"));
        EXPECT_EQ(by_title(batch, "Pain perdu").photo, fake_jpeg("pain perdu"));
        EXPECT_EQ(by_title(batch, "Pain perdu").recipe.ingredients, "4 tranches pain rassis\n25 cl lait");
        EXPECT_EQ(by_title(batch, "Tarte aux pommes normande").photo, fake_jpeg("tarte"));
    }
}

// ---------------------------------------------------------------- pages

TEST_F(ImportFormats, PagesInMicrodataOrUntidyJsonLdGiveTheirRecipeAndThePhotoSavedBesideThem) {
    const std::string head = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Recette</title>";
    struct Case {
        const char* name;
        std::string page;
        std::string title;
        std::string ingredients;
        std::string photo_file;  // in the page's _files folder
    };
    // The pages vary in how they name the schema and the picture. In the microdata, the author's
    // name is nested and must not replace the title. Entities such as "&oelig;" are decoded, even
    // within JSON strings. The file beside the page is found from the last part of the address,
    // without its "?w=800" and with "%20" read as a space; from a list, the first picture is
    // expected. A single ingredient may also be a plain text instead of a list.
    const std::vector<Case> cases = {
        {"microdata only",
         head + "</head><body><div itemscope itemtype=\"https://schema.org/Recipe\">"
                "<h1 itemprop=\"name\">Clafoutis aux cerises</h1>"
                "<img itemprop=\"image\" src=\"https://exemple.fr/img/clafoutis.jpg?w=800\">"
                "<span itemprop=\"recipeYield\">6 parts</span><meta itemprop=\"totalTime\" content=\"PT55M\">"
                "<span itemprop=\"recipeCategory\">Dessert</span>"
                "<ul><li itemprop=\"recipeIngredient\">500 g de cerises</li>"
                "<li itemprop=\"recipeIngredient\">3 &oelig;ufs</li><li itemprop=\"recipeIngredient\">"
                "40 cl de lait</li></ul>"
                "<div itemprop=\"recipeInstructions\" itemscope itemtype=\"https://schema.org/HowToStep\">"
                "<p itemprop=\"text\">Beurrer le moule et y ranger les cerises.</p></div>"
                "<div itemprop=\"recipeInstructions\" itemscope itemtype=\"https://schema.org/HowToStep\">"
                "<p itemprop=\"text\">Verser la pâte et cuire 40 minutes.</p></div>"
                "<div itemprop=\"author\" itemscope itemtype=\"https://schema.org/Person\">"
                "<span itemprop=\"name\">Odette</span></div></div></body></html>",
         "Clafoutis aux cerises", "500 g de cerises\n3 œufs\n40 cl de lait", "clafoutis.jpg"},
        {"http://www.schema.org, entities and a graph",
         head +
             "<script type=\"application/ld+json\">{\"@context\": \"http://www.schema.org\", \"@graph\": ["
             "{\"@type\": \"WebPage\", \"name\": \"Accueil\"},"
             "{\"@type\": \"http://www.schema.org/Recipe\", \"name\": \"Cr&egrave;me br&ucirc;l&eacute;e\","
             "\"recipeIngredient\": [\"&frac12; litre de cr&egrave;me\", \"5 jaunes d&#39;&oelig;ufs\"],"
             "\"image\": [\"https://exemple.fr/a/creme-brulee_1.png\", \"https://exemple.fr/b.png\"]}]}"
             "</script></head><body></body></html>",
         "Crème brûlée", "½ litre de crème\n5 jaunes d'œufs", "creme-brulee_1.png"},
        {"https://schema.org/ and an ImageObject",
         head + "<script type=\"application/ld+json\">{\"@context\": \"https://schema.org/\", \"@type\": "
                "\"Recipe\","
                "\"name\": \"Far breton\", \"recipeIngredient\": [\"250 g de pruneaux\"],"
                "\"image\": {\"@type\": \"ImageObject\", \"url\": \"https://exemple.fr/far%20breton.jpg\"}}"
                "</script></head><body></body></html>",
         "Far breton", "250 g de pruneaux", "far breton.jpg"},
        {"http://schema.org and an image as text",
         head + "<script type=\"application/ld+json\">{\"@context\": \"http://schema.org\", \"@type\": "
                "\"Recipe\","
                "\"name\": \"Kouign-amann\", \"recipeIngredient\": \"300 g de farine\","
                "\"image\": \"kouign.jpg\"}</script></head><body></body></html>",
         "Kouign-amann", "300 g de farine", "kouign.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path page = dir_ / "recette.html";
        write_file(page, c.page);
        // A browser that saves a complete page puts its pictures in a folder named after it, here
        // "recette_files" for "recette.html".
        fs::create_directories(dir_ / "recette_files");
        // The bytes are made from the title, so a picture left from another case would not compare
        // equal. The format follows the extension because both kinds occur.
        write_file(dir_ / "recette_files" / c.photo_file,
                   c.photo_file.ends_with(".png") ? fake_png(c.title) : fake_jpeg(c.title));
        const ImportBatch batch = read_import(page);
        ASSERT_EQ(batch.recipes.size(), 1u);
        EXPECT_EQ(batch.recipes[0].recipe.title, c.title);
        EXPECT_EQ(batch.recipes[0].recipe.ingredients, c.ingredients);
        EXPECT_EQ(batch.recipes[0].photo,
                  c.photo_file.ends_with(".png") ? fake_png(c.title) : fake_jpeg(c.title));
        // The page has the same name in each round, so its folder is emptied to keep one case from
        // finding the picture of another.
        fs::remove_all(dir_ / "recette_files");
    }
    // The microdata's steps and yield, read as a JSON-LD block's.
    write_file(dir_ / "clafoutis.html", cases[0].page);
    // The recipe is copied out because the batch it comes from is a temporary that ends with this
    // statement.
    const Recipe clafoutis = read_import(dir_ / "clafoutis.html").recipes.at(0).recipe;
    EXPECT_EQ(clafoutis.steps,
              "1. Beurrer le moule et y ranger les cerises.\n2. Verser la pâte et cuire 40 minutes.");
    EXPECT_EQ(clafoutis.base_amount, 6);
    EXPECT_EQ(clafoutis.time, "55 min");
    EXPECT_EQ(clafoutis.category, "Pâtisserie");
}

// ---------------------------------------------------------------- refusals

TEST_F(ImportFormats, RefusalsNameTheFileAndTheReason) {
    struct Case {
        const char* name;
        // The file is made only when its case runs, so the large archives are not all built before
        // the loop.
        std::function<fs::path()> make;
        std::string expected;
    };
    // Each expected text is a part of the message shown to the user, and for an entry in a zip it
    // names the entry and not the archive.
    const std::vector<Case> cases = {
        {"an entry leaving its folder",
         [&] {
             // The first entry is a good recipe, so the test also shows that one entry leaving the
             // folder refuses the whole archive.
             write_zip(dir_ / "piege.zip",
                       {{"recettes/tarte.json", nextcloud_recipe("Tarte", "1 pâte").dump()},
                        {"../../.bashrc", "rm -rf ~"}});
             return dir_ / "piege.zip";
         },
         "« piege.zip » contient un fichier qui sort de son dossier (« ../../.bashrc »)"},
        {"too many entries",
         [&] {
             std::vector<std::pair<std::string, std::string>> files;
             // The loop includes 10000 and so makes 10001 entries, one more than the limit allows.
             for (int i = 0; i <= 10000; ++i) files.emplace_back("r" + std::to_string(i) + ".txt", "");
             write_zip(dir_ / "bombe.zip", files);
             return dir_ / "bombe.zip";
         },
         "« bombe.zip » contient plus de 10000 fichiers"},
        {"too many bytes unpacked",
         [&] {
             // 101 shifted by 20 bits is 105,906,176 bytes, above 100 MB in decimal as well as in
             // binary units. The repeated character keeps the packed file small, so only the
             // unpacked size can trigger the refusal.
             write_zip(dir_ / "gonfle.zip", {{"zeros.json", std::string(101u << 20, ' ')}});
             return dir_ / "gonfle.zip";
         },
         "« gonfle.zip » se décompresse en plus de 100 Mo"},
        {"a gzip bomb",
         [&] {
             write_file(dir_ / "bombe.paprikarecipe", gzip_bytes(std::string(101u << 20, '{')));
             return dir_ / "bombe.paprikarecipe";
         },
         "« bombe.paprikarecipe » se décompresse en plus de 100 Mo"},
        {"no known kind",
         [&] {
             write_file(dir_ / "courses.txt", "Acheter du pain, du lait et des œufs.\n");
             return dir_ / "courses.txt";
         },
         "Ce fichier n'est d'aucun format de recettes connu"},
        {"a MealMaster recipe without its end",
         [&] {
             write_file(dir_ / "coupe.mmf",
                        "\nMMMMM----- Recipe via Meal-Master (tm) v8.06\n      Title: Pot-au-feu\n"
                        "      1 kg Paleron\n\n  Cuire longtemps.\n");
             return dir_ / "coupe.mmf";
         },
         "ligne 2 : la recette « Pot-au-feu » commencée ici n'a pas de fin"},
        {"not JSON at a line, inside a zip",
         [&] {
             // The stray "fine" is on the third line of the entry. The expected text stops before
             // the byte position so that the test does not depend on it.
             write_zip(
                 dir_ / "export.zip",
                 {{"Tartes/recipe.json", "{\n  \"@type\": \"Recipe\",\n  \"name\": \"Tarte\" \"fine\"\n}"}});
             return dir_ / "export.zip";
         },
         "« Tartes/recipe.json » : Ce fichier n'est pas du JSON lisible (erreur ligne 3, à l'octet"},
        {"a Cooklang brace left open, inside a zip",
         [&] {
             // The open brace is on the fourth line, after the metadata, an empty line and a
             // correct step. The line is counted within the entry.
             write_zip(dir_ / "cook.zip", {{"Tarte/tatin.cook",
                                            ">> servings: 6\n\nCaraméliser @sucre{150%g}.\n"
                                            "Ranger les @pommes{8 dans le moule.\n"}});
             return dir_ / "cook.zip";
         },
         "« Tarte/tatin.cook », ligne 4 : une accolade « { » n'est pas refermée."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made outside the try block so that an error while writing the fixture is not taken for
        // the refusal.
        const fs::path file = c.make();
        try {
            read_import(file);
            // Reached only when the import accepts the file. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "read without refusal";
        } catch (const ExchangeError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.expected));
        }
    }
}

// Goes full circle: two recipes are written as JSON-LD, given the names of their pictures, saved
// and read back.
TEST_F(ImportFormats, AFileExportedHereBringsBackThePhotosWrittenBesideIt) {
    Recipe tatin;
    tatin.title = "Tatin de Lucie";
    tatin.category = "Pâtisserie";
    tatin.ingredients = "6 pommes\n1 pâte feuilletée";
    Recipe soupe = tatin;
    soupe.title = "Soupe de Lucie";
    // The addresses go with the recipes by position, and an empty one means that the recipe has no
    // picture.
    const std::string text =
        with_image_addresses(recipes_to_json_ld({tatin, soupe}), {"tatin_de_lucie.jpg", ""});
    const json document = json::parse(text);
    EXPECT_EQ(document["@graph"][0]["image"], "tatin_de_lucie.jpg");
    // The empty address must leave the key out altogether. The presence is asked with contains
    // because the document is const, where the index operator may not be given an absent key.
    EXPECT_FALSE(document["@graph"][1].contains("image"));
    write_file(dir_ / "mes_recettes.json", text);
    // The picture lies beside the JSON file under the name written in it, and that is how the
    // import finds it again.
    write_file(dir_ / "tatin_de_lucie.jpg", fake_jpeg("tatin"));
    const ImportBatch batch = read_import(dir_ / "mes_recettes.json");
    ASSERT_EQ(batch.recipes.size(), 2u);
    EXPECT_EQ(batch.recipes[0].photo, fake_jpeg("tatin"));
    EXPECT_TRUE(batch.recipes[1].photo.empty());
    // One recipe alone is the document itself.
    EXPECT_EQ(json::parse(with_image_addresses(recipes_to_json_ld({tatin}), {"t.png"}))["image"], "t.png");
}

TEST(CuisineCountry, ANationalityBecomesItsCountry) {
    // Masculine and feminine forms, capitals (with the "Ç" too) and a leading "Cuisine" all lead
    // to the country. What is no known nationality comes back unchanged, so "Cuisine du monde"
    // keeps its first word, a country stays itself and an empty text stays empty.
    const std::pair<const char*, const char*> table[] = {
        {"Française", "France"},
        {"Italienne", "Italie"},
        {"marocaine", "Maroc"},
        {"FRANÇAISE", "France"},
        {"Cuisine italienne", "Italie"},
        {"libanais", "Liban"},
        {"France", "France"},
        {"Cuisine du monde", "Cuisine du monde"},
        {"", ""},
    };
    for (const auto& [cuisine, country] : table) EXPECT_EQ(country_of_cuisine(cuisine), country) << cuisine;
}

}  // namespace
}  // namespace cuivrelle
