/*
 * Turns a file, an archive or a folder into a batch of recipes with their pictures. read_import
 * checks the path and the size and hands the bytes to read_import_bytes, which starts read_one; a
 * folder goes straight to read_entries. read_one tells the kind mostly by the content, and for an
 * archive calls read_entries, which calls read_one again for the entries it does not pass over.
 * Whatever the format, recipes end in add, which fills the one Reader passed through all calls.
 * Pictures are found through the Lookup given along with each file, and finish, called last,
 * refuses an empty result.
 */
#include "exchange/import_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "exchange/archive_read.h"
#include "exchange/foreign_formats.h"
#include "exchange/html_json_ld.h"
#include "exchange/html_microdata.h"
#include "photos/photo_install.h"
#include "recipes/search_fold.h"

namespace cuivrelle {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string in_guillemets(std::string_view s) {
    return "« " + std::string(s) + " »";
}

// The files beside the one being read: on the disk, or in the same archive or folder.
using Lookup = std::function<std::optional<std::string>(const std::string& path)>;

// The state of one import, passed by reference through nested archives: all of them add to the
// same batch and are given the same budget.
struct Reader {
    ImportBatch batch;
    UnpackBudget budget;
    ReadProgress progress;

    void tick() {
        if (progress && !progress()) throw ReadCancelled();
    }
};

// The closing slash is kept and a bare name gives an empty text, so a file name can be appended in
// both cases: "a/b.html" gives "a/".
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string file_name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stem_of(const std::string& path) {
    const std::string name = file_name_of(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string lower_extension(const std::string& path) {
    const std::string name = file_name_of(path);
    const auto dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext;
}

std::string percent_decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits are checked first, so std::stoi cannot throw; a stray percent sign, as in
        // "100%", is copied as it is. "%C3%A9" becomes the two bytes of é.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The address of a recipe's image: a text, the first of a list, an ImageObject's url.
std::string image_address(const json& v, int depth = 0) {
    // Lists and objects may nest, and this limit ends the search in a value built too deep. The
    // first address that is not empty wins, in list order, or in the order url, contentUrl, @id.
    if (depth > 4) return {};
    if (v.is_string()) return v.get<std::string>();
    if (v.is_array()) {
        for (const json& e : v) {
            if (std::string a = image_address(e, depth + 1); !a.empty()) return a;
        }
    }
    if (v.is_object()) {
        for (const char* key : {"url", "contentUrl", "@id"}) {
            if (const auto it = v.find(key); it != v.end()) {
                if (std::string a = image_address(*it, depth + 1); !a.empty()) return a;
            }
        }
    }
    return {};
}

// The kind of a picture that an import brings: those the photo folder shows, and WebP, which the
// web programs export and which is turned into PNG before it is written (see ImportedRecipe).
std::optional<std::string> import_picture_extension(std::string_view bytes) {
    if (const auto ext = sniff_picture_extension(bytes.substr(0, 16))) return ext;
    // RIFF also begins other kinds of files, so bytes 8 to 11 must say WEBP; bytes 4 to 7, the
    // length, are not looked at.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return ".webp";
    return std::nullopt;
}

// The picture at one of the candidate paths, with its extension; nothing when none is a picture.
std::optional<std::pair<std::string, std::string>> picture(const Lookup& lookup,
                                                           const std::vector<std::string>& candidates) {
    // The order of the candidates is the order of preference. A file that is missing, too large or
    // no picture does not end the search; the next path is tried.
    for (const std::string& path : candidates) {
        if (path.empty() || !entry_path_is_safe(path)) continue;
        std::optional<std::string> bytes = lookup(path);
        if (!bytes || bytes->size() > MAX_IMPORT_PHOTO_BYTES) continue;
        if (const auto ext = import_picture_extension(*bytes)) return std::make_pair(std::move(*bytes), *ext);
    }
    return std::nullopt;
}

// Where a page or a JSON file's image may lie beside it: a saved page keeps its pictures in
// "<page>_files/", a file exported here beside itself.
std::vector<std::string> image_candidates(const std::string& file, const std::string& address) {
    if (address.empty() || address.starts_with("data:")) return {};
    // The query is cut before decoding, so a "%3F" that belongs to the name is not taken for its
    // start. For the file "web/tarte.html" and the image "img/a%20b.jpg?w=300" the candidates are
    // "web/tarte_files/a b.jpg", "web/a b.jpg" and "web/img/a b.jpg".
    std::string path = address.substr(0, address.find_first_of("?#"));
    path = percent_decoded(path);
    const std::string base = file_name_of(path);
    const std::string dir = folder_of(file);
    std::vector<std::string> out = {dir + stem_of(file) + "_files/" + base, dir + base};
    if (path.find("://") == std::string::npos) out.push_back(dir + path);
    return out;
}

// Recipe objects in the order the JSON-LD reader finds them.
void collect_recipe_objects(const json& v, std::vector<const json*>& out, int depth) {
    if (depth > 64) return;
    if (v.is_array()) {
        for (const json& e : v) collect_recipe_objects(e, out, depth + 1);
    } else if (v.is_object()) {
        const auto type = v.find("@type");
        const auto is_recipe = [](const json& t) {
            if (!t.is_string()) return false;
            const std::string s = t.get<std::string>();
            return s == "Recipe" || s.ends_with("schema.org/Recipe") || s == "schema:Recipe";
        };
        if (type != v.end() &&
            (is_recipe(*type) || (type->is_array() && std::any_of(type->begin(), type->end(), is_recipe)))) {
            // The pointer leads into the document, which must outlive the list and stay unchanged.
            // The inside of a recipe is not searched, so a recipe nested in another is not listed.
            out.push_back(&v);
            return;
        }
        for (const char* key : {"@graph", "mainEntity"}) {
            if (const auto it = v.find(key); it != v.end()) collect_recipe_objects(*it, out, depth + 1);
        }
    }
}

// A recipe may name several cuisines: "Italienne / Française" is cut at " / " and becomes "Italie
// / France". At the last part end is the text's size, so start passes it and the loop ends.
void add_country(Recipe& r) {
    if (r.country.empty()) return;
    std::string out;
    std::size_t start = 0;
    while (start <= r.country.size()) {
        std::size_t end = r.country.find(" / ", start);
        if (end == std::string::npos) end = r.country.size();
        out += (out.empty() ? "" : " / ") + country_of_cuisine(r.country.substr(start, end - start));
        start = end + 3;
    }
    r.country = out;
}

// The common end of all formats: the country is settled, and the photo's bytes and extension go in
// together or both stay empty.
void add(Reader& reader, Recipe recipe, const std::string& source,
         std::optional<std::pair<std::string, std::string>> photo) {
    add_country(recipe);
    ImportedRecipe item{std::move(recipe), source, {}, {}};
    if (photo) {
        item.photo = std::move(photo->first);
        item.photo_extension = std::move(photo->second);
    }
    reader.batch.recipes.push_back(std::move(item));
}

// An error of one file inside an archive or folder names it.
// The JSON reader says at which byte a text stops being JSON; the cook reads lines.
std::string with_line(std::string message, std::string_view text) {
    // Relies on this exact wording in the reader's message; a message without it comes back
    // unchanged. With two line feeds among the first 12 bytes, "erreur à l'octet 12" becomes
    // "erreur ligne 3, à l'octet 12".
    const std::string mark = "erreur à l'octet ";
    const std::size_t at = message.find(mark);
    if (at == std::string::npos) return message;
    std::size_t end = at + mark.size();
    std::size_t byte = 0;
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
        byte = byte * 10 + static_cast<std::size_t>(message[end++] - '0');
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                     text.begin(), text.begin() + std::min(byte, text.size()), '\n'));
    return message.replace(at, mark.size(), "erreur ligne " + std::to_string(line) + ", à l'octet ");
}

// The text must be the bytes that the reader parsed, without the byte order mark, or the line
// would be counted up to the wrong place.
[[noreturn]] void rethrow_named(const ExchangeError& e, const std::string& source, bool inside,
                                std::string_view text) {
    const std::string message = with_line(e.what(), text);
    if (!inside) throw ExchangeError(message);
    throw ExchangeError(in_guillemets(source) + " : " + message);
}

void read_foreign(Reader& reader, const ForeignRecipe& f, const std::string& source, const Lookup& lookup,
                  std::vector<std::string> photo_candidates) {
    // The foreign recipe is written out as JSON text and read back as JSON-LD, so it goes through
    // the same reader as a JSON-LD file.
    RecipeFileContent content = read_json_ld_recipes(f.object.dump(), reader.progress);
    reader.batch.skipped.insert(reader.batch.skipped.end(), content.skipped.begin(), content.skipped.end());
    for (Recipe& r : content.recipes) {
        std::optional<std::pair<std::string, std::string>> photo;
        // The photo carried by the recipe comes first. If it is too large or no known picture, the
        // files beside the recipe are tried, those that its image names ahead of the ones the
        // caller gave.
        if (!f.photo.empty() && f.photo.size() <= MAX_IMPORT_PHOTO_BYTES) {
            if (const auto ext = import_picture_extension(f.photo)) photo = std::make_pair(f.photo, *ext);
        }
        if (!photo && !f.image.empty()) {
            const auto more = image_candidates(source, f.image);
            photo_candidates.insert(photo_candidates.begin(), more.begin(), more.end());
        }
        if (!photo) photo = picture(lookup, photo_candidates);
        add(reader, std::move(r), source, std::move(photo));
    }
}

// The JSON-LD recipes of a text (a file or a page's blocks), each with the image it names.
void read_schema_recipes(Reader& reader, const RecipeFileContent& content, const std::vector<json>& documents,
                         const std::string& source, const Lookup& lookup, std::vector<std::string> extra) {
    std::vector<const json*> objects;
    for (const json& d : documents) collect_recipe_objects(d, objects, 0);
    // Paired by order when both readings agree, else by name.
    const bool by_order = objects.size() == content.recipes.size();
    for (std::size_t i = 0; i < content.recipes.size(); ++i) {
        Recipe r = content.recipes[i];
        const json* object = by_order ? objects[i] : nullptr;
        if (object == nullptr) {
            for (const json* o : objects) {
                const auto name = o->find("name");
                if (name != o->end() && name->is_string() &&
                    norm(name->get<std::string>()) == norm(r.title)) {
                    object = o;
                    break;
                }
            }
        }
        std::vector<std::string> candidates;
        if (object != nullptr) {
            if (const auto image = object->find("image"); image != object->end())
                candidates = image_candidates(source, image_address(*image));
        }
        candidates.insert(candidates.end(), extra.begin(), extra.end());
        add(reader, std::move(r), source, picture(lookup, candidates));
    }
    reader.batch.skipped.insert(reader.batch.skipped.end(), content.skipped.begin(), content.skipped.end());
}

// The last argument turns exceptions off: text that is no JSON gives a discarded value, which is
// neither an object nor an array and is told by is_discarded.
json parse_quietly(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, false);
}

