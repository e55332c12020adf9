// Reading ingredient lines for the shopping list: the whole built-in collection, a sample of its
// lines read field by field, the spellings of units and numbers, and what is kept whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recipes/collection.h"
#include "recipes/search_fold.h"
#include "sheets/scale_ingredients.h"
#include "shopping/ingredient_line.h"
#include "shopping/shopping_merge.h"

namespace cuivrelle {
namespace {

// Splits at each newline and keeps empty pieces: "a\n\nb" gives "a", "" and "b", a final newline
// gives a last empty string, and an empty text gives one empty line. Callers that want only real
// lines skip the blank ones themselves.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // The exit must come before the next start is computed: npos + 1 wraps to 0, and the loop
        // would read the text again from its beginning without end.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// An empty line counts as blank, since nothing is found in it. The carriage return is in the set
// so that a line left by a Windows line ending is blank too; a no-break space is not in it.
bool blank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// The part of a line after its label, if any: what the items' texts must give back whole.
std::string after_label(const std::string& line, const std::string& label) {
    // The label is tested first because a line may hold " : " without having a label, and must
    // then be compared whole. With a label, the cut is at the first " : " and skips its three
    // characters: "Tourage : 230 g beurre sec" leaves "230 g beurre sec".
    if (label.empty()) return line;
    const auto colon = line.find(" : ");
    return colon == std::string::npos ? line : line.substr(colon + 3);
}

// The separator goes in only once something has been written. Since ", " is what the parser is
// expected to cut at, an item that loses or gains a character makes the joined text differ from
// the line.
std::string join_texts(const std::vector<IngredientItem>& items) {
    std::string out;
    for (const IngredientItem& item : items) out += (out.empty() ? "" : ", ") + item.text;
    return out;
}

// No line of any recipe is lost or misread: each gives items whose texts, put back together, are
// the line itself; every item is understood, and its food is a real word, not a unit or a number.
void expect_every_line_read(const std::string& ingredients, const std::string& title) {
    // This is a helper returning void because the ASSERT macros leave the current function with a
    // plain return. A failed ASSERT therefore ends the check of this recipe's remaining lines,
    // while the caller goes on to its next recipe.
    for (const std::string& line : lines_of(ingredients)) {
        if (blank(line)) continue;
        SCOPED_TRACE(title + ": " + line);
        const std::vector<IngredientItem> items = parse_ingredient_line(line);
        // Needed before items.front() below, which has no meaning on an empty list.
        ASSERT_FALSE(items.empty());
        // The label is read from the first item only; the test on labels further down checks that
        // the other items of a line carry the same one.
        EXPECT_EQ(join_texts(items), after_label(line, items.front().label));
        for (const IngredientItem& item : items) {
            SCOPED_TRACE(item.text);
            EXPECT_TRUE(item.understood);
            ASSERT_FALSE(item.food.empty());
            // A food that begins with a digit means that part of the quantity was left in it.
            // Digits further on are allowed, as in "farine T45" or "mélange 4 épices".
            EXPECT_FALSE(item.food[0] >= '0' && item.food[0] <= '9') << item.food;
            EXPECT_EQ(find_unit(item.food), nullptr) << item.food;
            // The food is folded before the comparison, so the units below are written without
            // accents or capitals: "pincee" stands for "pincée" and "l" for "L". This catches a
            // unit taken for a food even when its spelling differs from the canonical name looked
            // up just above.
            const std::string folded = norm(item.food);
            for (const char* unit :
                 {"g", "kg", "ml", "cl", "l", "c. a soupe", "c. a cafe", "pincee", "gousse"}) {
                EXPECT_NE(folded, unit);
            }
            // Lines such as "Sel" have no quantity, which is correct, so the bounds are checked
            // only where there is one. A single number gives equal bounds; "2 à 3 œufs" gives 2
            // and 3.
            if (item.quantity) {
                EXPECT_GT(item.quantity->low, 0);
                EXPECT_LE(item.quantity->low, item.quantity->high);
            }
        }
    }
}

TEST(ShoppingIngredientLine, ReadsEveryLineOfTheCollection) {
    // The exact count keeps the loop from passing on an empty or shortened collection. It has to
    // be changed whenever a recipe is added or removed.
    ASSERT_EQ(RECIPES.size(), 116u);
    for (const Recipe& recipe : RECIPES) expect_every_line_read(recipe.ingredients, recipe.title);
}

// The sheet shows scaled lines ("1,5 œuf", "375 g farine"); the list reads those too.
TEST(ShoppingIngredientLine, ReadsEveryScaledLineOfTheCollection) {
    // The factors are chosen to change how lines are written: at 0.5, "3 œufs" becomes "1,5 œuf",
    // with a decimal comma and a singular, while 3.0 can turn a singular into a plural.
    for (const double factor : {0.5, 1.5, 3.0}) {
        for (const Recipe& recipe : RECIPES) {
            const std::string scaled = scale_ingredients_text(recipe.ingredients, factor);
            // The factor is put in the title because the same recipe is read three times, and a
            // failure must tell which scaling produced the line.
            expect_every_line_read(scaled, recipe.title + " x" + std::to_string(factor));
            // Scaling changes numbers and their agreement, not foods: the same foods in the same order.
            const auto plain = parse_ingredient_text(recipe.ingredients);
            // The two texts are parsed separately and matched by position, so the equal sizes
            // asserted next are what makes changed[i] valid. Foods are compared through food_key
            // and not directly, because scaling may leave "œufs" on one side and "œuf" on the
            // other.
            const auto changed = parse_ingredient_text(scaled);
            ASSERT_EQ(plain.size(), changed.size()) << recipe.title;
            for (std::size_t i = 0; i < plain.size(); ++i)
                EXPECT_EQ(food_key(plain[i].food), food_key(changed[i].food));
        }
    }
}

// One expected reading, shared by the two tables below. Empty bounds mean that the line has no
// quantity; a single number is written in both bounds, and a range such as "2 à 3" uses them
// separately. The unit is the canonical singular, or empty for things that are counted. The note
// defaults to empty, so most rows can leave it out.
struct LineCase {
    std::string line;
    std::optional<double> low;
    std::optional<double> high;
    std::string unit;
    std::string food;
    std::string note = {};
};

// Lines as the collection writes them, each read into quantity, unit, food and note.
const LineCase COLLECTION_SAMPLE[] = {
    {"70 cl lait entier", 70, 70, "cl", "lait entier"},
    {"6 jaunes d'œufs", 6, 6, "", "jaunes d'œufs"},
    {"140 g sucre", 140, 140, "g", "sucre"},
    {"65 g fécule de maïs", 65, 65, "g", "fécule de maïs"},
    {"1 gousse de vanille", 1, 1, "gousse", "vanille"},
    {"60 ml eau", 60, 60, "ml", "eau"},
    {"1 pincée sel", 1, 1, "pincée", "sel"},
    {"3 œufs", 3, 3, "", "œufs"},
    {"1 sachet levure chimique", 1, 1, "sachet", "levure chimique"},
    {"1 c. à café mélange 4 épices", 1, 1, "c. à café", "mélange 4 épices"},
    {"450 g farine T45", 450, 450, "g", "farine T45"},
    {"230 ml lait froid", 230, 230, "ml", "lait", "froid"},
    {"40 g beurre mou", 40, 40, "g", "beurre", "mou"},
    {"0,2 g pistils de safran", 0.2, 0.2, "g", "pistils de safran"},
    {"0,5 botte persil plat", 0.5, 0.5, "botte", "persil plat"},
    {"1 L bouillon de bœuf", 1, 1, "L", "bouillon de bœuf"},
    {"1,2 L bouillon de volaille", 1.2, 1.2, "L", "bouillon de volaille"},
    {"1,5 kg pommes de terre à chair ferme", 1.5, 1.5, "kg", "pommes de terre à chair ferme"},
    {"1,5 kg veau (épaule et tendron)", 1.5, 1.5, "kg", "veau", "(épaule et tendron)"},
    {"1 kg épaule d'agneau en morceaux", 1, 1, "kg", "épaule d'agneau", "en morceaux"},
    {"1 canard d'environ 2,5 kg", 1, 1, "", "canard", "d'environ 2,5 kg"},
    {"1 dinde de 4 kg", 1, 1, "", "dinde", "de 4 kg"},
    {"1 poulet de 1,5 kg en 8 morceaux", 1, 1, "", "poulet", "de 1,5 kg en 8 morceaux"},
    {"4 pavés de cabillaud de 150 g", 4, 4, "pavé", "cabillaud", "de 150 g"},
    {"1 reblochon fermier de 450 g", 1, 1, "", "reblochon fermier", "de 450 g"},
    {"3 gousses d'ail", 3, 3, "gousse", "ail"},
    {"4 gousses de cardamome verte", 4, 4, "gousse", "cardamome verte"},
    {"2 feuilles de laurier", 2, 2, "feuille", "laurier"},
    {"12 feuilles de basilic", 12, 12, "feuille", "basilic"},
    {"20 feuilles de pâte filo", 20, 20, "feuille", "pâte filo"},
    {"250 g feuilles de lasagne", 250, 250, "g", "feuilles de lasagne"},
    {"1 c. à soupe feuilles de fenugrec séchées", 1, 1, "c. à soupe", "feuilles de fenugrec séchées"},
    {"4 tranches de cheddar", 4, 4, "tranche", "cheddar"},
    {"6 tranches d'échine de porc fumée", 6, 6, "tranche", "échine de porc fumée"},
    {"12 filets d'anchois à l'huile", 12, 12, "filet", "anchois à l'huile"},
    {"4 clous de girofle", 4, 4, "clou", "girofle"},
    {"1 bâton de cannelle", 1, 1, "bâton", "cannelle"},
    {"1 bulbe de fenouil", 1, 1, "bulbe", "fenouil"},
    {"1 épi de maïs", 1, 1, "épi", "maïs"},
    {"1 bouquet coriandre", 1, 1, "bouquet", "coriandre"},
    {"1 petite botte coriandre", 1, 1, "botte", "coriandre", "petite"},
    {"1 petit oignon", 1, 1, "", "oignon", "petit"},
    {"1 dose safran", 1, 1, "dose", "safran"},
    {"1 oignon piqué de 2 clous de girofle", 1, 1, "", "oignon", "piqué de 2 clous de girofle"},
    {"1 jaune d'œuf pour la dorure", 1, 1, "", "jaune d'œuf", "pour la dorure"},
    {"1 jaune d'œuf extra-frais", 1, 1, "", "jaune d'œuf", "extra-frais"},
    {"110 g blancs d'œufs", 110, 110, "g", "blancs d'œufs"},
    {"2 à 3 œufs", 2, 3, "", "œufs"},
    {"10 g beurre pour le moule", 10, 10, "g", "beurre", "pour le moule"},
    {"300 g beurre sec pour le tourage", 300, 300, "g", "beurre sec", "pour le tourage"},
    {"150 g beurre demi-sel mou", 150, 150, "g", "beurre demi-sel", "mou"},
    {"25 cl bière blonde très froide", 25, 25, "cl", "bière blonde", "très froide"},
    {"4 tomates bien mûres", 4, 4, "", "tomates", "bien mûres"},
    {"1 pincée sel (facultatif)", 1, 1, "pincée", "sel", "(facultatif)"},
    {"30 g moelle de bœuf (facultatif)", 30, 30, "g", "moelle de bœuf", "(facultatif)"},
    {"2 c. à soupe rhum ou fleur d'oranger (facultatif)", 2, 2, "c. à soupe", "rhum ou fleur d'oranger",
     "(facultatif)"},
    {"400 g saucisse fumée (linguiça)", 400, 400, "g", "saucisse fumée", "(linguiça)"},
    {"2,5 kg poissons de roche (rascasse, grondin, saint-pierre, congre)", 2.5, 2.5, "kg",
     "poissons de roche", "(rascasse, grondin, saint-pierre, congre)"},
    {"1 c. à café piment d'Espelette", 1, 1, "c. à café", "piment d'Espelette"},
    {"2 c. à café piment doux du Cachemire", 2, 2, "c. à café", "piment doux du Cachemire"},
    {"1 c. à soupe pâte d'ail et gingembre", 1, 1, "c. à soupe", "pâte d'ail et gingembre"},
    {"3 c. à soupe huile d'olive", 3, 3, "c. à soupe", "huile d'olive"},
    {"200 g farine de blé T80", 200, 200, "g", "farine de blé T80"},
    {"400 g farine type 00", 400, 400, "g", "farine type 00"},
    {"35 g lait en poudre écrémé", 35, 35, "g", "lait en poudre écrémé"},
    {"10 g gélatine en feuilles", 10, 10, "g", "gélatine en feuilles"},
    {"1 kg marrons cuits sous vide", 1, 1, "kg", "marrons cuits sous vide"},
    {"6 hauts de cuisse de poulet", 6, 6, "", "hauts de cuisse de poulet"},
    {"6 oignons nouveaux", 6, 6, "", "oignons nouveaux"},
    {"12 gambas", 12, 12, "", "gambas"},
    {"6 merguez", 6, 6, "", "merguez"},
    {"24 crêpes mandarin", 24, 24, "", "crêpes mandarin"},
    {"900 g fromage frais entier à tartiner", 900, 900, "g", "fromage frais entier à tartiner"},
    {"200 ml eau froide", 200, 200, "ml", "eau", "froide"},
    {"Sel", std::nullopt, std::nullopt, "", "sel"},
    {"Bouquet garni", std::nullopt, std::nullopt, "", "bouquet garni"},
    {"Gros sel", std::nullopt, std::nullopt, "", "gros sel"},
    {"Huile neutre pour le marbre", std::nullopt, std::nullopt, "", "huile neutre", "pour le marbre"},
    {"Semoule fine pour le plan de travail", std::nullopt, std::nullopt, "", "semoule fine",
     "pour le plan de travail"},
    {"Boyaux de mouton calibre 20/22", std::nullopt, std::nullopt, "", "boyaux de mouton calibre 20/22"},
    {"Quelques feuilles de salade", std::nullopt, std::nullopt, "", "salade", "Quelques feuilles"},
    {"Quelques gouttes de jus de citron", std::nullopt, std::nullopt, "", "jus de citron",
     "Quelques gouttes"},
    {"Zeste de 2 citrons", 2, 2, "", "citrons", "zeste"},
    {"Jus d'un demi-citron", 0.5, 0.5, "", "citron", "jus"},
    {"Tourage : 230 g beurre sec", 230, 230, "g", "beurre sec"},
    {"Option sauce : 150 ml crème liquide entière", 150, 150, "ml", "crème liquide entière"},
    {"Assaisonnement : 1 c. à café sel", 1, 1, "c. à café", "sel"},
};

// Each sample row is first looked up in the collection and then parsed and compared with its
// expected fields.
TEST(ShoppingIngredientLine, ReadsASampleOfTheCollectionFieldByField) {
    // Every sample line is a line of the collection, so that the sample follows the data.
    std::vector<std::string> all;
    for (const Recipe& recipe : RECIPES) {
        for (const std::string& line : lines_of(recipe.ingredients)) all.push_back(line);
    }
    // Checked when the file is compiled, so that rows cannot be dropped from the sample below
    // sixty without being noticed.
    static_assert(std::size(COLLECTION_SAMPLE) >= 60);
    for (const LineCase& c : COLLECTION_SAMPLE) {
        SCOPED_TRACE(c.line);
        // The comparison is exact, so a recipe line that is reworded, even by one space, must be
        // reworded in the sample too. It is an EXPECT so that the fields of the row are still
        // checked after a miss.
        EXPECT_NE(std::find(all.begin(), all.end(), c.line), all.end()) << "not a line of the collection";
        const std::vector<IngredientItem> items = parse_ingredient_line(c.line);
        // Commas inside brackets must not cut: the line of "poissons de roche" names four fish in
        // its brackets and is still one item, with the whole bracket in its note.
        ASSERT_EQ(items.size(), 1u);
        const IngredientItem& item = items[0];
        EXPECT_TRUE(item.understood);
        // Both sides must agree on having a quantity before either is read. Testing c.low alone is
        // then enough to make all the dereferences below valid.
        ASSERT_EQ(item.quantity.has_value(), c.low.has_value());
        if (c.low) {
            EXPECT_DOUBLE_EQ(item.quantity->low, *c.low);
            EXPECT_DOUBLE_EQ(item.quantity->high, *c.high);
        }
        // The unit is compared in its canonical form and not as typed: "3 gousses d'ail" gives
        // "gousse", and the linking "d'" belongs neither to the unit nor to the food.
        EXPECT_EQ(item.unit, c.unit);
        EXPECT_EQ(item.food, c.food);
        // The note takes the words that describe without naming the food, wherever they stand: "1
        // petite botte coriandre" gives the unit "botte", the food "coriandre" and the note
        // "petite". In "Zeste de 2 citrons" the quantity is found in the middle of the line and
        // the word before it becomes the note.
        EXPECT_EQ(item.note, c.note);
    }
}

TEST(ShoppingIngredientLine, ALabelAppliesToEveryItemOfItsLine) {
    // The label is written once but must be on all four items, since each item may later be
    // handled apart from its line.
    const auto items = parse_ingredient_line("Légumes : 4 carottes, 3 navets, 3 courgettes, 2 oignons");
    ASSERT_EQ(items.size(), 4u);
    // Both arrays run parallel to the items. The size of 4 asserted above keeps the loop inside
    // them.
    const char* foods[] = {"carottes", "navets", "courgettes", "oignons"};
    const double counts[] = {4, 3, 3, 2};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].label, "Légumes");
        EXPECT_EQ(items[i].food, foods[i]);
        EXPECT_EQ(items[i].quantity->low, counts[i]);
        EXPECT_EQ(items[i].unit, "");
    }

    const auto spices =
        parse_ingredient_line("Épices : 1 c. à café cumin, 1 c. à café paprika fumé, 1 pincée piment");
    ASSERT_EQ(spices.size(), 3u);
    // The last item is the one checked, because it stands furthest from the label and has a unit
    // of its own, different from that of the two before it.
    EXPECT_EQ(spices[2].label, "Épices");
    EXPECT_EQ(spices[2].unit, "pincée");
    EXPECT_EQ(spices[2].food, "piment");

    // A colon inside a longer text is not a label.
    const auto long_text = parse_ingredient_line("Beurre pour le moule de la recette : 20 g");
    // The words before this colon are a whole phrase and not a short heading, so the line stays
    // one item and its label stays empty.
    ASSERT_EQ(long_text.size(), 1u);
    EXPECT_EQ(long_text[0].label, "");
}

