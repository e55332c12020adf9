// Recipes in schema.org JSON-LD: the round trip, the shapes that real pages publish, saved web
// pages, durations, and the files that must be refused whole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/html_json_ld.h"
#include "exchange/iso_duration.h"
#include "exchange/schema_recipe.h"
#include "recipes/collection.h"
#include "support/temp_appdata.h"

namespace cuivrelle {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Recipe and outside the unnamed one below. Without it, a failed comparison of two recipes
// would not show their fields as text.
void PrintTo(const Recipe& r, std::ostream* out) {
    *out << "{" << r.title << " | " << r.country << " | " << r.region << " | " << r.category << " | "
         << r.type << " | " << r.difficulty << " | " << r.time << " | " << r.servings << " | " << r.yield_type
         << " | " << r.base_amount << " | " << r.target_unit << " | " << r.piece_count << " | " << r.keywords
         << " | " << r.ingredients << " | " << r.steps << " | " << r.tips << " | " << r.shopping << "}";
}

namespace {

const std::filesystem::path DATA = std::filesystem::path(CUIVRELLE_TEST_DATA_DIR) / "exchange";

// A recipe of the user's as the store keeps it: tidy texts, the shopping list made from the
// ingredients, the yield type and piece count that its unit gives.
Recipe own_sample() {
    Recipe r;
    r.title = "Tarte de Mamie aux pommes";
    r.country = "France";
    r.region = "Normandie";
    r.category = "Pâtisserie";
    r.type = "Tarte";
    r.difficulty = "Facile";
    r.time = "1 h 05";
    r.servings = "Pour 8 parts • 1 moule de 26 cm";
    r.yield_type = "pieces";
    r.base_amount = 8;
    r.target_unit = "parts";
    r.piece_count = 8;
    r.keywords = "tarte, pommes, mamie";
    r.ingredients = "1 pâte brisée\n6 pommes\n50 g sucre";
    // A line ending in " :" names a section, and the step numbers run on from one section to the
    // next instead of starting again at 1. The export turns these lines into sections and takes
    // the numbers off; the import puts both back.
    r.steps = "La pâte :\n1. Foncer le moule.\nLes pommes :\n2. Éplucher les pommes.\n3. Cuire 45 min.";
    r.tips = "Des pommes acidulées tiennent mieux à la cuisson.";
    r.shopping = "1 pâte brisée, 6 pommes, 50 g sucre";
    return r;
}

// Hands on the recipes alone from the result of read_recipe_file(). A refused file throws
// ExchangeError, which fails the calling test.
std::vector<Recipe> from_fixture(const std::string& name) {
    return read_recipe_file(DATA / name).recipes;
}

TEST(ExchangeRoundTrip, ExportThenImportGivesTheSameRecipes) {
    Recipe decimals = own_sample();
    decimals.title = "Sauce verte";
    decimals.category = "Technique";
    decimals.yield_type = "poids";
    decimals.base_amount = 1.5;
    decimals.target_unit = "L de sauce";
    decimals.piece_count = 0;
    // "repos" has no length, so this time has no ISO form: the text itself must survive the round
    // trip without a total time to rebuild it from.
    decimals.time = "25 min + repos";
    decimals.servings.clear();
    decimals.tips = "Première ligne.\nDeuxième ligne.";
    // Steps without numbers must come back without them, although instructions read from the
    // standard properties alone come back numbered.
    decimals.steps = "Mixer.\nRectifier l'assaisonnement.";
    // Plain texts that a web page's reader would take for HTML, and a yield whose unit would give
    // another type and piece count.
    Recipe signs = own_sample();
    signs.title = "Sauce <secrète> & co";
    signs.country = "France & Belgique";
    // The "&amp;" is literal text of the user's: decoding it on import would turn it into "&" and
    // break the equality.
    signs.ingredients = "1 c. à s. de <moutarde>\n&amp; du sel";
    signs.tips = "Moins de <5 min> &nbsp; de cuisson.";
    signs.yield_type = "poids";
    signs.piece_count = 3;
    const std::vector<Recipe> one{own_sample()};
    const std::vector<Recipe> three{own_sample(), decimals, signs};
    // One recipe is written as a single top-level object, which several cannot be, so both forms
    // of the file are read back.
    EXPECT_EQ(recipes_from_json_ld(recipes_to_json_ld(one)), one);
    EXPECT_EQ(recipes_from_json_ld(recipes_to_json_ld(three)), three);
}

TEST(ExchangeRoundTrip, EveryBuiltInRecipeComesBackExactly) {
    const std::vector<Recipe> back = recipes_from_json_ld(recipes_to_json_ld(RECIPES));
    ASSERT_EQ(back.size(), RECIPES.size());
    // Comparing one by one names the index of the recipe that differs, where comparing the two
    // vectors would print the whole collection.
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], RECIPES[i]) << i;
}