// The mark would hide the first character, by which read_one tells JSON and web pages. The result
// is a view into the same bytes, not a copy.
std::string_view without_bom(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

void read_entries(Reader& reader, std::vector<ArchiveEntry> entries, const std::string& prefix);

// One file: returns false when it is of no kind the import reads.
bool read_one(Reader& reader, std::string_view raw, const std::string& source, const Lookup& lookup,
              bool inside) {
    // False comes back just for a file inside an archive or folder; a file opened by itself gives
    // true or throws.
    reader.tick();
    // Packed files are recognised by their content and dealt with before the try below, so an
    // error in an inner entry is named once, by its own read_one, and not again by each archive
    // around it.
    if (looks_like_zip(raw)) {
        std::vector<ArchiveEntry> entries = read_zip(raw, file_name_of(source), reader.budget);
        // The entries of a nested archive carry its path: "b.json" in "menus.zip", itself inside
        // another archive, is "menus.zip/b.json". The outermost archive adds no prefix.
        read_entries(reader, std::move(entries), inside ? source + "/" : std::string());
        return true;
    }
    if (looks_like_gzip(raw)) {
        const std::string unpacked = gunzip(raw, file_name_of(source), reader.budget);
        return read_one(reader, unpacked, source, lookup, inside);
    }
    const std::string_view bytes = without_bom(raw);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        if (inside) return false;
        throw ExchangeError("Ce fichier est vide.");
    }
    const std::string ext = lower_extension(source);
    try {
        if (bytes[first] == '{' || bytes[first] == '[') {
            const json document = parse_quietly(bytes);
            std::vector<const json*> foreign;
            if (document.is_object()) foreign.push_back(&document);
            if (document.is_array()) {
                for (const json& e : document) foreign.push_back(&e);
            }
            // all_of is true for an empty list, so the test for emptiness keeps "[]" and text that
            // did not parse from passing as an export. One object of another kind sends the whole
            // list on to the JSON-LD reader.
            const bool paprika =
                !foreign.empty() && std::all_of(foreign.begin(), foreign.end(),
                                                [](const json* o) { return is_paprika_object(*o); });
            const bool mealie =
                !foreign.empty() && std::all_of(foreign.begin(), foreign.end(),
                                                [](const json* o) { return is_mealie_object(*o); });
            if (paprika || mealie) {
                const std::string dir = folder_of(source);
                for (const json* o : foreign) {
                    ForeignRecipe f = paprika ? paprika_recipe(*o, source) : mealie_recipe(*o, source);
                    std::vector<std::string> candidates;
                    if (mealie) {
                        for (const char* name : {"original.jpg", "original.jpeg", "original.png",
                                                 "original.webp", "min-original.jpg", "min-original.png"})
                            candidates.push_back(dir + "images/" + name);
                    }
                    if (const auto image = o->find("image"); image != o->end() && image->is_string()) {
                        f.image = image->get<std::string>();
                    }
                    read_foreign(reader, f, source, lookup, candidates);
                }
                return true;
            }
            if (inside && !document.is_discarded()) {
                // Archives hold other JSON files too (a program's settings, its table of contents).
                std::vector<const json*> objects;
                // A file without a recipe is passed over silently, but text that starts like JSON
                // and does not parse goes on to the reader. For a file opened by itself this test
                // is skipped.
                collect_recipe_objects(document, objects, 0);
                if (objects.empty()) return false;
            }
            // The reader gets the text itself, not the parsed document, so that the byte in its
            // error can be turned into a line by with_line.
            const RecipeFileContent content = read_json_ld_recipes(bytes, reader.progress);
            std::vector<std::string> extra;
            // A Nextcloud Cookbook folder: recipe.json beside full.jpg.
            if (file_name_of(source) == "recipe.json")
                extra = {folder_of(source) + "full.jpg", folder_of(source) + "full.png"};
            std::vector<json> documents;
            if (!document.is_discarded()) documents.push_back(document);
            read_schema_recipes(reader, content, documents, source, lookup, extra);
            return true;
        }
        if (bytes[first] == '<') {
            std::vector<json> documents;
            for (const std::string& block : json_ld_blocks(bytes)) {
                json d = parse_quietly(block);
                if (!d.is_discarded()) documents.push_back(std::move(d));
            }
            try {
                // If this throws, nothing of the page is in the batch yet, so the microdata
                // reading starts with the batch as it was.
                const RecipeFileContent content = read_html_recipes(bytes, reader.progress);
                read_schema_recipes(reader, content, documents, source, lookup, {});
                return true;
            } catch (const ExchangeError&) {
                // No JSON-LD recipe: the page may give its recipe in microdata.
            }
            const std::vector<json> items = microdata_recipes(bytes);
            if (items.empty()) {
                if (inside) return false;  // a page of the archive that is no recipe (an index, a note)
                throw ExchangeError(
                    "Cette page ne contient aucune recette lisible (ni bloc JSON-LD « Recipe », ni "
                    "microdonnées schema.org « Recipe »).");
            }
            for (const json& item : items) {
                ForeignRecipe f{item, {}, {}};
                if (const auto image = item.find("image"); image != item.end())
                    f.image = image_address(*image);
                read_foreign(reader, f, source, lookup, {});
            }
            return true;
        }
        // Asked before the extension, so a ".cook" file that looks like MealMaster is read as
        // MealMaster.
        if (looks_like_mealmaster(bytes)) {
            for (const ForeignRecipe& f : mealmaster_recipes(bytes, inside ? source : std::string()))
                read_foreign(reader, f, source, lookup, {});
            return true;
        }
        if (ext == ".cook" || looks_like_cooklang(bytes)) {
            const ForeignRecipe f = cooklang_recipe(bytes, inside ? source : std::string(), stem_of(source));
            const std::string base = folder_of(source) + stem_of(source);
            read_foreign(reader, f, source, lookup, {base + ".jpg", base + ".jpeg", base + ".png"});
            return true;
        }
    } catch (const ExchangeError& e) {
        rethrow_named(e, source, inside, bytes);
    }
    if (inside) return false;
    // A file named .json that is none of them: the JSON reader says where it stops being JSON.
    if (ext == ".json") read_json_ld_recipes(bytes, reader.progress);
    throw ExchangeError(
        "Ce fichier n'est d'aucun format de recettes connu (JSON-LD, page web, Paprika, MealMaster, "
        "Cooklang, "
        "export Nextcloud Cookbook ou Mealie, archive zip).");
}