// With no number to mark where an item begins, the comma alone separates them. The foods also come
// out in lower case at the start: "Huile d'olive" gives "huile d'olive".
TEST(ShoppingIngredientLine, ItemsWithoutQuantityAreCutAtCommas) {
    const auto items = parse_ingredient_line("Huile d'olive, sel, poivre");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].food, "huile d'olive");
    EXPECT_EQ(items[1].food, "sel");
    EXPECT_EQ(items[2].food, "poivre");
    for (const auto& item : items) EXPECT_FALSE(item.quantity.has_value());

    // A decimal comma is no cut; a mixed line keeps each quantity with its food.
    const auto mixed = parse_ingredient_line("1 pincée safran, 5 cl lait chaud pour l'infuser");
    // Each item keeps its own unit and food. In the second one, "chaud pour l'infuser" describes
    // the milk, so the food is only "lait", which lets it meet other lines of milk in the list.
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].food, "safran");
    EXPECT_EQ(mixed[1].food, "lait");
    EXPECT_EQ(mixed[1].unit, "cl");
    const auto decimal = parse_ingredient_line("1,5 kg pommes reinettes");
    // A cut at the decimal comma would give two items here, "1" and "5 kg pommes reinettes".
    ASSERT_EQ(decimal.size(), 1u);
    EXPECT_DOUBLE_EQ(decimal[0].quantity->low, 1.5);
}