// Files written by earlier versions: the own fields in one "cuivrelle:fiche" object, its key
// "type" among them, and no yield type or piece count, which the import derives from the unit.
TEST(ExchangeRoundTrip, FilesOfEarlierVersionsReadAsTheyDid) {
    struct Derived {
        const char* title;
        const char* yield_type;
        std::int64_t piece_count;
    };
    // The rows stand in the order of the recipes in the fixture, because back[i] is compared with
    // derived[i].
    const Derived derived[] = {
        {"Croissants au beurre", "poids", 0},  // written: pieces, 12
        {"Pain de campagne", "poids", 0},      // written: poids, 1
        {"Crêpes sucrées", "pieces", 20},      // as written
    };
    const std::vector<Recipe> back = from_fixture("previous_version.json");
    ASSERT_EQ(back.size(), std::size(derived));
    for (std::size_t i = 0; i < back.size(); ++i) {
        // The expected texts come from the built-in collection by title. Changing the title or the
        // text of one of these three recipes there makes this test fail, as the fixture keeps the
        // earlier text.
        const auto at = std::find_if(RECIPES.begin(), RECIPES.end(),
                                     [&](const Recipe& r) { return r.title == derived[i].title; });
        ASSERT_NE(at, RECIPES.end()) << derived[i].title;
        // A copy, so that the two derived fields can be replaced while the other fields must still
        // equal those of the built-in recipe.
        Recipe expected = *at;
        expected.yield_type = derived[i].yield_type;
        expected.piece_count = derived[i].piece_count;
        EXPECT_EQ(back[i], expected) << derived[i].title;
    }
}