// macOS adds a __MACOSX folder and files beginning with "._" to its archives, which hold metadata
// under the names of the real files: "._tarte.json" is no JSON. Other hidden files are passed over
// with them.
bool passed_over(const std::string& path) {
    const std::string name = file_name_of(path);
    return path.starts_with("__MACOSX/") || path.find("/__MACOSX/") != std::string::npos ||
           name.starts_with(".");
}

void read_entries(Reader& reader, std::vector<ArchiveEntry> entries, const std::string& prefix) {
    // The archive's files by path, for the pictures that its recipes name.
    std::map<std::string, const std::string*> files;
    // The map points into entries, which this function owns and must not change while the lookup
    // is in use. Of two entries with the same path, the map keeps the last.
    for (const ArchiveEntry& e : entries) files[e.path] = &e.bytes;
    const Lookup lookup = [&](const std::string& path) -> std::optional<std::string> {
        // Candidate paths carry the prefix and the map's keys do not: with the prefix
        // "menus.zip/", "menus.zip/images/a.jpg" is looked up as "images/a.jpg". std::min keeps
        // substr from throwing on a path shorter than the prefix. Each archive sees only its own
        // files.
        const std::string inner = path.substr(std::min(prefix.size(), path.size()));
        const auto it = files.find(path.starts_with(prefix) ? inner : path);
        if (it == files.end()) return std::nullopt;
        return *it->second;
    };
    for (const ArchiveEntry& e : entries) {
        if (passed_over(e.path)) continue;
        // Pictures are read with the recipes that name them.
        if (import_picture_extension(e.bytes)) continue;
        // A false result is ignored, as stray files are normal here, but an ExchangeError from one
        // entry ends the whole import.
        read_one(reader, e.bytes, prefix + e.path, lookup, true);
    }
}