// Spellings met outside the collection: typed by hand, pasted, or written by a scaled sheet.
const LineCase SPELLINGS[] = {
    {"2 cuillères à soupe huile", 2, 2, "c. à soupe", "huile"},
    {"1 cuillère à soupe de miel", 1, 1, "c. à soupe", "miel"},
    {"1 cuillerée à soupe d'huile", 1, 1, "c. à soupe", "huile"},
    {"2 c. à s. sucre", 2, 2, "c. à soupe", "sucre"},
    {"2 cs sauce soja", 2, 2, "c. à soupe", "sauce soja"},
    {"3 càs farine", 3, 3, "c. à soupe", "farine"},
    {"1 c. à c. sel", 1, 1, "c. à café", "sel"},
    {"2 cc cumin", 2, 2, "c. à café", "cumin"},
    {"1 cuillère à café de cannelle", 1, 1, "c. à café", "cannelle"},
    {"2 C. À SOUPE huile", 2, 2, "c. à soupe", "huile"},
    {"200g farine", 200, 200, "g", "farine"},
    {"1L lait", 1, 1, "L", "lait"},
    {"25 centilitres de crème", 25, 25, "cl", "crème"},
    {"2 dl lait", 2, 2, "dl", "lait"},
    {"500 mg safran", 500, 500, "mg", "safran"},
    {"1 kilo de pommes", 1, 1, "kg", "pommes"},
    {"1/2 citron", 0.5, 0.5, "", "citron"},
    {"½ botte persil", 0.5, 0.5, "botte", "persil"},
    {"1 ½ c. à café sel", 1.5, 1.5, "c. à café", "sel"},
    {"1½ L eau", 1.5, 1.5, "L", "eau"},
    {"1.5 kg farine", 1.5, 1.5, "kg", "farine"},
    {"2-3 gousses d'ail", 2, 3, "gousse", "ail"},
    {"2 ou 3 tomates", 2, 3, "", "tomates"},
    {"100 à 150 g sucre", 100, 150, "g", "sucre"},
    {"2 boîtes de tomates pelées", 2, 2, "boîte", "tomates pelées"},
    {"3 pincées de sel", 3, 3, "pincée", "sel"},
    {"2 sachets de levure", 2, 2, "sachet", "levure"},
    {"2 bottes radis", 2, 2, "botte", "radis"},
    {"4 tranches de pain", 4, 4, "tranche", "pain"},
    {"1 feuille de gélatine", 1, 1, "feuille", "gélatine"},
    {"200 g de la farine", 200, 200, "g", "farine"},
    {"2 gros oignons", 2, 2, "", "oignons", "gros"},
    {"• 3 œufs", 3, 3, "", "œufs"},
    {"1\u00A0L\u00A0lait", 1, 1, "L", "lait"},
    {"3 gousses d\u2019ail", 3, 3, "gousse", "ail"},
    {"1,5 œuf", 1.5, 1.5, "", "œuf"},
    {"Sauce : 20 cl crème liquide", 20, 20, "cl", "crème liquide"},
};

