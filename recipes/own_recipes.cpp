/*
 * Stores, changes, deletes and imports the cook's own recipes in the table that also holds the
 * built-in ones. A recipe is first normalised, which tidies its texts and derives its yield, then
 * checked for its fields and for a clashing title, and then written inside a transaction that
 * rolls back if anything throws before the commit. Clashes are judged by title_key, which ignores
 * case and spacing, whereas an exact title match marks a row as the book's, not to be changed or
 * deleted. Imports take the same path, but rename a clashing title through TitleBook instead of
 * refusing it.
 */
#include "recipes/own_recipes.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "recipes/collection.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace {

// Seventeen columns, in the order that bind_record fills them: the title at 1, the other fields
// from 2. The id is left out, so SQLite gives it.
constexpr const char* INSERT_OWN =
    "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,yield_type,base_amount,"
    "target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Keeps the column order of INSERT_OWN, so that bind_record serves both. The id is parameter 18,
// which the caller binds itself.
constexpr const char* UPDATE_OWN =
    "UPDATE recipes SET title=?, country=?, region=?, category=?, type=?, difficulty=?, time=?, servings=?, "
    "yield_type=?, base_amount=?, target_unit=?, piece_count=?, keywords=?, ingredients=?, steps=?, tips=?, "
    "shopping=? WHERE id=?";

std::string guillemets(std::string_view title) {
    return "« " + std::string(title) + " »";
}

void bind_record(SQLite::Statement& st, const Recipe& r) {
    st.bind(1, r.title);
    bind_recipe_fields(st, r, 2);
}

// U+FEFF, the byte order mark, is not white space for Unicode. Counting it here lets one_line trim
// it away.
bool is_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) || c == U'\uFEFF';
}

// NUL, BEL, ESC, DEL, the C1 controls...: nothing a recipe's text holds on purpose, and some would
// reach a terminal or a file as commands. The white space among them is collapsed instead.
bool is_control(char32_t c) {
    // Tabs and line breaks are control characters too. Without the second test one_line would drop
    // them and turn "a\tb" into "ab" instead of "a b".
    return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR && !is_space(c);
}

// Gives an accented letter one form: "e" followed by a combining acute accent becomes "é". Texts
// that look the same then compare equal. If ICU fails, the text comes back unchanged.
std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString composed = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    composed.toUTF8String(out);
    return out;
}