TEST(ExchangeRoundTrip, WrittenFileUsesTheStandardPropertiesThatOtherProgramsRead) {
    // Reading a missing key of a const nlohmann::json with [] is undefined behaviour rather than
    // an insertion, so the keys below must be present in the written file.
    const nlohmann::json doc = nlohmann::json::parse(recipes_to_json_ld({own_sample()}));
    EXPECT_EQ(doc["@context"],
              nlohmann::json::parse(
                  R"(["https://schema.org", {"cuivrelle": "https://orvaleine.fr/cuivrelle/ns#"}])"));
    EXPECT_EQ(doc["@type"], "Recipe");
    EXPECT_EQ(doc["name"], "Tarte de Mamie aux pommes");
    EXPECT_EQ(doc["recipeCuisine"], "France");
    // Category and dish type share one property, joined by ", ". Reading splits them again: the
    // first part becomes the category and the rest the type, as the checks on the plain copy below
    // show.
    EXPECT_EQ(doc["recipeCategory"], "Pâtisserie, Tarte");
    // The first entry is made of the amount and the unit, 8 and "parts"; the second is the free
    // servings text. nlohmann makes an array of this braced list because its elements are not key
    // and value pairs.
    EXPECT_EQ(doc["recipeYield"], nlohmann::json({"8 parts", "Pour 8 parts • 1 moule de 26 cm"}));
    // The padding zero of "1 h 05" is dropped in the ISO form and put back on reading.
    EXPECT_EQ(doc["totalTime"], "PT1H5M");
    EXPECT_EQ(doc["keywords"], "tarte, pommes, mamie");
    EXPECT_EQ(doc["recipeIngredient"], nlohmann::json({"1 pâte brisée", "6 pommes", "50 g sucre"}));
    const nlohmann::json& steps = doc["recipeInstructions"];
    // A fatal check, because indexing a const JSON array past its end is undefined behaviour.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]["@type"], "HowToSection");
    EXPECT_EQ(steps[0]["name"], "La pâte");
    EXPECT_EQ(steps[0]["itemListElement"][0]["text"], "Foncer le moule.");
    // Steps 2 and 3 of the sample: the heading "Les pommes :" opens the second section and is not
    // itself a step.
    EXPECT_EQ(steps[1]["itemListElement"].size(), 2u);

    EXPECT_EQ(doc["cuivrelle:dishType"], "Tarte");
    EXPECT_EQ(doc["cuivrelle:yieldType"], "pieces");
    EXPECT_EQ(doc["cuivrelle:pieceCount"], 8);

    // Without the program's own fields, the standard ones alone still give a readable recipe.
    nlohmann::json plain = doc;
    // erase() invalidates the iterator it is given and returns the next one, so the loop header
    // has no increment and the body advances in both cases.
    for (auto it = plain.begin(); it != plain.end();) {
        it = it.key().starts_with("cuivrelle:") ? plain.erase(it) : std::next(it);
    }
    // The sample is written with 12 of the program's own fields. A field added to or removed from
    // the export changes this number.
    ASSERT_EQ(plain.size(), doc.size() - 12);
    const Recipe r = recipes_from_json_ld(plain.dump()).at(0);
    EXPECT_EQ(r.title, "Tarte de Mamie aux pommes");
    EXPECT_EQ(r.category, "Pâtisserie");
    EXPECT_EQ(r.type, "Tarte");
    EXPECT_EQ(r.time, "1 h 05");
    EXPECT_EQ(r.base_amount, 8);
    EXPECT_EQ(r.target_unit, "parts");
    // Both entries of the yield list are used: amount and unit come from "8 parts", and the
    // servings text is the longer entry, not a text rebuilt from them.
    EXPECT_EQ(r.servings, "Pour 8 parts • 1 moule de 26 cm");
    EXPECT_EQ(r.steps,
              "La pâte :\n1. Foncer le moule.\nLes pommes :\n2. Éplucher les pommes.\n3. Cuire 45 min.");
    // The tips return although the own fields were erased, so a standard property must carry them
    // as well.
    EXPECT_EQ(r.tips, "Des pommes acidulées tiennent mieux à la cuisson.");
}

TEST(ExchangeShapes, SingleObjectWithTypeListAndInstructionsAsOneString) {
    const std::vector<Recipe> recipes = from_fixture("single_object.json");
    // Fatal, so that a wrong count ends the test before recipes[0] is read from an empty vector.
    // The tests below do the same.
    ASSERT_EQ(recipes.size(), 1u);
    const Recipe& r = recipes[0];
    EXPECT_EQ(r.title, "Gratin de courgettes");
    EXPECT_EQ(r.country, "France");
    EXPECT_EQ(r.category, "Cuisine");
    EXPECT_EQ(r.type, "Plat principal");
    EXPECT_EQ(r.base_amount, 4);
    EXPECT_EQ(r.target_unit, "personnes");
    EXPECT_EQ(r.servings, "Pour 4 personnes");
    EXPECT_EQ(r.time, "1 h 15");
    EXPECT_EQ(r.keywords, "courgette, gratin, été");
    EXPECT_EQ(r.ingredients, "3 courgettes\n20 cl crème\n50 g gruyère râpé");
    EXPECT_EQ(r.steps,
              "1. Préchauffer le four à 200°C.\n2. Couper les courgettes en rondelles.\n3. Cuire 40 min.");
    EXPECT_EQ(r.tips, "Un gratin léger & rapide.");
}

TEST(ExchangeShapes, ListWithStringStepsHowToStepsTipsAndYieldsAsTextAndList) {
    const std::vector<Recipe> recipes = from_fixture("list.json");
    ASSERT_EQ(recipes.size(), 2u);
    const Recipe& quiche = recipes[0];
    EXPECT_EQ(quiche.title, "Quiche aux poireaux");
    EXPECT_EQ(quiche.base_amount, 6);
    EXPECT_EQ(quiche.target_unit, "parts");
    EXPECT_EQ(quiche.servings, "6 parts");
    EXPECT_EQ(quiche.time, "45 min");  // preparation and cooking added up
    EXPECT_EQ(quiche.steps, "1. Étaler la pâte.\n2. Faire fondre les poireaux.\n3. Cuire 30 min à 180°C.");
    // "parts" is a unit that is counted, so the type is "pieces" and the piece count follows the
    // amount, 6. A recipe of type "poids" has the count 0, as in the test of earlier versions.
    EXPECT_EQ(quiche.yield_type, "pieces");
    EXPECT_EQ(quiche.piece_count, 6);

    const Recipe& cookies = recipes[1];
    EXPECT_EQ(cookies.title, "Cookies aux pépites");
    EXPECT_EQ(cookies.category, "Pâtisserie");
    EXPECT_EQ(cookies.type, "Dessert, Biscuit");
    EXPECT_EQ(cookies.base_amount, 12);
    EXPECT_EQ(cookies.target_unit, "cookies");
    EXPECT_EQ(cookies.servings, "12 cookies");
    EXPECT_EQ(cookies.time, "1 jour 2 h");
    EXPECT_EQ(cookies.keywords, "cookie, chocolat");
    EXPECT_EQ(cookies.steps, "1. Mélanger la farine et le beurre.\n2. Ajouter les pépites.");
    EXPECT_EQ(cookies.tips, "Laisser reposer la pâte une nuit.");
}

TEST(ExchangeShapes, GraphWithSectionsKeepsTheirNamesAndSkipsEmptyOnes) {
    const std::vector<Recipe> recipes = from_fixture("graph.json");
    ASSERT_EQ(recipes.size(), 1u);
    const Recipe& r = recipes[0];
    EXPECT_EQ(r.title, "Tarte au citron");
    EXPECT_EQ(r.country, "France / Italie");
    EXPECT_EQ(r.category, "Pâtisserie");
    // Without a second category the dish type stays empty; the category is not repeated in it.
    EXPECT_EQ(r.type, "");
    EXPECT_EQ(r.base_amount, 8);
    EXPECT_EQ(r.target_unit, "personnes");
    EXPECT_EQ(r.servings, "Pour 8 personnes");
    EXPECT_EQ(r.time, "45 min");
    EXPECT_EQ(r.ingredients, "1 pâte sablée\n3 citrons");
    // The numbering goes on across the sections, from 2 under "La pâte" to 3 under "La crème". A
    // section without steps must leave neither a heading nor a gap in the numbers.
    EXPECT_EQ(r.steps,
              "La pâte :\n1. Foncer le moule.\n2. Cuire à blanc 15 min.\nLa crème :\n"
              "3. Cuire le jus, le sucre et les œufs.\n4. Verser sur le fond de tarte.");
}

TEST(ExchangeShapes, MainEntityWithQuantitativeYieldAndOneStepObject) {
    const std::vector<Recipe> recipes = from_fixture("main_entity.json");
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].title, "Soupe de potiron");
    // Exact equality is sound here, since 1.5 has an exact binary form.
    EXPECT_EQ(recipes[0].base_amount, 1.5);
    EXPECT_EQ(recipes[0].target_unit, "L de soupe");
    EXPECT_EQ(recipes[0].time, "45 min");
    EXPECT_EQ(recipes[0].steps, "1. Cuire et mixer.");
    // A volume counts as "poids" too: the type separates measured yields from counted ones.
    EXPECT_EQ(recipes[0].yield_type, "poids");
}

