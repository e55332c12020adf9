// The lines a cook could not follow once scaled, each at the factor where it went wrong, with the line
// a cookbook prints instead.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sheets/scale_ingredients.h"

namespace cuivrelle {
namespace {

// One row of the table: a written line, the factor it is scaled by and the exact line that must
// come out. The text fields are plain pointers, so each must point to text that outlives the
// tests. The string literals in FAULTS do, and copying a row copies only the pointers.
struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // ASCII letters, digits and underscores; GoogleTest refuses to run with a duplicate or invalid
    // name.
    const char* name;
    // The ingredient text before scaling. It may hold a label ("Dorure : 1 œuf") or several items
    // parted by ", ", which are scaled one by one.
    const char* line;
    // Write thirds and the like with a floating-point numerator: 1.0 / 3 is a third, while 1 / 3
    // is integer division and gives 0, a factor that leaves the text as it was.
    double factor;
    // Compared byte for byte with the whole result, so the decimal comma, the accents and the ½ or
    // ¼ glyphs count. For what must not grow, it equals the input line.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failure would show the raw bytes of the struct, here mostly pointers.
// The zest row prints as "zest (Zeste de 2 citrons x 2)".
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name << " (" << c.line << " x " << c.factor << ")";
}

// Holds no state of its own and only ties the row type to the suite name, which TEST_P and the
// instantiation below must both use.
class ScalingFault : public ::testing::TestWithParam<FaultCase> {};

// Runs once for each row as a separate test, so one wrong line doesn't hide the others and a
// single row can be run with a filter.
TEST_P(ScalingFault, ReadsAsACookWritesIt) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(scale_ingredients_text(c.line, c.factor), c.expected);
}