// These rows are not looked up in the collection, since they are spellings it need not contain.
// Many ways of writing a unit must lead to one name: "2 cs", "3 càs" and "2 C. À SOUPE" all give
// "c. à soupe".
TEST(ShoppingIngredientLine, ReadsTheUsualSpellingsOfUnitsAndNumbers) {
    for (const LineCase& c : SPELLINGS) {
        SCOPED_TRACE(c.line);
        const std::vector<IngredientItem> items = parse_ingredient_line(c.line);
        ASSERT_EQ(items.size(), 1u);
        const IngredientItem& item = items[0];
        EXPECT_TRUE(item.understood);
        // Unlike the sample above, all rows of this table have a quantity, so it is simply
        // required here, and c.low and c.high can be read without a test.
        ASSERT_TRUE(item.quantity.has_value());
        EXPECT_DOUBLE_EQ(item.quantity->low, *c.low);
        EXPECT_DOUBLE_EQ(item.quantity->high, *c.high);
        EXPECT_EQ(item.unit, c.unit);
        EXPECT_EQ(item.food, c.food);
        EXPECT_EQ(item.note, c.note);
    }
    // LineCase has no field for the label, so the one row that has a label is parsed again to
    // check it.
    EXPECT_EQ(parse_ingredient_line("Sauce : 20 cl crème liquide")[0].label, "Sauce");
}