TEST(ExchangeShapes, SavedPageGivesTheRecipeBlockOnly) {
    const std::vector<Recipe> recipes = from_fixture("page.html");
    ASSERT_EQ(recipes.size(), 1u);
    const Recipe& r = recipes[0];
    EXPECT_EQ(r.title, "Clafoutis aux abricots");
    EXPECT_EQ(r.tips, "Le clafoutis de ma grand-mère.");
    EXPECT_EQ(r.base_amount, 6);
    EXPECT_EQ(r.target_unit, "personnes");
    // The unit is normalised to "personnes" while the servings keep the wording of the page.
    EXPECT_EQ(r.servings, "6 portions");
    EXPECT_EQ(r.time, "50 min");
    EXPECT_EQ(r.ingredients, "500 g abricots\n3 œufs\n10 cl lait");
    EXPECT_EQ(r.steps, "1. Disposer les abricots.\n2. Verser l'appareil et cuire 40 min.");
    // The extraction returns the page's JSON-LD blocks whatever they describe, three here; picking
    // out the one recipe is a later step.
    EXPECT_EQ(json_ld_blocks(testing::read_file(DATA / "page.html")).size(), 3u);
}

TEST(ExchangeShapes, SavedPageInAnotherEncodingIsReadByItsCharset) {
    // The bytes E8, FB, E9 and 9C are è, û, é and œ in windows-1252 and are not valid UTF-8 where
    // they stand. The literal is cut after \xE9 because the "e" that follows is a hexadecimal
    // digit and would be taken into the escape.
    const std::string page =
        "<html><head><meta charset=\"windows-1252\"><script type=\"application/ld+json\">"
        "{\"@type\": \"Recipe\", \"name\": \"Cr\xE8me br\xFBl\xE9"
        "e maison\", \"recipeIngredient\": [\"4 \x9C"
        "ufs\"]}</script></head><body></body></html>";
    const std::vector<Recipe> recipes = recipes_from_html(page);
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].title, "Crème brûlée maison");
    EXPECT_EQ(recipes[0].ingredients, "4 œufs");
}