std::string lower(std::string_view text) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the system's language; Turkish rules, for
    // one, lower "I" to a dotless letter.
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Trimmed, every run of white space (line breaks included) made one space.
std::string one_line(std::string_view text) {
    const std::u32string chars = decode_utf8(text);
    std::u32string out;
    bool pending_space = false;
    for (char32_t c : chars) {
        if (is_control(c)) continue;
        if (is_space(c)) {
            // The space is only noted here, and written once another character follows. Leading
            // and trailing spaces thus vanish: "  a \n b " gives "a b".
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += U' ';
        pending_space = false;
        out += c;
    }
    return encode_utf8(out);
}

// Lines split on any line break, each trimmed; blank lines dropped.
std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    const auto flush = [&] {
        std::string tidy = one_line(line);
        if (!tidy.empty()) lines.push_back(std::move(tidy));
        line.clear();
    };
    for (char c : text) {
        // "\r\n" flushes twice, but the second line is empty and so is dropped.
        if (c == '\n' || c == '\r') {
            flush();
        } else {
            line += c;
        }
    }
    // The last line may have no line break after it.
    flush();
    return lines;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& p : parts) {
        // A separator is written only once there is some text, so empty parts at the start would
        // leave no trace. The callers pass none there: text_lines drops blank lines and paragraph
        // removes the leading ones.
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

// A paragraph keeps its inner line breaks; the ends are trimmed and line ends lose their spaces.
std::string paragraph(std::string_view text) {
    std::string normalized;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both "\r\n" and a lone "\r" become one "\n"; the extra step skips the second half of the
        // pair, which would otherwise make a blank line.
        if (text[i] == '\r') {
            normalized += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalized += text[i];
        }
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive so that what follows the last break counts as a line, even when
    // empty: "a\n" gives "a" and "". The blank lines at both ends go next, while those between
    // paragraphs stay.
    while (start <= normalized.size()) {
        const std::size_t end = std::min(normalized.find('\n', start), normalized.size());
        lines.push_back(one_line(std::string_view(normalized).substr(start, end - start)));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    return joined(lines, "\n");
}

// Infinity is above 0, so it needs its own test. Zero is refused as well.
bool valid_amount(double amount) {
    return std::isfinite(amount) && amount > 0;
}

// The built-in titles by their clash key.
const std::unordered_map<std::string, std::string>& builtin_titles_by_key() {
    // Made once, at the first call, and never refreshed, so RECIPES must be complete by then. If
    // two built-in titles share a key, the first is kept.
    static const std::unordered_map<std::string, std::string> titles = [] {
        std::unordered_map<std::string, std::string> map;
        for (const Recipe& r : RECIPES) map.emplace(title_key(r.title), r.title);
        return map;
    }();
    return titles;
}

std::optional<std::string> builtin_clash(const std::string& key) {
    const auto& titles = builtin_titles_by_key();
    if (const auto it = titles.find(key); it != titles.end()) return it->second;
    return std::nullopt;
}

// The title of a row other than `editing` whose title has this key.
std::optional<std::string> row_clash(RecipeDB& db, const std::string& key,
                                     std::optional<std::int64_t> editing) {
    // Goes through the rows here rather than in SQL, because the key needs ICU's case folding and
    // composition.
    SQLite::Statement rows = db.statement("SELECT id,title FROM recipes WHERE title IS NOT NULL");
    while (rows.executeStep()) {
        // The recipe being edited may keep its own title, or change only its capitals.
        if (editing && rows.getColumn(0).getInt64() == *editing) continue;
        std::string title = sanitize_utf8(rows.getColumn(1).getString());
        if (title_key(title) == key) return title;
    }
    return std::nullopt;
}

std::string builtin_clash_message(const std::string& builtin) {
    return guillemets(builtin) +
           " est le titre d'une recette du livre, qui serait rétablie au prochain démarrage : choisis un "
           "autre titre.";
}

std::string clash_message(const std::string& title) {
    return "Une autre recette s'appelle déjà " + guillemets(title) + " : choisis un autre titre.";
}

// The checks that need no store. An import renames a built-in title instead of refusing it.
RecipeProblem check_fields(const Recipe& r, bool builtin_title_allowed = false) {
    // The checks return at the first problem, so the cook sees one message at a time. They expect
    // a normalised recipe: a title of spaces alone is already empty here.
    if (r.title.empty()) return {RecipeField::title, "Donne un titre à la recette."};
    if (!has_visible_character(r.title)) {
        return {RecipeField::title, "Donne un titre à la recette : celui-ci n'a aucun caractère visible."};
    }
    if (!builtin_title_allowed) {
        if (const auto builtin = builtin_clash(title_key(r.title))) {
            return {RecipeField::title, builtin_clash_message(*builtin)};
        }
    }
    const auto& families = recipe_families();
    // An exact match with one of the families; the filter's "Toutes" is not among them and is
    // refused.
    if (std::find(families.begin(), families.end(), r.category) == families.end()) {
        return {RecipeField::category,
                "Choisis une famille : Cuisine, Pâtisserie, Boulangerie ou Technique."};
    }
    if (!valid_amount(r.base_amount))
        return {RecipeField::base_amount,
                "La quantité de base doit être un nombre positif, par exemple 4 ou 1,5."};
    return {};
}

// Throws the problem, if there is one.
void refuse(const RecipeProblem& problem) {
    if (!problem.ok()) throw OwnRecipeError(problem.message, problem.field);
}

// The checks with the store's titles: the fields first, then a clash with another row.
RecipeProblem check_with_store(RecipeDB& db, const Recipe& r, std::optional<std::int64_t> editing) {
    // A field problem ends the check before the store's titles are read.
    RecipeProblem problem = check_fields(r);
    if (problem.ok()) {
        if (const auto clash = row_clash(db, title_key(r.title), editing))
            problem = {RecipeField::title, clash_message(*clash)};
    }
    return problem;
}

std::string stored_title(RecipeDB& db, std::int64_t id) {
    SQLite::Statement find = db.statement("SELECT title FROM recipes WHERE id=?");
    find.bind(1, id);
    // Also serves as the test that the row still exists, before a caller deletes or replaces it.
    if (!find.executeStep()) throw OwnRecipeError("Cette recette n'existe plus dans la base.");
    return find.getColumn(0).isNull() ? std::string() : sanitize_utf8(find.getColumn(0).getString());
}

std::int64_t insert_row(RecipeDB& db, const Recipe& r) {
    SQLite::Statement insert = db.statement(INSERT_OWN);
    bind_record(insert, r);
    insert.exec();
    return db.last_insert_id();
}

// The parenthesis stays open so that one mark is found in both "(importée)" and "(importée 3)".
constexpr std::string_view IMPORTED = " (importée";

// Number 1 is not written: "Tarte" gives "Tarte (importée)", then "Tarte (importée 2)".
std::string imported_title(const std::string& title, long number) {
    return title + std::string(IMPORTED) + (number == 1 ? ")" : " " + std::to_string(number) + ")");
}

// "Tarte (importée 3)" gives ("Tarte", 3) and "Tarte (importée)" ("Tarte", 1); other titles nothing.
std::optional<std::pair<std::string_view, long>> imported_number(std::string_view title) {
    if (!title.ends_with(')')) return std::nullopt;
    // The last mark counts, so "Tarte (importée) (importée 2)" gives "Tarte (importée)" with 2.
    const std::size_t at = title.rfind(IMPORTED);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = title.substr(at + IMPORTED.size());
    rest.remove_suffix(1);
    if (rest.empty()) return std::pair{title.substr(0, at), 1L};
    // Accepts only what imported_title writes: one space, then a number without a leading zero.
    // "(importée 02)" is an ordinary title.
    if (rest.size() < 2 || rest[0] != ' ' || rest[1] == '0') return std::nullopt;
    rest.remove_prefix(1);
    long number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // Refuses trailing text, a number too large for a long, and anything below 2, since "(importée
    // 1)" is never written.
    if (error != std::errc() || end != rest.data() + rest.size() || number < 2) return std::nullopt;
    return std::pair{title.substr(0, at), number};
}

// Every title the store holds, read once, and for each title the number after the highest
// " (importée N)" that it has: a free title for a clash is found without trying each number.
class TitleBook {
public:
    explicit TitleBook(RecipeDB& db) {
        SQLite::Statement titles = db.statement("SELECT title FROM recipes WHERE title IS NOT NULL");
        while (titles.executeStep()) add(titles.getColumn(0).getString());
    }

    // A built-in title counts as taken even when no row holds it.
    bool free(const std::string& title) const {
        const std::string key = title_key(title);
        return !builtin_clash(key) && !taken_.count(key);
    }

    // `title` itself when it is free, else its first free renamed form; the title given is taken.
    std::string give(const std::string& title) {
        std::string given = title;
        if (!free(given)) {
            long number = 1;
            // Starts after the highest known number. With "Tarte", "Tarte (importée)" and "Tarte
            // (importée 3)" stored, the next number is 4, and a new "Tarte" becomes "Tarte
            // (importée 4)"; the gap at 2 is not filled.
            if (const auto next = next_.find(title_key(title)); next != next_.end()) number = next->second;
            do {
                // The result is still tested, because a stored "TARTE (IMPORTÉE)" has the same key
                // without being recognised by imported_number.
                given = imported_title(title, number++);
            } while (!free(given));
        }
        // Takes the title at once, so that the next recipe of that name in the same import gets
        // another one.
        add(given);
        return given;
    }

private:
    void add(std::string title) {
        if (const auto renamed = imported_number(title)) {
            // A key seen for the first time starts at 0, so the maximum also sets its first value.
            long& next = next_[title_key(renamed->first)];
            next = std::max(next, renamed->second + 1);
        }
        taken_.insert(title_key(title));
    }

    std::unordered_set<std::string> taken_;       // title keys
    std::unordered_map<std::string, long> next_;  // by the key of the title before " (importée N)"
};

}  // namespace

// Compares exactly, unlike builtin_clash: a title that differs from a built-in one by a capital
// clashes with it, yet its row is the cook's to change.
bool is_builtin_title(std::string_view title) {
    static const std::unordered_set<std::string> titles = [] {
        std::unordered_set<std::string> set;
        for (const Recipe& r : RECIPES) set.insert(r.title);
        return set;
    }();
    return titles.count(std::string(title)) > 0;
}

const std::vector<std::string>& recipe_families() {
    // Leaves out the first entry, "Toutes", which is a choice of the filter and not a family.
    static const std::vector<std::string> families(CATEGORIES.begin() + 1, CATEGORIES.end());
    return families;
}

std::optional<double> parse_amount(std::string_view text) {
    std::string s = one_line(text);
    std::replace(s.begin(), s.end(), ',', '.');
    // Counted after the commas have become points, so "1.234,5" holds two and is refused rather
    // than guessed at.
    if (s.empty() || std::count(s.begin(), s.end(), '.') > 1) return std::nullopt;
    // Digits and a point only: this keeps out signs, exponents, "inf" and "nan", and inner spaces
    // as in "1 000".
    if (!std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
        return std::nullopt;
    }
    if (s == ".") return std::nullopt;
    double value = 0;
    // from_chars ignores the system's locale, so the point is the decimal mark everywhere. "1,5"
    // arrives as "1.5" and gives 1.5; "0" gives 0, which valid_amount refuses later.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

Recipe normalized_own_recipe(Recipe r) {
    // Comes first, because the steps below decode these texts and compare titles, and so need
    // repaired UTF-8 in composed form.
    for (std::string* field :
         {&r.title, &r.country, &r.region, &r.category, &r.type, &r.difficulty, &r.time, &r.servings,
          &r.target_unit, &r.keywords, &r.ingredients, &r.steps, &r.tips, &r.shopping}) {
        *field = nfc(sanitize_utf8(*field));
    }
    // Keywords, ingredients, steps, tips and shopping are left out, as one_line would run their
    // lines together.
    for (std::string* field : {&r.title, &r.country, &r.region, &r.category, &r.type, &r.difficulty, &r.time,
                               &r.servings, &r.target_unit}) {
        *field = one_line(*field);
    }
    // Commas and semicolons become line breaks, and text_lines then trims the words and drops the
    // empty ones: "Four; Sucre,,beurre" gives "four, sucre, beurre".
    std::string keywords = lower(r.keywords);
    std::replace(keywords.begin(), keywords.end(), ',', '\n');
    std::replace(keywords.begin(), keywords.end(), ';', '\n');
    // A built-in title keeps the built-in records' form, words separated by spaces.
    r.keywords = joined(text_lines(keywords), is_builtin_title(r.title) ? " " : ", ");
    r.shopping = joined(text_lines(r.shopping), "\n");
    r.ingredients = joined(text_lines(r.ingredients), "\n");
    r.steps = joined(text_lines(r.steps), "\n");
    r.tips = paragraph(r.tips);
    // Must come before _rec, which reads the unit to choose the yield type.
    if (r.target_unit.empty()) r.target_unit = "personnes";

    // The same rules as the built-in records: _rec decides the shopping list and the yield.
    RecArgs args;
    // These are views into r's strings, so r must not change until _rec has returned.
    args.ingredients = r.ingredients;
    args.shopping = r.shopping;
    args.unit = r.target_unit;
    // _rec converts the amount to an integer, which has no meaning for NaN or infinity. r keeps
    // its own amount, so the check still refuses it.
    args.base_amount = std::isfinite(r.base_amount) ? r.base_amount : 0;
    const Recipe built = _rec(args);
    r.shopping = built.shopping;
    r.yield_type = built.yield_type;
    // A huge amount would not fit the piece count; the amount check refuses it anyway.
    r.piece_count = (std::isfinite(r.base_amount) && std::fabs(r.base_amount) < 1e15) ? built.piece_count : 0;
    return r;
}

// Gives the text that _rec makes from normalised ingredients when the shopping list is empty:
// "farine\nbeurre" becomes "farine, beurre".
std::string made_shopping_list(const Recipe& recipe) {
    return joined(text_lines(recipe.ingredients), ", ");
}

bool shopping_is_made(const Recipe& recipe) {
    // The list is tidied before the comparison, so stray spaces do not make it look hand-written.
    return joined(text_lines(recipe.shopping), "\n") == made_shopping_list(recipe);
}

std::vector<std::string> keyword_list(const Recipe& recipe) {
    std::string text = recipe.keywords;
    // Reads back the two forms that normalized_own_recipe writes. Built-in keywords are split at
    // spaces; the cook's only at commas and semicolons, so "pâte feuilletée" stays one keyword.
    if (is_builtin_title(recipe.title)) {
        std::replace(text.begin(), text.end(), ' ', '\n');
    } else {
        std::replace(text.begin(), text.end(), ',', '\n');
        std::replace(text.begin(), text.end(), ';', '\n');
    }
    return text_lines(text);
}

std::string title_key(std::string_view title) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(title.data(), static_cast<int32_t>(title.size())));
    // Case folding goes further than lower case: "ß" becomes "ss", so "STRASSE" and "Straße" share
    // a key. Accents still count, so "Pâte" and "Pate" are two titles.
    s.foldCase();
    std::string folded;
    s.toUTF8String(folded);
    // Folding may decompose ("İ"): the composition comes after it.
    return nfc(one_line(folded));
}