// The value to_base is the size of one unit and does not include the amount: "25 cl lait" gives
// 10, the millilitres in a centilitre, and not 250. Masses are counted in grams and volumes in
// millilitres. Spoons, cloves and plain counts have no such conversion and keep 1.
TEST(ShoppingIngredientLine, UnitKindsAndSizesAreThoseOfTheUnit) {
    struct KindCase {
        const char* line;
        UnitKind kind;
        double to_base;
    };
    const KindCase cases[] = {
        {"1 kg farine", UnitKind::Mass, 1000},     {"250 g farine", UnitKind::Mass, 1},
        {"300 mg safran", UnitKind::Mass, 0.001},  {"1 L lait", UnitKind::Volume, 1000},
        {"25 cl lait", UnitKind::Volume, 10},      {"2 dl lait", UnitKind::Volume, 100},
        {"60 ml eau", UnitKind::Volume, 1},        {"1 c. à soupe huile", UnitKind::Measure, 1},
        {"3 gousses d'ail", UnitKind::Measure, 1}, {"3 oignons", UnitKind::None, 1},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto items = parse_ingredient_line(c.line);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].unit_kind, c.kind);
        EXPECT_DOUBLE_EQ(items[0].to_base, c.to_base);
    }
}

// A line with an amount or a label but no food is not dropped: it gives one item marked as not
// understood, with the whole line as both its text and its food, so the cook still sees it. "Sauce
// :" has nothing after its colon and is kept the same way, colon included.
TEST(ShoppingIngredientLine, WhatHasNoFoodIsKeptWholeAsItsOwnLine) {
    for (const char* line : {"200 g", "12", "1 c. à soupe", "3 gousses", "Sauce :", "2 à 3"}) {
        SCOPED_TRACE(line);
        const auto items = parse_ingredient_line(line);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_FALSE(items[0].understood);
        EXPECT_EQ(items[0].text, line);
        EXPECT_EQ(items[0].food, line);
    }
    // Blank input differs from input that is not understood: it gives no item at all, so no empty
    // line can reach the list.
    EXPECT_TRUE(parse_ingredient_line("").empty());
    EXPECT_TRUE(parse_ingredient_line("   \t").empty());
    // Blank lines between items give nothing; every other line gives its items, in order.
    const auto text = parse_ingredient_text("200 g farine\n\n3 œufs\n12\n");
    // Five pieces lie between the newlines, but the blank one and the empty end give nothing. The
    // "12" still holds its place as the third item although no food was read in it.
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0].food, "farine");
    EXPECT_EQ(text[1].food, "œufs");
    EXPECT_FALSE(text[2].understood);
}

// The plural starts at 2 and not just above 1, as French does: 1.5 keeps "gousse" and 2 gives
// "gousses". An abbreviation such as "c. à soupe" is the same for all amounts.
TEST(ShoppingIngredientLine, UnitsAgreeWithTheirAmount) {
    const UnitInfo* gousse = find_unit("gousse");
    ASSERT_NE(gousse, nullptr);
    EXPECT_EQ(unit_for_amount(*gousse, 1), "gousse");
    EXPECT_EQ(unit_for_amount(*gousse, 1.5), "gousse");
    EXPECT_EQ(unit_for_amount(*gousse, 2), "gousses");
    EXPECT_EQ(unit_for_amount(*find_unit("c. à soupe"), 3), "c. à soupe");
    EXPECT_EQ(unit_for_amount(*find_unit("pincée"), 2), "pincées");
    EXPECT_EQ(find_unit("gousses"), nullptr);  // a canonical name is singular
}

}  // namespace
}  // namespace cuivrelle