TEST(ExchangeShapes, YieldsAsNumberTextAndList) {
    struct Case {
        // Raw JSON pasted into the object below, so 4 is a number and "\"4\"" is a string.
        const char* yield;
        double amount;
        const char* unit;
        const char* servings;
    };
    // A bare number counts persons, and a range gives its lower end: "4-6 portions" gives 4. A
    // decimal comma is read, and a remark in brackets stays out of the unit. In a list, an entry
    // with a unit wins over a bare number, even with another amount: [8, "1 moule"] gives 1 moule.
    // Where no usable number is found the yield falls back to 4 personnes; a text is then kept as
    // the servings, while 0 leaves them empty.
    const Case cases[] = {
        {"4", 4, "personnes", "Pour 4 personnes"},
        {"\"4\"", 4, "personnes", "Pour 4 personnes"},
        {"\"4 servings\"", 4, "personnes", "4 servings"},
        {"\"Pour 6 personnes\"", 6, "personnes", "Pour 6 personnes"},
        {"\"4-6 portions\"", 4, "personnes", "4-6 portions"},
        {"\"20 crêpes (environ)\"", 20, "crêpes", "20 crêpes (environ)"},
        {"\"1,5 kg de pâte\"", 1.5, "kg de pâte", "1,5 kg de pâte"},
        {"[\"12\", \"12 cookies\"]", 12, "cookies", "12 cookies"},
        {"[8, \"1 moule\"]", 1, "moule", "1 moule"},
        {"\"une belle tarte\"", 4, "personnes", "une belle tarte"},
        {"0", 4, "personnes", ""},
    };
    for (const Case& c : cases) {
        const std::string json =
            std::string(R"({"@type": "Recipe", "name": "R", "recipeYield": )") + c.yield + "}";
        const Recipe r = recipes_from_json_ld(json).at(0);
        EXPECT_EQ(r.base_amount, c.amount) << c.yield;
        EXPECT_EQ(r.target_unit, c.unit) << c.yield;
        EXPECT_EQ(r.servings, c.servings) << c.yield;
    }
}