// A picture is optional, so a missing, unreadable or too large file gives nothing instead of an
// error. The size is checked before memory is taken for it, and the bytes are cut to what was
// really read in case the file shrank meanwhile.
std::optional<std::string> read_small_file(const fs::path& path, std::uintmax_t limit) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

Lookup disk_lookup(const fs::path& folder) {
    return [folder](const std::string& path) -> std::optional<std::string> {
        // Without this test, an empty folder would make the path relative to the working
        // directory.
        if (folder.empty()) return std::nullopt;
        return read_small_file(folder / fs::path(path), MAX_IMPORT_PHOTO_BYTES);
    };
}

// Entries of no known kind are passed over without a word, so this is where an import that found
// nothing is reported, with the first skipped reason if there is one. When at least one recipe was
// read, the skipped list stays in the batch for the caller.
void finish(const Reader& reader) {
    if (!reader.batch.recipes.empty()) return;
    if (!reader.batch.skipped.empty()) {
        throw ExchangeError("Aucune recette n'a pu être lue : " + reader.batch.skipped.front());
    }
    throw ExchangeError(
        "Ce dossier ou cette archive ne contient aucune recette d'un format connu (JSON-LD, page web, "
        "Paprika, MealMaster, Cooklang, export Nextcloud Cookbook ou Mealie).");
}

}  // namespace