std::optional<std::string> clashing_title(RecipeDB& db, std::string_view title,
                                          std::optional<std::int64_t> editing) {
    // Cleans the title as normalized_own_recipe does, so that the answer holds for the title as it
    // would be stored.
    const std::string key = title_key(nfc(sanitize_utf8(std::string(title))));
    if (auto builtin = builtin_clash(key)) return builtin;
    return row_clash(db, key, editing);
}

RecipeProblem check_own_recipe_fields(RecipeDB& db, const Recipe& recipe,
                                      std::optional<std::int64_t> editing) {
    // Checks the normalised form, the one that would be written, and not the text as typed.
    return check_with_store(db, normalized_own_recipe(recipe), editing);
}

std::string check_own_recipe(RecipeDB& db, const Recipe& recipe, std::optional<std::int64_t> editing) {
    return check_own_recipe_fields(db, recipe, editing).message;
}

std::vector<std::string> filter_countries(RecipeDB& db) {
    // build_countries takes recipes, so each country is wrapped in an otherwise empty one. It also
    // removes the duplicates that DISTINCT misses, when two stored texts become equal once tidied.
    std::vector<Recipe> countries;
    SQLite::Statement rows = db.statement("SELECT DISTINCT country FROM recipes WHERE country IS NOT NULL");
    while (rows.executeStep()) {
        Recipe r;
        r.country = one_line(sanitize_utf8(rows.getColumn(0).getString()));
        countries.push_back(std::move(r));
    }
    for (const Recipe& r : RECIPES) countries.push_back(r);
    return build_countries(countries);
}

