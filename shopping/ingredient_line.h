#pragma once
// Reads the ingredient lines of a recipe, as its sheet shows them (scaled or not), into what a
// shopping list needs: how much, in which unit, of which food, and what is said about it that is
// not the food ("pour la dorure", "bien froid", a parenthesis). A line may hold several items
// ("Sel, poivre"; "Légumes : 4 carottes, 3 navets"), and may open with a section label
// ("Sauce : 20 cl crème liquide").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cuivrelle {

// How the amounts of a unit add up.
enum class UnitKind {
    None,     // no unit: the food itself is counted ("3 oignons")
    Mass,     // weighed; added in grams
    Volume,   // measured; added in millilitres
    Measure,  // a measure of its own, added only to itself (spoons, pinches, cloves, bunches...)
};

// A number or a range of two ("2 à 3"); `low == high` for a single number.
struct Quantity {
    double low = 0;
    double high = 0;
    bool is_range() const { return high != low; }
    bool operator==(const Quantity&) const = default;
};

// What a unit is, once its spelling is recognised.
struct UnitInfo {
    std::string_view name;    // the canonical spelling shown in the list, singular: "g", "c. à soupe"
    std::string_view plural;  // the spelling from 2 on; the same when the unit does not vary
    UnitKind kind = UnitKind::Measure;
    double to_base = 1;    // grams (Mass) or millilitres (Volume) in one unit; 1 otherwise
    bool with_de = false;  // the food follows with "de"/"d'": "3 gousses d'ail", but "1 pincée sel"
};

// One item of an ingredient line.
struct IngredientItem {
    std::string text;   // the item as written, trimmed, without its label
    std::string label;  // "Sauce" for "Sauce : …"; empty without one
    std::optional<Quantity> quantity;
    std::string
        unit;  // the canonical name of the unit (UnitInfo::name); empty when counted or without quantity
    UnitKind unit_kind = UnitKind::None;
    double to_base = 1;  // see UnitInfo::to_base
    std::string food;    // without article nor "de": "ail" for "3 gousses d'ail"; a first capital lowered
    std::string note;    // what is not food: "(facultatif)", "pour la dorure", "bien froid", "de 1,5 kg"
    // False for an item that could not be read (a number without food, a unit alone): the list then
    // keeps `text` whole as a line of its own, and `food` holds that text.
    bool understood = true;
    bool operator==(const IngredientItem&) const = default;
};

// The items of one line. A line is cut into items at ", " outside parentheses (a decimal comma has no
// space after it); a label is the text before " : " when it is at most three words without a digit,
// and it applies to every item of the line. A quantity is a number with a decimal comma or point,
// "1/2", "½", "1 ½", or a range of two joined by "à", "ou", "-" or "–". The unit is recognised in its
// usual spellings ("cuillère à soupe", "c. à s.", "cs", "cl", "L", plural forms, a size word before it
// as in "1 petite botte"). A line of white space gives no item; any other line gives at least one.
std::vector<IngredientItem> parse_ingredient_line(std::string_view line);

// The items of every line of an ingredient text, in their order.
std::vector<IngredientItem> parse_ingredient_text(std::string_view text);

// The unit of a canonical name (IngredientItem::unit); none for an unknown name.
const UnitInfo* find_unit(std::string_view name);

// The unit's spelling for an amount: plural from 2 ("2 gousses", "1,5 gousse", "3 c. à soupe").
std::string unit_for_amount(const UnitInfo& unit, double amount);

}  // namespace cuivrelle