std::string country_of_cuisine(std::string_view cuisine) {
    // The keys are compared with what norm returns, so a new one has to be in the same form as
    // these: lower case, without accents.
    static const std::pair<const char*, const char*> NATIONALITIES[] = {
        {"francaise", "France"},
        {"francais", "France"},
        {"italienne", "Italie"},
        {"italien", "Italie"},
        {"marocaine", "Maroc"},
        {"marocain", "Maroc"},
        {"espagnole", "Espagne"},
        {"espagnol", "Espagne"},
        {"portugaise", "Portugal"},
        {"portugais", "Portugal"},
        {"allemande", "Allemagne"},
        {"allemand", "Allemagne"},
        {"belge", "Belgique"},
        {"suisse", "Suisse"},
        {"grecque", "Grèce"},
        {"grec", "Grèce"},
        {"libanaise", "Liban"},
        {"libanais", "Liban"},
        {"algerienne", "Algérie"},
        {"algerien", "Algérie"},
        {"tunisienne", "Tunisie"},
        {"tunisien", "Tunisie"},
        {"turque", "Turquie"},
        {"turc", "Turquie"},
        {"indienne", "Inde"},
        {"indien", "Inde"},
        {"chinoise", "Chine"},
        {"chinois", "Chine"},
        {"japonaise", "Japon"},
        {"japonais", "Japon"},
        {"thailandaise", "Thaïlande"},
        {"thailandais", "Thaïlande"},
        {"vietnamienne", "Viêt Nam"},
        {"vietnamien", "Viêt Nam"},
        {"mexicaine", "Mexique"},
        {"mexicain", "Mexique"},
        {"americaine", "États-Unis"},
        {"americain", "États-Unis"},
        {"anglaise", "Royaume-Uni"},
        {"anglais", "Royaume-Uni"},
        {"britannique", "Royaume-Uni"},
        {"irlandaise", "Irlande"},
        {"russe", "Russie"},
        {"polonaise", "Pologne"},
        {"hongroise", "Hongrie"},
        {"autrichienne", "Autriche"},
        {"suedoise", "Suède"},
        {"danoise", "Danemark"},
        {"bresilienne", "Brésil"},
        {"bresilien", "Brésil"},
        {"peruvienne", "Pérou"},
        {"senegalaise", "Sénégal"},
        {"coreenne", "Corée du Sud"},
        {"hollandaise", "Pays-Bas"},
        {"neerlandaise", "Pays-Bas"},
        {"creole", "France"},
    };
    std::string folded = norm(cuisine);
    // Both leads are needed, as each is tested at the start only: "la cuisine italienne" does not
    // begin with "cuisine ".
    for (const char* lead : {"cuisine ", "la cuisine "}) {
        if (folded.rfind(lead, 0) == 0) folded = folded.substr(std::char_traits<char>::length(lead));
    }
    // The plural is tried first and falls through when it finds nothing: "italiens" is cut to
    // "italien" and gives Italie, while "francais" is cut to "francai", matches nothing and is
    // found whole in the loop below.
    if (folded.ends_with("s") && folded.size() > 3) {
        // "Françaises", "Italiens"
        for (const auto& [nationality, country] : NATIONALITIES) {
            if (folded.substr(0, folded.size() - 1) == nationality) return country;
        }
    }
    for (const auto& [nationality, country] : NATIONALITIES) {
        if (folded == nationality) return country;
    }
    return std::string(cuisine);
}