std::int64_t insert_own_recipe(RecipeDB& db, const Recipe& recipe, const AlsoWrite& also) {
    Recipe r = normalized_own_recipe(recipe);
    // An id brought by the caller is dropped; the new row gets its own.
    r.id.reset();
    // Done before the transaction, so that a wrong field is refused without opening one.
    refuse(check_fields(r));
    SQLite::Transaction transaction = db.write_transaction();
    refuse(check_with_store(db, r, std::nullopt));
    const std::int64_t id = insert_row(db, r);
    r.id = id;
    // Runs before the commit and with the new id, so if it throws, the recipe is not stored
    // either.
    if (also) also(r);
    transaction.commit();
    return id;
}

void update_own_recipe(RecipeDB& db, const Recipe& recipe) {
    if (!recipe.id) throw OwnRecipeError("Cette recette n'existe plus dans la base.");
    SQLite::Transaction transaction = db.write_transaction();
    const std::optional<Recipe> stored = recipe_by_id(db, *recipe.id);
    if (!stored) throw OwnRecipeError("Cette recette n'existe plus dans la base.");
    // The stored title decides, not the one handed in: a new title does not make a built-in row
    // editable.
    if (is_builtin_title(stored->title)) {
        throw OwnRecipeError(
            guillemets(stored->title) +
            " est une recette du livre : elle ne peut pas être modifiée, mais tu peux la copier "
            "dans tes recettes.");
    }
    Recipe r = normalized_own_recipe(recipe);
    // A list made from the old ingredients, brought back as it was, follows the new ones.
    if (shopping_is_made(*stored) && r.shopping == stored->shopping && r.ingredients != stored->ingredients) {
        // With "farine, beurre" made from the old ingredients and "sel" now added, clearing the
        // list lets _rec make "farine, beurre, sel". A list the cook wrote differs from the made
        // one and is kept.
        Recipe remade = recipe;
        remade.shopping.clear();
        r = normalized_own_recipe(remade);
    }
    refuse(check_with_store(db, r, r.id));
    SQLite::Statement update = db.statement(UPDATE_OWN);
    bind_record(update, r);
    update.bind(18, *r.id);
    update.exec();
    transaction.commit();
}