TEST(ExchangeDurations, IsoDurationsAreWrittenTheProgramsWay) {
    // Minutes carry into hours, so PT90M gives 1 h 30, but hours do not carry into days: PT26H
    // stays 26 h. Minutes get a padding zero after hours only. Half a minute becomes 1 min instead
    // of vanishing. PT0S is a valid duration with an empty text, which differs from the nullopt of
    // an unreadable one.
    const std::pair<const char*, const char*> cases[] = {
        {"PT1H15M", "1 h 15"}, {"PT45M", "45 min"}, {"P1DT2H", "1 jour 2 h"}, {"PT1H5M", "1 h 05"},
        {"PT2H", "2 h"},       {"PT90M", "1 h 30"}, {"P2D", "2 jours"},       {"P1DT45M", "1 jour 45 min"},
        {"PT1.5H", "1 h 30"},  {"pt20m", "20 min"}, {"PT30S", "1 min"},       {"P1W", "7 jours"},
        {"PT26H", "26 h"},     {"PT0S", ""},
    };
    for (const auto& [iso, french] : cases)
        EXPECT_EQ(french_duration(iso), std::optional<std::string>(french)) << iso;
    // Years and months have no fixed length in days, so P1Y and P1M are refused. A P or PT with
    // nothing after it, a number without a unit or a unit without a number is refused too.
    for (const char* bad : {"", "P", "PT", "1H15M", "P1Y", "P1M", "PT1X", "PTH", "45 min"}) {
        EXPECT_EQ(french_duration(bad), std::nullopt) << bad;
    }
}

TEST(ExchangeDurations, ProgramTimesBecomeIsoWhereTheyCan) {
    // More spellings are accepted than the program writes itself: "1h30" without spaces and "1 h
    // 05 min" with a closing unit.
    const std::pair<const char*, const char*> cases[] = {
        {"1 h 15", "PT1H15M"}, {"45 min", "PT45M"}, {"2 jours", "P2D"},       {"1 jour 2 h", "P1DT2H"},
        {"1h30", "PT1H30M"},   {"2 h", "PT2H"},     {"1 h 05 min", "PT1H5M"},
    };
    for (const auto& [french, iso] : cases)
        EXPECT_EQ(iso_duration(french), std::optional<std::string>(iso)) << french;
    // The whole text must be one duration: a sum, a repeated unit or words give nothing. Zero
    // gives nothing either, though the other direction accepts PT0S.
    for (const char* other : {"", "25 min + refroidissement", "une nuit", "2 jours 3 jours", "0 min"}) {
        EXPECT_EQ(iso_duration(other), std::nullopt) << other;
    }
}

TEST(ExchangeDurations, TimesReadAsSumsGiveTotalAndNamedParts) {
    using O = std::optional<std::string>;
    struct Case {
        const char* time;
        O total, prep, cook;
    };
    // The terms around "+" are added up: 15 min + 30 min + 2 h is 165 minutes, PT2H45M. A term
    // naming the preparation or the cooking also fills that part, while "repos" or "pousse" counts
    // in the total alone. One term that cannot be read empties the whole result, because "1 h 30 +
    // repos" told as PT1H30M would be too short.
    const Case cases[] = {
        {"1 h 15", "PT1H15M", {}, {}},
        {"2 h 30 + 4 h de pousse", "PT6H30M", {}, {}},
        {"45 min + 6 h de prise", "PT6H45M", {}, {}},
        {"20 min de préparation + 1 h 10 de cuisson", "PT1H30M", "PT20M", "PT1H10M"},
        {"15 min de prépa + 30 min de cuisson + 2 h de repos", "PT2H45M", "PT15M", "PT30M"},
        {"40 min de cuisson", "PT40M", {}, "PT40M"},
        {"1 jour + 2 h", "P1DT2H", {}, {}},
        {"50 min + 20 min", "PT1H10M", {}, {}},
        {"1 h 30 + repos", {}, {}, {}},
        {"45 min (+ 7 jours de congélation si besoin)", {}, {}, {}},
        {"2 h + 3 cuillères", {}, {}, {}},
        {"une nuit", {}, {}, {}},
        {"", {}, {}, {}},
        {"30 min +", {}, {}, {}},
    };
    // The parentheses around IsoTimes{...} keep the preprocessor from splitting the macro's
    // argument at the commas inside the braces.
    for (const Case& c : cases) EXPECT_EQ(iso_times(c.time), (IsoTimes{c.total, c.prep, c.cook})) << c.time;

    // The written file carries them, and reading it back keeps the program's time text.
    Recipe r = own_sample();
    r.time = "20 min de préparation + 1 h 10 de cuisson";
    const nlohmann::json doc = nlohmann::json::parse(recipes_to_json_ld({r}));
    EXPECT_EQ(doc["totalTime"], "PT1H30M");
    EXPECT_EQ(doc["prepTime"], "PT20M");
    EXPECT_EQ(doc["cookTime"], "PT1H10M");
    // The time must come from the program's own text: rebuilt from the total PT1H30M it would read
    // "1 h 30" and lose the two parts.
    EXPECT_EQ(recipes_from_json_ld(doc.dump()).at(0).time, r.time);
    r.time = "1 h 30 + repos";
    const nlohmann::json untimed = nlohmann::json::parse(recipes_to_json_ld({r}));
    // A time that cannot be summed leaves the keys out altogether, rather than writing them empty
    // or null.
    for (const char* key : {"totalTime", "prepTime", "cookTime"}) EXPECT_FALSE(untimed.contains(key)) << key;
}