ImportBatch read_import_bytes(std::string_view bytes, const std::string& name, const fs::path& folder,
                              const ReadProgress& progress) {
    Reader reader;
    reader.progress = progress;
    read_one(reader, bytes, name, disk_lookup(folder), false);
    finish(reader);
    // A member of a local object is not moved by a plain return; without std::move the batch and
    // its photos would be copied.
    return std::move(reader.batch);
}

ImportBatch read_import(const fs::path& path, const ReadProgress& progress) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) throw ExchangeError("Ce fichier est introuvable.");
    if (fs::is_directory(status)) {
        Reader reader;
        reader.progress = progress;
        // A folder is read like an unpacked archive: files of no known kind are passed over, and
        // recipes find their pictures among the entries.
        read_entries(reader, read_folder(path, reader.budget), std::string());
        finish(reader);
        return std::move(reader.batch);
    }
    if (!fs::is_regular_file(status)) throw ExchangeError("Ce chemin n'est pas un fichier.");

    std::ifstream in(path, std::ios::binary);
    if (!in) throw ExchangeError("Ce fichier ne peut pas être lu (accès refusé ?).");
    // The first four bytes tell an archive from a plain file, which decides the size limit before
    // the whole is read.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    head.resize(static_cast<std::size_t>(in.gcount()));
    const bool archive = looks_like_zip(head) || looks_like_gzip(head);
    const std::uintmax_t limit = archive ? MAX_IMPORT_ARCHIVE_BYTES : MAX_IMPORT_BYTES;
    const std::uintmax_t size = fs::file_size(path, error);
    const auto too_large = [&](std::uintmax_t bytes) {
        return ExchangeError("Ce fichier est trop volumineux (" + std::to_string(bytes / (1024 * 1024)) +
                             " Mo) : " +
                             (archive ? "une archive de recettes fait au plus 100 Mo."
                                      : "un fichier de recettes fait au plus 10 Mo."));
    };
    if (!error && size > limit) throw too_large(size);
    in.seekg(0);
    // One byte more than expected is asked for: if the size could not be learned, a file over the
    // limit fills limit + 1 bytes and is refused below.
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(limit, error ? limit : size)) + 1,
                      '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) throw ExchangeError("Ce fichier ne peut pas être lu.");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) throw too_large(bytes.size());
    return read_import_bytes(bytes, path.filename().string(), path.parent_path(), progress);
}

}  // namespace cuivrelle