void delete_own_recipe(RecipeDB& db, std::int64_t id, const AlsoWrite& also) {
    SQLite::Transaction transaction = db.write_transaction();
    // Read before the deletion, for the refusal below and for `also`, which runs once the row is
    // gone.
    const std::string title = stored_title(db, id);
    if (is_builtin_title(title)) {
        throw OwnRecipeError(
            guillemets(title) +
            " est une recette du livre : elle ne peut pas être supprimée, elle reviendrait au "
            "prochain démarrage.");
    }
    SQLite::Statement remove = db.statement("DELETE FROM recipes WHERE id=?");
    remove.bind(1, id);
    remove.exec();
    if (also) {
        // `also` receives only the id and the title; the other fields keep their defaults.
        Recipe deleted;
        deleted.id = id;
        deleted.title = title;
        also(deleted);
    }
    transaction.commit();
}

std::optional<Recipe> recipe_by_id(RecipeDB& db, std::int64_t id) {
    SQLite::Statement select = db.statement(std::string(SELECT_ALL_ROWS) + " WHERE id=?");
    select.bind(1, id);
    if (!select.executeStep()) return std::nullopt;
    return RecipeDB::row_to_dict(select);
}

std::vector<Recipe> own_recipes(RecipeDB& db) {
    SQLite::Statement select = db.statement(std::string(SELECT_ALL_ROWS) + " ORDER BY id");
    std::vector<Recipe> rows;
    while (select.executeStep()) {
        Recipe r = RecipeDB::row_to_dict(select);
        // The title alone tells the cook's rows from the book's.
        if (!is_builtin_title(r.title)) rows.push_back(std::move(r));
    }
    return rows;
}

