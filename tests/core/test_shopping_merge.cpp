// Merging the ingredients of several recipes into one shopping list: units and their conversions,
// counts, eggs, spellings of one food, products kept apart, the recipes of each line, and the list
// of recipes with their amounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "recipes/collection.h"
#include "shopping/shopping_merge.h"

namespace cuivrelle {
namespace {

std::vector<std::string> texts(const std::vector<ShoppingLine>& lines) {
    std::vector<std::string> out;
    for (const ShoppingLine& line : lines) out.push_back(line.text());
    return out;
}

// One recipe per text, titled "R1", "R2"...
std::vector<ShoppingSource> recipes(std::vector<std::string> ingredients) {
    std::vector<ShoppingSource> sources;
    for (std::size_t i = 0; i < ingredients.size(); ++i) {
        sources.push_back({"R" + std::to_string(i + 1), ingredients[i]});
    }
    return sources;
}

struct MergeCase {
    const char* rule;
    std::vector<std::string> ingredients;  // one text per recipe
    std::vector<std::string> expected;     // the merged lines, in the order met
};

const MergeCase CASES[] = {
    // Weights: grams added, kg from 1 000 g, milligrams with them.
    {"grams add up", {"200 g farine", "150 g farine"}, {"350 g farine"}},
    {"just below a kilo stays in grams", {"500 g farine", "499 g farine"}, {"999 g farine"}},
    {"a kilo and more shows in kg", {"600 g farine", "0,6 kg farine"}, {"1,2 kg farine"}},
    {"kilos add with grams", {"1 kg pommes de terre", "250 g pommes de terre"}, {"1,25 kg pommes de terre"}},
    {"milligrams join the grams", {"500 mg safran", "0,2 g safran"}, {"0,7 g safran"}},
    // Volumes: millilitres added, ml below 10 ml, cl below 1 L, L from 1 000 ml.
    {"centilitres add up", {"25 cl lait", "50 cl lait"}, {"75 cl lait"}},
    {"millilitres show in cl from 10 ml", {"60 ml rhum", "4 cl rhum"}, {"10 cl rhum"}},
    {"tap water is not shopped for", {"60 ml eau", "1 L eau froide", "1 citron"}, {"1 citron"}},
    {"a water that is bought stays",
     {"1 c. à soupe eau de fleur d'oranger"},
     {"1 c. à soupe eau de fleur d'oranger"}},
    {"plain milk is whole milk",
     {"40 cl lait", "75 cl lait entier", "20 cl lait de coco"},
     {"1,15 L lait", "20 cl lait de coco"}},
    {"a few millilitres stay in ml", {"5 ml extrait de vanille"}, {"5 ml extrait de vanille"}},
    {"decilitres are volumes too", {"1 dl lait", "50 ml lait"}, {"15 cl lait"}},
    {"a litre and more shows in L", {"70 cl lait", "0,5 L lait"}, {"1,2 L lait"}},
    {"weights and volumes of one food stay apart",
     {"220 g crème liquide", "30 cl crème liquide"},
     {"220 g + 30 cl crème liquide"}},
    // Spoons are kept as spoons, each kind added to itself.
    {"soup spoons add, whatever the spelling",
     {"1 c. à soupe huile", "2 cuillères à soupe huile"},
     {"3 c. à soupe huile"}},
    {"soup and coffee spoons stay apart",
     {"1 c. à café sel", "1 c. à soupe sel", "2 c. à c. sel"},
     {"3 c. à café + 1 c. à soupe sel"}},
    // Counts, the food agreeing with the total.
    {"counted foods agree with the total", {"1 oignon", "2 oignons"}, {"3 oignons"}},
    {"halves add up to one, singular", {"0,5 citron", "0,5 citron"}, {"1 citron"}},
    {"a plural spelling is shown singular at one", {"0,5 oignons", "0,5 oignon"}, {"1 oignon"}},
    {"below two stays singular", {"1 oignon rouge", "0,5 oignon rouge"}, {"1,5 oignon rouge"}},
    {"adjectives agree with the noun", {"1 poivron rouge", "1 poivron rouge"}, {"2 poivrons rouges"}},
    {"only the noun before de agrees", {"2 pommes de terre", "1 pomme de terre"}, {"3 pommes de terre"}},
    {"-eau takes an x",
     {"1 poireau", "1 oignon nouveau", "1 poireau", "1 oignon nouveau"},
     {"2 poireaux", "2 oignons nouveaux"}},
    {"invariable words stay", {"6 merguez", "6 gambas", "1 merguez"}, {"7 merguez", "6 gambas"}},
    // Measures of their own: added to themselves, the unit agreeing, "de" where the cook writes it.
    {"cloves add and agree", {"1 gousse d'ail", "2 gousses d'ail"}, {"3 gousses d'ail"}},
    {"de before a consonant", {"1 feuille de laurier", "2 feuilles de laurier"}, {"3 feuilles de laurier"}},
    {"pinches add", {"1 pincée sel", "1 pincée sel"}, {"2 pincées sel"}},
    {"different measures of one food stay apart",
     {"1 bouquet coriandre", "1 botte coriandre"},
     {"1 bouquet + 1 botte coriandre"}},
    {"the count joins the food", {"1 kg oignons", "3 oignons"}, {"1 kg + 3 oignons"}},
    {"a measure with de comes last",
     {"2 c. à café cannelle", "1 bâton de cannelle"},
     {"2 c. à café + 1 bâton de cannelle"}},
    // Eggs: whole eggs, rounded up; yolks and whites are eggs to buy.
    {"yolks and whole eggs are eggs", {"2 jaunes d'œufs", "1 œuf"}, {"3 œufs"}},
    {"whites too, oe or œ", {"3 blancs d'œufs", "2 oeufs"}, {"5 œufs"}},
    {"half an egg is bought whole", {"1,5 œuf"}, {"2 œufs"}},
    {"one egg is singular", {"Dorure : 1 jaune d'œuf"}, {"1 œuf"}},
    {"weighed whites are counted at 30 g", {"110 g blancs d'œufs"}, {"4 œufs"}},
    {"weighed whites, rounded up", {"170 g blancs d'œufs"}, {"6 œufs"}},
    {"weighed yolks at 20 g, whole eggs at 50 g", {"40 g jaunes d'œufs", "100 g œufs"}, {"4 œufs"}},
    {"a range of eggs", {"2 à 3 œufs", "1 œuf"}, {"3 à 4 œufs"}},
    // Spellings of one food are one food; the first spelling is shown.
    {"farine de blé is farine", {"200 g farine", "100 g farine de blé"}, {"300 g farine"}},
    {"farine de blé T80 is farine T80",
     {"200 g farine de blé T80", "100 g farine T80"},
     {"300 g farine de blé T80"}},
    {"sugar has several names",
     {"100 g sucre en poudre", "50 g sucre", "25 g sucre semoule"},
     {"175 g sucre en poudre"}},
    {"accents and case are folded", {"50 g cèpes", "50 g Cepes", "50 g CÈPES"}, {"150 g cèpes"}},
    {"singular and plural are one food",
     {"100 g amandes effilées", "50 g amande effilée"},
     {"150 g amandes effilées"}},
    {"states of a food are not products",
     {"100 g beurre mou", "50 g beurre fondu", "25 g beurre froid"},
     {"175 g beurre"}},
    // Different products stay apart.
    {"butters",
     {"300 g beurre doux", "100 g beurre demi-sel", "50 g beurre"},
     {"300 g beurre doux", "100 g beurre demi-sel", "50 g beurre"}},
    {"creams",
     {"20 cl crème fraîche épaisse", "20 cl crème liquide"},
     {"20 cl crème fraîche épaisse", "20 cl crème liquide"}},
    {"sugars", {"100 g sucre", "100 g sucre glace"}, {"100 g sucre", "100 g sucre glace"}},
    {"flours",
     {"100 g farine", "100 g farine de seigle", "100 g farine T45"},
     {"100 g farine", "100 g farine de seigle", "100 g farine T45"}},
    // Amounts that cannot be added stay side by side.
    {"grams beside spoons", {"200 g beurre", "1 c. à soupe beurre"}, {"200 g + 1 c. à soupe beurre"}},
    // Items without a quantity appear once.
    {"seasoning once", {"Sel, poivre", "Sel", "poivre"}, {"sel", "poivre"}},
    {"herbs once, the first spelling lowered", {"Persil", "persil"}, {"persil"}},
    {"a quantity elsewhere is the line's", {"Sel, poivre", "1 pincée sel"}, {"1 pincée sel", "poivre"}},
    // Ranges add bound by bound.
    {"ranges", {"2 à 3 tomates", "1 tomate"}, {"3 à 4 tomates"}},
    {"ranges of grams", {"100 à 150 g sucre", "900 g sucre"}, {"1 à 1,05 kg sucre"}},
    // Lines with several items and labels.
    {"a labelled line gives its items",
     {"Légumes : 4 carottes, 2 oignons", "Sauce : 1 oignon"},
     {"4 carottes", "3 oignons"}},
    // What was not read is kept as written, once per text.
    {"unread lines stay whole", {"200 g", "12", "200 g"}, {"200 g", "12"}},
};

TEST(ShoppingMerge, FollowsEachRuleOfTheMerge) {
    for (const MergeCase& c : CASES) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(texts(merge_shopping(recipes(c.ingredients))), c.expected);
    }
}

TEST(ShoppingMerge, EachLineNamesItsRecipesOnceInTheirOrder) {
    const std::vector<ShoppingSource> sources = {
        {"Crêpes", "250 g farine\n4 œufs\n50 cl lait\n1 pincée sel"},
        {"Quiche", "200 g farine\n3 œufs\n2 jaunes d'œufs\n20 cl crème liquide\nSel, poivre"},
        {"Omelette", "3 œufs\nSel, poivre"},
    };
    const std::vector<ShoppingLine> lines = merge_shopping(sources);
    auto find = [&](const std::string& text) -> const ShoppingLine& {
        const auto it =
            std::find_if(lines.begin(), lines.end(), [&](const ShoppingLine& l) { return l.text() == text; });
        if (it == lines.end()) throw std::runtime_error("no line " + text);
        return *it;
    };
    using Titles = std::vector<std::string>;
    EXPECT_EQ(find("450 g farine").recipes, (Titles{"Crêpes", "Quiche"}));
    // "3 œufs" and "2 jaunes" of the quiche name it once.
    EXPECT_EQ(find("12 œufs").recipes, (Titles{"Crêpes", "Quiche", "Omelette"}));
    EXPECT_EQ(find("50 cl lait").recipes, (Titles{"Crêpes"}));
    EXPECT_EQ(find("1 pincée sel").recipes, (Titles{"Crêpes", "Quiche", "Omelette"}));
    EXPECT_EQ(find("poivre").recipes, (Titles{"Quiche", "Omelette"}));
    EXPECT_EQ(lines.size(), 6u);
}

TEST(ShoppingMerge, FoodKeysFoldSpellingsAndKeepProductsApart) {
    EXPECT_EQ(food_key("Œufs"), food_key("oeuf"));
    EXPECT_EQ(food_key("pommes de terre"), food_key("Pomme de Terre"));
    EXPECT_EQ(food_key("farine de blé"), food_key("farine"));
    EXPECT_EQ(food_key("crème fraîche"), food_key("creme fraiche"));
    EXPECT_EQ(food_key("poudre d'amandes"), food_key("poudre d'amande"));
    EXPECT_EQ(food_key("amandes en poudre"), food_key("poudre d'amande"));
    EXPECT_NE(food_key("beurre doux"), food_key("beurre demi-sel"));
    EXPECT_NE(food_key("sucre"), food_key("sucre glace"));
    EXPECT_NE(food_key("crème fraîche épaisse"), food_key("crème liquide"));
    EXPECT_NE(food_key("farine"), food_key("farine de seigle"));
    // A prefix is only replaced as whole words.
    EXPECT_NE(food_key("farine de blétique"), food_key("farine tique"));
}

const Recipe& by_title(const std::string& title) {
    const auto it =
        std::find_if(RECIPES.begin(), RECIPES.end(), [&](const Recipe& r) { return r.title == title; });
    if (it == RECIPES.end()) throw std::runtime_error("missing recipe " + title);
    return *it;
}

TEST(ShoppingMerge, TwoBuiltInRecipesAtTheirBaseAmount) {
    // Crème pâtissière (6 jaunes, 70 cl lait entier, 1 gousse de vanille...) and pâte à choux
    // (2 à 3 œufs, 65 ml lait...): the custard's yolks and the choux's eggs are one line of eggs.
    ShoppingList list;
    list.set_recipe(by_title("Crème pâtissière"), by_title("Crème pâtissière").base_amount);
    list.set_recipe(by_title("Pâte à choux"), by_title("Pâte à choux").base_amount);
    const std::vector<std::string> lines = texts(list.lines());
    for (const char* expected : {"8 à 9 œufs", "76,5 cl lait entier", "140 g + 1 pincée sucre", "85 g beurre",
                                 "1 gousse de vanille", "75 g farine", "1 pincée sel"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with(" eau"); }),
        lines.end());
}