// Roundings to keep in mind when adding rows: 460 ml x 3 is 1380 ml, shown as 1,4 L; 25 cl / 3 is
// 8,33 cl, shown as 8,5. A size word tells which way a count was rounded: 1,5 onions give "2
// petits", 1,33 give "1 gros". For birds the weight is shared out: 4 kg x 1.5 stays one turkey of
// 6 kg, but x 3 is 12 kg, hence two of 6 kg.
const FaultCase FAULTS[] = {
    // Units left as they came out.
    {"grams_to_kilograms", "500 g farine", 2, "1 kg farine"},
    {"kilograms_to_grams", "1 kg pommes de terre", 0.5, "500 g pommes de terre"},
    {"kilograms_to_50_g", "600 g farine", 1.75, "1,05 kg farine"},
    {"centilitres_to_litres", "50 cl lait", 3, "1,5 L lait"},
    {"litres_to_centilitres", "1,3 L fumet de poisson", 0.5, "65 cl fumet de poisson"},
    {"centilitres_that_read", "25 cl eau", 1.0 / 3, "8,5 cl eau"},
    {"centilitres_whole_from_10", "75 cl lait", 0.5, "38 cl lait"},
    {"millilitres_to_litres", "460 ml eau", 3, "1,4 L eau"},
    {"litres_keep_their_case", "1 l lait", 1.5, "1,5 l lait"},
    // Counted vegetables, garlic and bunches: whole from 1, halves and quarters below.
    {"onion_whole", "1 oignon", 1.5, "2 petits oignons"},
    {"onion_whole_and_large", "4 oignons", 1.0 / 3, "1 gros oignon"},
    {"carrot_whole_and_small", "3 carottes", 0.25, "1 petite carotte"},
    {"garlic_sized", "3 gousses d'ail", 0.5, "2 petites gousses d'ail"},
    {"vanilla_not_sized", "3 gousses de vanille", 0.5, "2 gousses de vanille"},
    {"size_already_said", "1 gros oignon", 1.5, "2 gros oignons"},
    {"garlic_whole", "3 gousses d'ail", 1.5, "5 gousses d'ail"},
    {"bunch_whole", "1 bouquet coriandre", 1.5, "2 bouquets coriandre"},
    {"half_an_onion", "2 oignons", 0.25, "½ oignon"},
    {"quarter_of_an_onion", "1 oignon", 0.25, "¼ oignon"},
    {"things_not_cut_stay_whole", "8 tranches de jambon blanc", 1.0 / 16, "1 tranche de jambon blanc"},
    // Small amounts: quarters where they are meant, and what cannot be measured at home.
    {"quarter_teaspoon", "1 c. à café piment d'Espelette", 0.25, "¼ c. à café piment d'Espelette"},
    {"quarter_of_a_chicken", "1 poulet de 1,5 kg en morceaux", 0.25, "¼ de poulet de 1,5 kg (2 morceaux)"},
    {"half_a_chicken", "1 poulet de 1,5 kg en morceaux", 0.5, "½ poulet de 1,5 kg (4 morceaux)"},
    {"pinch_below_half", "1 pincée muscade", 1.0 / 6, "une pointe de muscade"},
    {"pinch_below_half_with_de", "1 pincée de safran", 0.25, "une pointe de safran"},
    {"dose_below_half", "1 dose safran", 1.0 / 6, "une pointe de safran"},
    {"bay_leaf_cut", "2 feuilles de laurier", 1.0 / 6, "¼ feuille de laurier"},
    {"tip_of_a_knife", "1 c. à café sel", 1.0 / 16, "une pointe de sel"},
    {"tip_elided", "1 c. à café extrait de vanille", 0.1, "une pointe d'extrait de vanille"},
    {"drops_of_a_liquid", "1 c. à soupe jus de citron", 0.02, "quelques gouttes de jus de citron"},
    {"tablespoon_below_one_in_teaspoons", "3 c. à soupe huile d'olive", 0.25, "2,5 c. à café huile d'olive"},
    // Eggs, yolks and whites are whole.
    {"eggs_whole", "5 œufs", 1.5, "8 œufs"},
    {"egg_range_whole", "2 à 3 œufs", 1.5, "3 à 5 œufs"},
    {"yolks_whole", "5 jaunes d'œufs", 1.5, "8 jaunes d'œufs"},
    {"white_whole_and_agreed", "1 blanc d'œuf", 1.5, "2 blancs d'œufs"},
    {"at_least_one_yolk", "2 jaunes d'œufs", 0.1, "1 jaune d'œuf"},
    {"half_an_egg_beaten", "1 œuf", 0.5, "½ œuf battu (25 g)"},
    {"quarter_of_an_egg_beaten", "1 œuf", 0.125, "¼ d'œuf battu (13 g)"},
    // Weights under 10 g to whole grams, a pinch below 1 g.
    {"whole_grams", "3 g sel", 1.5, "5 g sel"},
    {"pinch_below_a_gram", "0,2 g pistils de safran", 1.5, "1 pincée pistils de safran"},
    // Too many spoons or pinches.
    {"spoons_of_oil_in_cl", "6 c. à soupe huile d'olive", 3, "27 cl huile d'olive"},
    {"spoons_of_sugar_in_g", "2 c. à soupe sucre", 3, "72 g sucre"},
    {"spoons_of_honey_in_g", "4 c. à soupe miel", 1.5, "120 g miel"},
    {"spoons_of_herbs_kept", "4 c. à soupe estragon haché", 1.5, "6 c. à soupe estragon haché"},
    {"four_spoons_kept", "2 c. à soupe sauce soja", 2, "4 c. à soupe sauce soja"},
    {"pinches_bounded", "3 pincées safran", 3, "4 pincées safran"},
    // Things bought whole.
    {"turkey_grows", "1 dinde de 4 kg", 1.5, "1 dinde de 6 kg"},
    {"turkey_too_big_for_one_oven", "1 dinde de 4 kg", 3, "2 dindes de 6 kg"},
    {"turkey_below_one_weighed", "1 dinde de 4 kg", 0.125, "500 g de dinde"},
    {"chicken_too_big", "1 poulet de 1,5 kg en morceaux", 1.5, "2 poulets de 1,1 kg en morceaux"},
    {"chickens_doubled", "1 poulet de 1,5 kg en 8 morceaux", 2, "2 poulets de 1,5 kg en 8 morceaux"},
    {"duck_about", "1 canard d'environ 2,5 kg", 1.2, "1 canard d'environ 3 kg"},
    {"cheese_keeps_its_size", "1 reblochon fermier de 450 g", 2, "2 reblochons fermiers de 450 g"},
    {"cheese_below_one_weighed", "1 reblochon fermier de 450 g", 0.5, "225 g de reblochon fermier"},
    {"pastry_whole", "1 pâte brisée", 1.5, "2 pâtes brisées"},
    {"pastry_at_least_one", "1 pâte brisée", 0.5, "1 pâte brisée"},
    // What does not grow with the batch.
    {"gilding_label", "Dorure : 1 œuf", 3, "Dorure : 1 œuf"},
    {"gilding_words", "1 jaune d'œuf pour la dorure", 2, "1 jaune d'œuf pour la dorure"},
    {"frying_oil", "2 L huile de friture", 3, "2 L huile de friture"},
    {"mould_butter", "10 g beurre pour le moule", 2, "10 g beurre pour le moule"},
    {"work_top", "50 g farine pour le plan de travail", 2, "50 g farine pour le plan de travail"},
    {"fixed_item_in_a_list", "200 g farine, 1 jaune pour la dorure, 2 œufs", 2,
     "400 g farine, 1 jaune pour la dorure, 4 œufs"},
    // Quantities inside an item.
    {"zest", "Zeste de 2 citrons", 2, "Zeste de 4 citrons"},
    {"zest_of_one", "Zeste de 2 citrons", 0.5, "Zeste de 1 citron"},
    {"juice_of_half", "Jus d'un demi-citron", 2, "Jus de 1 citron"},
    {"juice_of_one", "Jus d'un citron", 3, "Jus de 3 citrons"},
    {"juice_quarter", "Jus d'un demi-citron", 0.5, "Jus de ¼ citron"},
    {"infused_in_milk", "1 pincée de safran infusée dans 50 ml de lait chaud", 2,
     "2 pincées de safran infusée dans 100 ml de lait chaud"},
    {"infused_in_a_list", "Sel, safran infusé dans 5 cl de lait, 2 œufs", 3,
     "Sel, safran infusé dans 15 cl de lait, 6 œufs"},
    // Agreement.
    {"pastry_agrees", "1 pâte brisée", 2, "2 pâtes brisées"},
    {"confit_duck_legs", "4 cuisses de canard confites", 1.0 / 8, "1 cuisse de canard confite"},
    {"ham_stays_white", "8 tranches de jambon blanc", 0.5, "4 tranches de jambon blanc"},
};

// Without this the test above would run for no row. The lambda puts the row's name in place of its
// index, giving names such as ScalingFaults/ScalingFault.ReadsAsACookWritesIt/zest, which stay the
// same when rows are inserted or moved.
INSTANTIATE_TEST_SUITE_P(ScalingFaults, ScalingFault, ::testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cuivrelle
