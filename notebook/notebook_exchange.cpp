/*
 * Carries notebooks out to JSON-LD and back. Export parses the text that recipes_to_json_ld gives
 * and sets one more property on the recipe objects that have a notebook. Import walks the parsed
 * document for objects with both a name and a notebook, then pairs them with the recipes read by
 * tidied title. The notebooks are written either in the callback of write_import or afterwards by
 * attach_imported_notebooks; both match recipe and notebook by position, so the lists must keep
 * the same order.
 */
#include "notebook/notebook_exchange.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>

#include "exchange/schema_recipe.h"

namespace cuivrelle {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr const char* KEY = "cuivrelle:notebook";
constexpr const char* FULL_KEY = "https://orvaleine.fr/cuivrelle/ns#notebook";

ordered_json notebook_object(const Notebook& notebook) {
    ordered_json o;
    if (notebook.favourite) o["favourite"] = true;
    if (notebook.rating > 0) o["rating"] = notebook.rating;
    if (!notebook.notes.empty()) o["notes"] = notebook.notes;
    if (!notebook.journal.empty()) {
        ordered_json cooked = ordered_json::array();
        for (const CookedDay& d : notebook.journal) {
            ordered_json day;
            day["date"] = iso_day(d.day);
            if (!d.note.empty()) day["note"] = d.note;
            cooked.push_back(std::move(day));
        }
        o["cooked"] = std::move(cooked);
    }
    return o;
}

// Starts from an empty notebook and takes a member when its type fits, so one bad member costs
// itself and not the others.
Notebook read_notebook(const ordered_json& o) {
    Notebook notebook;
    if (!o.is_object()) return notebook;
    if (const auto v = o.find("favourite"); v != o.end() && v->is_boolean())
        notebook.favourite = v->get<bool>();
    if (const auto v = o.find("rating"); v != o.end() && v->is_number_integer()) {
        // Read as 64 bits and tested before narrowing to int: 4 is kept, while 7 or a huge number
        // leaves the rating at 0. A 4.0 is no integer to the parser and is passed over too.
        const auto rating = v->get<std::int64_t>();
        if (rating >= 1 && rating <= MAX_RATING) notebook.rating = static_cast<int>(rating);
    }
    if (const auto v = o.find("notes"); v != o.end() && v->is_string())
        notebook.notes = v->get<std::string>();
    if (const auto v = o.find("cooked"); v != o.end() && v->is_array()) {
        for (const ordered_json& e : *v) {
            if (!e.is_object()) continue;
            const auto date = e.find("date");
            if (date == e.end() || !date->is_string()) continue;
            const std::optional<Day> day = parse_iso_day(date->get<std::string>());
            if (!day) continue;
            CookedDay cooked;
            cooked.day = *day;
            if (const auto note = e.find("note"); note != e.end() && note->is_string())
                cooked.note = note->get<std::string>();
            notebook.journal.push_back(std::move(cooked));
        }
        // Newest first, as replace_within expects when it inserts from the back; days that are
        // equal keep the file's order.
        std::stable_sort(notebook.journal.begin(), notebook.journal.end(),
                         [](const CookedDay& a, const CookedDay& b) { return a.day > b.day; });
    }
    return notebook;
}

// Every object of the document that holds a notebook beside a name, in document order.
void collect(const ordered_json& v, std::vector<FileNotebook>& out, int depth) {
    // Bounds the recursion on deeply nested input; arrays and objects each use up one level.
    if (depth > 64) return;
    if (v.is_array()) {
        for (const ordered_json& e : v) collect(e, out, depth + 1);
        return;
    }
    if (!v.is_object()) return;
    const auto name = v.find("name");
    auto notebook = v.find(KEY);
    if (notebook == v.end()) notebook = v.find(FULL_KEY);
    if (name != v.end() && name->is_string() && notebook != v.end()) {
        Notebook read = read_notebook(*notebook);
        if (!read.empty()) out.push_back({name->get<std::string>(), std::move(read)});
    }
    // The walk goes on below an object whose notebook was taken, but not into the notebook itself,
    // where a stray name could be mistaken for a recipe's.
    for (const auto& [key, value] : v.items()) {
        if (key != KEY && key != FULL_KEY && (value.is_object() || value.is_array()))
            collect(value, out, depth + 1);
    }
}

}  // namespace