std::string copy_title(RecipeDB& db, std::string_view title) {
    const std::string base = one_line(title);
    // Tries "Tarte (ma version)", then "Tarte (ma version 2)" and so on until one is free. The
    // title is not reserved: insert_own_recipe checks it again.
    for (int n = 1;; ++n) {
        std::string candidate = base + (n == 1 ? " (ma version)" : " (ma version " + std::to_string(n) + ")");
        if (!clashing_title(db, candidate)) return candidate;
    }
}

ImportOutcome insert_imported_recipes(RecipeDB& db, const std::vector<Recipe>& recipes,
                                      const ImportProgress& progress,
                                      const std::vector<std::optional<std::int64_t>>& replacing,
                                      const AlsoImport& also) {
    ImportOutcome outcome;
    outcome.stored.reserve(recipes.size());
    // One transaction for the whole import: a refused recipe, an exception or a cancellation
    // leaves the store as it was.
    SQLite::Transaction transaction = db.write_transaction();
    // Read once inside the transaction, then kept up to date by give, so the titles are not read
    // again for each recipe.
    TitleBook titles(db);
    SQLite::Statement insert = db.statement(INSERT_OWN);
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        // Asked before the first recipe and then once every IMPORT_PROGRESS_STEP; false cancels
        // the import.
        if (progress && i % IMPORT_PROGRESS_STEP == 0 && !progress(i, recipes.size())) {
            return ImportOutcome{{}, {}, true};  // the transaction rolls back as it goes
        }
        Recipe r = normalized_own_recipe(recipes[i]);
        r.id.reset();
        // A built-in title is allowed here because give renames it below.
        if (const RecipeProblem problem = check_fields(r, true); !problem.ok()) {
            throw OwnRecipeError((has_visible_character(r.title) ? guillemets(r.title)
                                                                 : std::string("Une recette sans titre")) +
                                 " ne peut pas être importée : " + problem.message);
        }
        // `replacing` may be shorter than `recipes`, or empty; a recipe without an entry is
        // inserted as new.
        if (i < replacing.size() && replacing[i]) {
            const std::string old_title = stored_title(db, *replacing[i]);
            if (is_builtin_title(old_title)) {
                throw OwnRecipeError(guillemets(old_title) +
                                     " est une recette du livre : elle ne peut pas être remplacée.");
            }
            // The replaced row keeps its title and the imported one is dropped, so no clash can
            // arise and TitleBook needs no change.
            r.title = old_title;
            SQLite::Statement update = db.statement(UPDATE_OWN);
            bind_record(update, r);
            update.bind(18, *replacing[i]);
            update.exec();
            r.id = *replacing[i];
            if (also) also(i, r);
            outcome.stored.push_back(std::move(r));
            continue;
        }
        const std::string original = r.title;
        r.title = titles.give(original);
        if (r.title != original) {
            outcome.renamed.emplace_back(original, r.title);
            // Renamed, a built-in title's record becomes the cook's: its keywords take their form.
            if (is_builtin_title(original)) {
                // The keywords were normalised under the built-in title, so they are parted by
                // spaces. The copy takes that title back to make keyword_list split them there:
                // "four sucre" becomes "four, sucre".
                Recipe words = r;
                words.title = original;
                r.keywords = joined(keyword_list(words), ", ");
            }
        }
        // SQLite refuses new bindings on a statement that has run until it is reset.
        insert.reset();
        bind_record(insert, r);
        insert.exec();
        r.id = db.last_insert_id();
        if (also) also(i, r);
        outcome.stored.push_back(std::move(r));
    }
    // The last report comes before the commit, so a cancellation at the full count still undoes
    // everything.
    if (progress && !progress(recipes.size(), recipes.size())) return ImportOutcome{{}, {}, true};
    transaction.commit();
    return outcome;
}

