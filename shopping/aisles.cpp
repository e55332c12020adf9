/*
 * Places shopping lines in the aisles of a supermarket and puts the lines of each aisle in French
 * alphabetical order. A food is reduced to a key by food_key, and that key is looked up in a map
 * built once from the table, with words dropped from its end until an entry fits. Grouping
 * distributes the lines by aisle number, sorts each aisle by food and then by full text, and
 * returns only the aisles that have something in them. The map is the only lasting state and is
 * not changed once built; the collator lives for one call.
 */
#include "shopping/aisles.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace cuivrelle {

namespace {

// One row of the table below. The view points at a string literal, which lives as long as the
// program, so the row needs no string of its own and the table can be constexpr.
struct Placement {
    std::string_view food;  // written as a cook writes it; its key is made once
    Aisle aisle;
};

// Where a French supermarket sells each food of the collection. A general word places its family
// ("farine", "riz", "sucre"), a longer entry the exceptions ("sucre glace" stays with sugar, but
// "lait en poudre" leaves the dairy for the grocery, "gingembre moulu" the vegetables for the spices).
// Ready-made doughs are in the chilled aisle beside the dairy; fresh herbs with the vegetables, dried
// ones with the spices; tinned and jarred goods, confit duck legs included, under "Conserves".
constexpr Placement TABLE[] = {
    // Fruits et légumes
    {"ail", Aisle::FRUITS_LEGUMES},
    {"aneth", Aisle::FRUITS_LEGUMES},
    {"aubergine", Aisle::FRUITS_LEGUMES},
    {"avocat", Aisle::FRUITS_LEGUMES},
    {"basilic", Aisle::FRUITS_LEGUMES},
    {"betterave", Aisle::FRUITS_LEGUMES},
    {"bouquet garni", Aisle::FRUITS_LEGUMES},
    {"carotte", Aisle::FRUITS_LEGUMES},
    {"cébette", Aisle::FRUITS_LEGUMES},
    {"cèpe", Aisle::FRUITS_LEGUMES},
    {"cerfeuil", Aisle::FRUITS_LEGUMES},
    {"cerise", Aisle::FRUITS_LEGUMES},
    {"champignon", Aisle::FRUITS_LEGUMES},
    {"chou", Aisle::FRUITS_LEGUMES},
    {"ciboulette", Aisle::FRUITS_LEGUMES},
    {"citron", Aisle::FRUITS_LEGUMES},
    {"concombre", Aisle::FRUITS_LEGUMES},
    {"coriandre", Aisle::FRUITS_LEGUMES},
    {"courgette", Aisle::FRUITS_LEGUMES},
    {"échalote", Aisle::FRUITS_LEGUMES},
    {"endive", Aisle::FRUITS_LEGUMES},
    {"estragon", Aisle::FRUITS_LEGUMES},
    {"fenouil", Aisle::FRUITS_LEGUMES},
    {"framboise", Aisle::FRUITS_LEGUMES},
    {"gingembre", Aisle::FRUITS_LEGUMES},
    {"haricot plat", Aisle::FRUITS_LEGUMES},
    {"jus de citron", Aisle::FRUITS_LEGUMES},
    {"laitue", Aisle::FRUITS_LEGUMES},
    {"maïs", Aisle::FRUITS_LEGUMES},
    {"menthe", Aisle::FRUITS_LEGUMES},
    {"navet", Aisle::FRUITS_LEGUMES},
    {"oignon", Aisle::FRUITS_LEGUMES},
    {"patate douce", Aisle::FRUITS_LEGUMES},
    {"persil", Aisle::FRUITS_LEGUMES},
    {"piment rouge frais", Aisle::FRUITS_LEGUMES},
    {"poireau", Aisle::FRUITS_LEGUMES},
    {"poivron", Aisle::FRUITS_LEGUMES},
    {"pomme", Aisle::FRUITS_LEGUMES},
    {"pomme de terre", Aisle::FRUITS_LEGUMES},
    {"pousses de soja", Aisle::FRUITS_LEGUMES},
    {"quartiers de citron", Aisle::FRUITS_LEGUMES},
    {"salade", Aisle::FRUITS_LEGUMES},
    {"sauge", Aisle::FRUITS_LEGUMES},
    {"thym", Aisle::FRUITS_LEGUMES},
    {"tomate", Aisle::FRUITS_LEGUMES},
    {"truffe", Aisle::FRUITS_LEGUMES},
    // Boucherie et volaille
    {"agneau", Aisle::BOUCHERIE},
    {"bavette", Aisle::BOUCHERIE},
    {"bœuf", Aisle::BOUCHERIE},
    {"boyaux", Aisle::BOUCHERIE},
    {"canard", Aisle::BOUCHERIE},
    {"chair à saucisse", Aisle::BOUCHERIE},
    {"choucroute", Aisle::BOUCHERIE},
    {"couenne", Aisle::BOUCHERIE},
    {"dinde", Aisle::BOUCHERIE},
    {"échine", Aisle::BOUCHERIE},
    {"épaule", Aisle::BOUCHERIE},
    {"gorge de porc", Aisle::BOUCHERIE},
    {"gras d'agneau", Aisle::BOUCHERIE},
    {"guanciale", Aisle::BOUCHERIE},
    {"hauts de cuisse", Aisle::BOUCHERIE},
    {"jambon", Aisle::BOUCHERIE},
    {"lapin", Aisle::BOUCHERIE},
    {"lard", Aisle::BOUCHERIE},
    {"lardons", Aisle::BOUCHERIE},
    {"merguez", Aisle::BOUCHERIE},
    {"moelle", Aisle::BOUCHERIE},
    {"os", Aisle::BOUCHERIE},
    {"paleron", Aisle::BOUCHERIE},
    {"plat de côtes", Aisle::BOUCHERIE},
    {"poitrine", Aisle::BOUCHERIE},
    {"poulet", Aisle::BOUCHERIE},
    {"saindoux", Aisle::BOUCHERIE},
    {"saucisse", Aisle::BOUCHERIE},
    {"travers de porc", Aisle::BOUCHERIE},
    {"veau", Aisle::BOUCHERIE},
    // Poissonnerie
    {"bar", Aisle::POISSONNERIE},
    {"filets de bar", Aisle::POISSONNERIE},
    {"cabillaud", Aisle::POISSONNERIE},
    {"calamar", Aisle::POISSONNERIE},
    {"crevette", Aisle::POISSONNERIE},
    {"gambas", Aisle::POISSONNERIE},
    {"morue", Aisle::POISSONNERIE},
    {"moule", Aisle::POISSONNERIE},
    {"palourde", Aisle::POISSONNERIE},
    {"poissons de roche", Aisle::POISSONNERIE},
    {"saumon", Aisle::POISSONNERIE},
    // Crèmerie et œufs
    {"beurre", Aisle::CREMERIE},
    {"crème", Aisle::CREMERIE},
    {"lait", Aisle::CREMERIE},
    {"levure fraîche", Aisle::CREMERIE},
    {"œuf", Aisle::CREMERIE},
    {"jaune d'œuf", Aisle::CREMERIE},
    {"blanc d'œuf", Aisle::CREMERIE},
    {"pâte brisée", Aisle::CREMERIE},
    {"pâte feuilletée", Aisle::CREMERIE},
    {"pâte filo", Aisle::CREMERIE},
    {"yaourt", Aisle::CREMERIE},
    // Fromages
    {"cheddar", Aisle::FROMAGES},
    {"emmental", Aisle::FROMAGES},
    {"fromage", Aisle::FROMAGES},
    {"gruyère", Aisle::FROMAGES},
    {"mozzarella", Aisle::FROMAGES},
    {"parmesan", Aisle::FROMAGES},
    {"pecorino", Aisle::FROMAGES},
    {"reblochon", Aisle::FROMAGES},
    {"tome", Aisle::FROMAGES},
    // Boulangerie
    {"baguette", Aisle::BOULANGERIE},
    {"levain", Aisle::BOULANGERIE},
    {"pain", Aisle::BOULANGERIE},
    // Épicerie salée
    {"bouillon", Aisle::EPICERIE_SALEE},
    {"cacahuètes", Aisle::EPICERIE_SALEE},
    {"crêpes mandarin", Aisle::EPICERIE_SALEE},
    {"fettuccine", Aisle::EPICERIE_SALEE},
    {"feuilles de lasagne", Aisle::EPICERIE_SALEE},
    {"fond", Aisle::EPICERIE_SALEE},
    {"fumet", Aisle::EPICERIE_SALEE},
    {"ghee", Aisle::EPICERIE_SALEE},
    {"haricot", Aisle::EPICERIE_SALEE},
    {"huile", Aisle::EPICERIE_SALEE},
    {"lentille", Aisle::EPICERIE_SALEE},
    {"mirin", Aisle::EPICERIE_SALEE},
    {"nori", Aisle::EPICERIE_SALEE},
    {"nouilles", Aisle::EPICERIE_SALEE},
    {"pâte d'ail et gingembre", Aisle::EPICERIE_SALEE},
    {"pâte de tamarin", Aisle::EPICERIE_SALEE},
    {"pois chiche", Aisle::EPICERIE_SALEE},
    {"riz", Aisle::EPICERIE_SALEE},
    {"semoule", Aisle::EPICERIE_SALEE},
    {"spaghetti", Aisle::EPICERIE_SALEE},
    {"tagliarini", Aisle::EPICERIE_SALEE},
    {"tahini", Aisle::EPICERIE_SALEE},
    {"tortilla", Aisle::EPICERIE_SALEE},
    // Épicerie sucrée
    {"amande", Aisle::EPICERIE_SUCREE},
    {"bicarbonate", Aisle::EPICERIE_SUCREE},
    {"biscuit", Aisle::EPICERIE_SUCREE},
    {"café", Aisle::EPICERIE_SUCREE},
    {"cassonade", Aisle::EPICERIE_SUCREE},
    {"chocolat", Aisle::EPICERIE_SUCREE},
    {"colorant", Aisle::EPICERIE_SUCREE},
    {"dextrose", Aisle::EPICERIE_SUCREE},
    {"écorces d'orange confites", Aisle::EPICERIE_SUCREE},
    {"extrait de vanille", Aisle::EPICERIE_SUCREE},
    {"farine", Aisle::EPICERIE_SUCREE},
    {"fécule", Aisle::EPICERIE_SUCREE},
    {"fondant pâtissier", Aisle::EPICERIE_SUCREE},
    {"gélatine", Aisle::EPICERIE_SUCREE},
    {"glucose", Aisle::EPICERIE_SUCREE},
    {"lait en poudre", Aisle::EPICERIE_SUCREE},
    {"levure", Aisle::EPICERIE_SUCREE},
    {"malt", Aisle::EPICERIE_SUCREE},
    {"mélasse", Aisle::EPICERIE_SUCREE},
    {"miel", Aisle::EPICERIE_SUCREE},
    {"nappage", Aisle::EPICERIE_SUCREE},
    {"pistache", Aisle::EPICERIE_SUCREE},
    {"poudre d'amande", Aisle::EPICERIE_SUCREE},
    {"praliné", Aisle::EPICERIE_SUCREE},
    {"pruneau", Aisle::EPICERIE_SUCREE},
    {"purée de framboises", Aisle::EPICERIE_SUCREE},
    {"raisins secs", Aisle::EPICERIE_SUCREE},
    {"sucre", Aisle::EPICERIE_SUCREE},
    {"vanille", Aisle::EPICERIE_SUCREE},
    {"vermicelles", Aisle::EPICERIE_SUCREE},
    // Conserves
    {"anchois", Aisle::CONSERVES},
    {"citron confit", Aisle::CONSERVES},
    {"concentré de tomate", Aisle::CONSERVES},
    {"cuisses de canard confites", Aisle::CONSERVES},
    {"marrons", Aisle::CONSERVES},
    {"olive", Aisle::CONSERVES},
    {"passata", Aisle::CONSERVES},
    {"pois chiches cuits", Aisle::CONSERVES},
    {"pulpe de tomate", Aisle::CONSERVES},
    {"thon", Aisle::CONSERVES},
    {"tomates concassées", Aisle::CONSERVES},
    {"tomates pelées", Aisle::CONSERVES},
    // Boissons
    {"bière", Aisle::BOISSONS},
    {"cognac", Aisle::BOISSONS},
    {"eau", Aisle::BOISSONS},
    {"kirsch", Aisle::BOISSONS},
    {"rhum", Aisle::BOISSONS},
    {"riesling", Aisle::BOISSONS},
    {"vin", Aisle::BOISSONS},
    // Épices et condiments
    {"baies de genièvre", Aisle::EPICES},
    {"câpres", Aisle::EPICES},
    {"cannelle", Aisle::EPICES},
    {"cardamome", Aisle::EPICES},
    {"carvi", Aisle::EPICES},
    {"cinq-épices", Aisle::EPICES},
    {"coriandre moulue", Aisle::EPICES},
    {"cornichon", Aisle::EPICES},
    {"cumin", Aisle::EPICES},
    {"curcuma", Aisle::EPICES},
    {"feuilles de fenugrec", Aisle::EPICES},
    {"fleur de sel", Aisle::EPICES},
    {"garam masala", Aisle::EPICES},
    {"gingembre mariné", Aisle::EPICES},
    {"gingembre moulu", Aisle::EPICES},
    {"girofle", Aisle::EPICES},
    {"graines de coriandre", Aisle::EPICES},
    {"graines de cumin", Aisle::EPICES},
    {"gros sel", Aisle::EPICES},
    {"harissa", Aisle::EPICES},
    {"ketchup", Aisle::EPICES},
    {"laurier", Aisle::EPICES},
    {"mélange 4 épices", Aisle::EPICES},
    {"moutarde", Aisle::EPICES},
    {"muscade", Aisle::EPICES},
    {"origan", Aisle::EPICES},
    {"paprika", Aisle::EPICES},
    {"piment", Aisle::EPICES},
    {"pistils de safran", Aisle::EPICES},
    {"poivre", Aisle::EPICES},
    {"ras el hanout", Aisle::EPICES},
    {"safran", Aisle::EPICES},
    {"sauce", Aisle::EPICES},
    {"sel", Aisle::EPICES},
    {"thym séché", Aisle::EPICES},
    {"vinaigre", Aisle::EPICES},
    {"wasabi", Aisle::EPICES},
};

// The table with its foods turned into keys, so that a written food and a table entry are compared
// in the same form. It is built at the first call and returned by reference afterwards; the
// language makes the initialization of a local static run once, even when several threads arrive
// together.
const std::unordered_map<std::string, Aisle>& table_by_key() {
    static const std::unordered_map<std::string, Aisle> map = [] {
        std::unordered_map<std::string, Aisle> m;
        // emplace leaves an existing key alone: should two foods reduce to the same key, the one
        // that stands first in the table decides the aisle.
        for (const Placement& p : TABLE) m.emplace(food_key(p.food), p.aisle);
        return m;
    }();
    return map;
}

// Finds the longest run of leading words that the table knows. If the key is "sucre roux", the
// whole is not found, the last word goes, and "sucre" gives EPICERIE_SUCREE. Starting from the
// full key is what makes the exceptions work: "lait en poudre" is met before "lait" can claim the
// line for the dairy. Words go only from the end, so a food is never placed by a later word alone.
// The key is taken by value because it is cut down here.
Aisle aisle_of_key(std::string key) {
    const auto& table = table_by_key();
    while (!key.empty()) {
        if (const auto it = table.find(key); it != table.end()) return it->second;
        const auto space = key.rfind(' ');
        // The first word alone was not found either, so nothing is left to shorten.
        if (space == std::string::npos) break;
        // Cuts the space away with the word, so the key gets shorter at each turn and the loop
        // must end.
        key.resize(space);
    }
    // Reached by an empty key and by a food with no entry for any of its beginnings; neither is an
    // error, and the line still appears in the list.
    return Aisle::DIVERS;
}

}  // namespace