TEST(ExchangeBadFiles, EachGetsOneClearMessage) {
    // Parts of the messages, compared as substrings. The last two rows expect the field's name
    // once with the short prefix and once with the full address that the prefix stands for.
    const std::pair<const char*, const char*> cases[] = {
        {"not_json.json", "n'est pas du JSON lisible"},
        {"truncated.json", "incomplet"},
        {"no_name.json", "n'a pas de nom"},
        {"wrong_type.json", "« Galettes » a un champ « recipeIngredient » d'une forme inattendue"},
        {"no_recipe.json", "aucune recette"},
        {"empty.json", "vide"},
        {"no_recipe.html", "aucune recette lisible"},
        {"wrong_yield_type.json", "« Kouign-amann » a un champ « cuivrelle:yieldType »"},
        {"wrong_piece_count.json",
         "« Kouign-amann » a un champ « https://orvaleine.fr/cuivrelle/ns#pieceCount »"},
    };
    for (const auto& [file, message] : cases) {
        try {
            read_recipe_file(DATA / "bad" / file);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining files
            // are still tried; an exception of another type is not caught here and ends the test.
            ADD_FAILURE() << file << " was read";
        } catch (const ExchangeError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << file << ": " << e.what();
        }
    }
}

TEST(ExchangeBadFiles, HugeFilesAreRefusedBeforeTheyAreRead) {
    const std::filesystem::path dir = testing::make_temp_dir("cuivrelle-huge");
    const std::filesystem::path file = dir / "huge.json";
    // The opening bracket followed by the zero bytes of the resize is not valid JSON, so a reader
    // that parsed before looking at the size would give another message than the one expected
    // below.
    testing::write_file(file, "[");
    std::filesystem::resize_file(file, 50u * 1024 * 1024);  // sparse: no 50 MB written
    try {
        read_recipe_file(file);
        ADD_FAILURE() << "a 50 MB file was read";
    } catch (const ExchangeError& e) {
        // The size is told in units of 1024 × 1024 bytes: the file's 52,428,800 bytes are 50 Mo,
        // where decimal megabytes would give 52.
        EXPECT_NE(std::string(e.what()).find("trop volumineux (50 Mo)"), std::string::npos) << e.what();
        // The message must name the limit as well as the size of the file.
        EXPECT_NE(std::string(e.what()).find("10 Mo"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

TEST(ExchangeBadFiles, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The brackets balance, so this is well-formed JSON. A reader that calls itself for each level
    // would go 100,000 calls deep, and running out of stack would end the whole test program
    // instead of failing this one test.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(recipes_from_json_ld(deep), ExchangeError);
}

}  // namespace
}  // namespace cuivrelle