std::string import_report_text(const ImportOutcome& outcome, const std::vector<std::string>& skipped) {
    // A single recipe is named; any other number, zero included, is only counted.
    std::string text = outcome.stored.size() == 1
                           ? "1 recette importée : " + guillemets(outcome.stored.front().title) + "."
                           : std::to_string(outcome.stored.size()) + " recettes importées.";
    const std::size_t named = std::min(outcome.renamed.size(), REPORT_NAMED_MAX);
    for (std::size_t i = 0; i < named; ++i) {
        const auto& [original, given] = outcome.renamed[i];
        text += "\n" + guillemets(original) + " existait déjà : elle s'appelle " + guillemets(given) + ".";
    }
    // named never exceeds the list's size, so the subtraction cannot wrap. If the limit were 10,
    // twelve renamed recipes would give ten lines and "… et 2 autres recettes".
    if (const std::size_t others = outcome.renamed.size() - named; others > 0) {
        text += "\n… et " + std::to_string(others) +
                (others == 1 ? " autre recette dont le titre existait déjà, renommée de même."
                             : " autres recettes dont le titre existait déjà, renommées de même.");
    }
    if (!skipped.empty()) {
        text += skipped.size() == 1 ? std::string("\n\n1 recette du fichier n'a pas été importée :")
                                    : "\n\n" + std::to_string(skipped.size()) +
                                          " recettes du fichier n'ont pas été importées :";
        const std::size_t shown = std::min(skipped.size(), REPORT_NAMED_MAX);
        for (std::size_t i = 0; i < shown; ++i) text += "\n" + skipped[i];
        if (const std::size_t others = skipped.size() - shown; others > 0) {
            text += "\n… et " + std::to_string(others) + (others == 1 ? " autre." : " autres.");
        }
    }
    return text;
}

bool has_visible_character(std::string_view text) {
    for (const char32_t c : decode_utf8(text)) {
        const auto code = static_cast<UChar32>(c);
        // Zero-width spaces and other ignorable characters are not white space, so one_line keeps
        // them; without this test a title made only of them would pass and show as blank.
        if (is_space(c) || u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
        const auto type = static_cast<UCharCategory>(u_charType(code));
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) continue;
        return true;
    }
    return false;
}

}  // namespace cuivrelle