std::string recipes_with_notebooks_json_ld(const std::vector<Recipe>& recipes, NotebookStore& notebooks) {
    const std::string plain = recipes_to_json_ld(recipes);
    std::vector<Notebook> found;
    bool any = false;
    for (const Recipe& r : recipes) {
        // One entry for each recipe, empty when it has no key, so that found[k] belongs to
        // recipes[k] below.
        found.push_back(r.id ? notebooks.read(*r.id) : Notebook{});
        any = any || !found.back().empty();
    }
    if (!any) return plain;
    ordered_json document = ordered_json::parse(plain);
    const auto add = [&](ordered_json& object, const Notebook& notebook) {
        if (!notebook.empty()) object[KEY] = notebook_object(notebook);
    };
    // A lone recipe is the document's top object; several are expected under @graph in the order
    // of `recipes`.
    if (recipes.size() == 1) {
        add(document, found.front());
    } else {
        ordered_json& graph = document["@graph"];
        for (std::size_t k = 0; k < found.size() && k < graph.size(); ++k) add(graph[k], found[k]);
    }
    // Bytes that are not valid UTF-8 come out as the replacement character; the default handler
    // would throw and lose the export.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

std::vector<FileNotebook> notebooks_in_json_ld(std::string_view json) {
    std::vector<FileNotebook> out;
    // Both keys contain this word, so a text without it is let go before the cost of parsing.
    if (json.find("notebook") == std::string_view::npos) return out;
    const ordered_json document = ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded()) return out;
    collect(document, out, 0);
    return out;
}

std::vector<FileNotebook> notebooks_in_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // One byte more than the limit, so a file that is too large shows itself by filling the
    // buffer, while one of exactly MAX_IMPORT_BYTES still passes.
    std::string bytes(MAX_IMPORT_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > MAX_IMPORT_BYTES) return {};
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] == '<') return {};
    return notebooks_in_json_ld(text);
}

std::vector<const Notebook*> notebooks_by_recipe(const std::vector<FileNotebook>& found,
                                                 const std::vector<Recipe>& read) {
    // The pointers lead into `found`, which must stay alive and unchanged as long as they are
    // used.
    std::vector<const Notebook*> out(read.size(), nullptr);
    if (found.empty()) return out;
    // The file's names tidied as the reader tidies a title, so that they meet the recipes it gave.
    std::map<std::string, std::deque<const Notebook*>> by_name;
    for (const FileNotebook& f : found) {
        Recipe named;
        named.title = f.name;
        by_name[normalized_own_recipe(std::move(named)).title].push_back(&f.notebook);
    }
    for (std::size_t k = 0; k < read.size(); ++k) {
        const auto queue = by_name.find(read[k].title);
        // With two notebooks named alike, the first recipe of that title takes the first, the
        // second takes the second, and a third gets none.
        if (queue == by_name.end() || queue->second.empty()) continue;
        out[k] = queue->second.front();
        queue->second.pop_front();
    }
    return out;
}

ImportOutcome write_import_with_notebooks(RecipeDB& store, const ImportPlan& plan,
                                          const std::vector<FileNotebook>& found,
                                          const ImportProgress& progress, std::size_t* attached) {
    // Copied in plan order, so that the index write_import hands to the callback also finds the
    // notebook in `given`.
    std::vector<Recipe> read;
    read.reserve(plan.recipes.size());
    for (const ImportedRecipe& r : plan.recipes) read.push_back(r.recipe);
    const std::vector<const Notebook*> given = notebooks_by_recipe(found, read);
    NotebookStore notebooks(store);
    std::size_t count = 0;
    ImportOutcome outcome =
        write_import(store, plan, progress, [&](std::size_t index, const Recipe& written) {
            if (index >= given.size() || given[index] == nullptr) return;
            notebooks.replace_within(written, *given[index]);
            ++count;
        });
    // A cancelled import reports none, even if the callback had already counted some.
    if (attached) *attached = outcome.cancelled ? 0 : count;
    return outcome;
}

std::size_t attach_imported_notebooks(NotebookStore& notebooks, const std::vector<FileNotebook>& found,
                                      const std::vector<Recipe>& read, const ImportOutcome& outcome) {
    if (found.empty() || outcome.cancelled) return 0;
    const std::vector<const Notebook*> by_recipe = notebooks_by_recipe(found, read);
    std::vector<std::pair<Recipe, Notebook>> given;
    // stored[k] is taken as the row of read[k]; the shorter list ends the pairing.
    for (std::size_t k = 0; k < by_recipe.size() && k < outcome.stored.size(); ++k) {
        if (by_recipe[k]) given.emplace_back(outcome.stored[k], *by_recipe[k]);
    }
    if (!given.empty()) notebooks.replace_all(given);
    return given.size();
}

}  // namespace cuivrelle