TEST(ShoppingMerge, TheListScalesEachRecipeToItsAmount) {
    Recipe crepes;
    crepes.title = "Crêpes";
    crepes.base_amount = 4;
    crepes.ingredients = "250 g farine\n4 œufs\n50 cl lait";
    Recipe cake;
    cake.title = "Cake";
    cake.base_amount = 8;
    cake.ingredients = "200 g farine\n3 œufs\n10 cl lait";

    ShoppingList list;
    list.set_recipe(crepes, 8);  // twice the recipe
    list.set_recipe(cake, 4);    // half the recipe
    EXPECT_EQ(texts(list.lines()), (std::vector<std::string>{"600 g farine", "10 œufs", "1,05 L lait"}));

    // Setting a recipe again changes its amount; it is not added twice.
    list.set_recipe(crepes, 4);
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(texts(list.lines()), (std::vector<std::string>{"350 g farine", "6 œufs", "55 cl lait"}));

    // An amount that is not a number above 0 takes the base amount.
    list.set_recipe(cake, 0);
    EXPECT_EQ(list.entries()[1].wanted, 8);
    list.set_recipe(cake, 4);

    // Removing a recipe merges again without it.
    EXPECT_TRUE(list.remove_recipe("Crêpes"));
    EXPECT_FALSE(list.remove_recipe("Crêpes"));
    EXPECT_EQ(texts(list.lines()), (std::vector<std::string>{"100 g farine", "2 œufs", "5 cl lait"}));
    for (const ShoppingLine& line : list.lines()) EXPECT_EQ(line.recipes, (std::vector<std::string>{"Cake"}));
    EXPECT_TRUE(list.remove_recipe("Cake"));
    EXPECT_TRUE(list.lines().empty());
}

TEST(ShoppingMerge, AmountTexts) {
    EXPECT_EQ(amount_text({"g", UnitKind::Mass, 1500, 1500}), "1,5 kg");
    EXPECT_EQ(amount_text({"g", UnitKind::Mass, 12.4, 12.4}), "12 g");
    EXPECT_EQ(amount_text({"g", UnitKind::Mass, 800, 1200}), "0,8 à 1,2 kg");
    EXPECT_EQ(amount_text({"ml", UnitKind::Volume, 7.5, 7.5}), "7,5 ml");
    EXPECT_EQ(amount_text({"ml", UnitKind::Volume, 125, 125}), "12,5 cl");
    EXPECT_EQ(amount_text({"ml", UnitKind::Volume, 2500, 2500}), "2,5 L");
    EXPECT_EQ(amount_text({"gousse", UnitKind::Measure, 1, 2}), "1 à 2 gousses");
    EXPECT_EQ(amount_text({"c. à soupe", UnitKind::Measure, 2, 2}), "2 c. à soupe");
    EXPECT_EQ(amount_text({"", UnitKind::None, 2.5, 2.5}), "2,5");
}

}  // namespace
}  // namespace cuivrelle