std::string_view aisle_name(Aisle aisle) {
    // The enum value is the index, so AISLE_NAMES must keep the order of Aisle. Nothing checks the
    // range here: the argument has to be a real enumerator.
    return AISLE_NAMES[static_cast<std::size_t>(aisle)];
}

Aisle aisle_of(std::string_view food) {
    // Uses the same food_key as the table; a key made in another way could miss its entry.
    return aisle_of_key(food_key(food));
}

// Takes the lines by value and moves them from stage to stage, so a caller that passes a temporary
// or moves its list in avoids copying them. An empty list gives no groups.
std::vector<AisleGroup> group_by_aisle(std::vector<ShoppingLine> lines) {
    // ICU functions return at once when handed a failed status, so it has to start as
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    // createInstance hands over ownership, and the unique_ptr frees the collator on each way out,
    // the throw below included.
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("fr"), status));
    // Only a broken ICU data library gets here; sorting byte by byte would put "Échalote" after "zeste".
    if (U_FAILURE(status) || !collator) throw std::runtime_error("ICU: French collation unavailable");

    // One slot for each aisle name, indexed by the enum value. An aisle added to the enum needs
    // its name too, or its index would fall outside the array.
    std::array<std::vector<ShoppingLine>, AISLE_NAMES.size()> by_aisle;
    for (ShoppingLine& line : lines) {
        // An understood line already carries its key, which is used as it stands and so must have
        // the form food_key gives. For the others the key is made from the food text. The aisle is
        // worked out before the line is moved from on the next line.
        const Aisle aisle = line.understood ? aisle_of_key(line.key) : aisle_of(line.food);
        by_aisle[static_cast<std::size_t>(aisle)].push_back(std::move(line));
    }
    std::vector<AisleGroup> groups;
    // The groups come out in the order of the enum, whatever the order of the table or of the
    // incoming lines. Reordering the enum therefore reorders the shopping list.
    for (std::size_t i = 0; i < by_aisle.size(); ++i) {
        if (by_aisle[i].empty()) continue;
        std::vector<std::pair<std::string, ShoppingLine>> keyed;
        for (ShoppingLine& line : by_aisle[i]) {
            // The text is made while the line is still whole, because the next statement moves the
            // line away. Keeping it beside the line also means it is built once, not at each
            // comparison of the sort.
            std::string text = line.text();
            keyed.emplace_back(std::move(text), std::move(line));
        }
        // Stable, so lines with equal food and equal text keep the order in which they came in.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            UErrorCode s = U_ZERO_ERROR;
            const UCollationResult by_food =
                collator->compareUTF8(icu::StringPiece(a.second.food), icu::StringPiece(b.second.food), s);
            // The food decides first, so "ail" comes before "beurre" whatever the rest of their
            // texts says. Only when the collator finds the foods equal does the full text settle
            // the order, which keeps several lines for one food next to each other.
            if (by_food != UCOL_EQUAL) return by_food == UCOL_LESS;
            return collator->compareUTF8(icu::StringPiece(a.first), icu::StringPiece(b.first), s) ==
                   UCOL_LESS;
        });
        AisleGroup group;
        group.aisle = static_cast<Aisle>(i);
        // The texts were needed for sorting only; the group receives just the lines, in their
        // sorted order.
        for (auto& [text, line] : keyed) group.lines.push_back(std::move(line));
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace cuivrelle
