/*
 * Packs a recipe store and the user's photos into one zip file, and reads such a file back,
 * checking it before its content is handed out. write_archive gathers the store's contents, tests
 * that the recipes survive their exchange text, queues the entries in libzip and commits the
 * temporary file once libzip has closed it. The BackupArchive constructor goes the other way: it
 * lists the entries, reads them through, parses manifest, recipes and tables, then compares the
 * counts. It keeps the zip handle open so that extract_photo can later unpack a photo by its entry
 * index. Both directions share the entry names, the photo name check and the entry size limit.
 */
#include "backup/archive.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <set>
#include <stdexcept>
#include <system_error>

#include "backup/durable_file.h"
#include "exchange/schema_recipe.h"
#include "photos/photo_lookup.h"
#include "recipes/cook_tables.h"
#include "recipes/store_error_text.h"

#ifndef CUIVRELLE_VERSION
// The fallback when the build defines no version. The value goes into the manifest as
// "program_version"; the reader keeps it but compares it with nothing.
#define CUIVRELLE_VERSION "0"
#endif

namespace cuivrelle {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The reader wants this exact text in the manifest, so changing it would make the archives already
// written count as foreign.
constexpr const char* FORMAT = "cuivrelle-sauvegarde";
// The highest version the reader takes: a manifest with a larger number, or without an integer
// there, is refused with the advice to update. Raise it when the entries change in a way that a
// reader of the present number would misread.
constexpr int FORMAT_VERSION = 1;
constexpr const char* MANIFEST = "manifeste.json";
constexpr const char* RECIPES = "mes_recettes.json";
constexpr const char* KEYS = "cles_des_recettes.json";
// A table's entry is named folder + table + suffix; the reader cuts the table's name out again by
// the two lengths, 7 and 5.
constexpr std::string_view TABLES_FOLDER = "tables/";
constexpr std::string_view JSON_SUFFIX = ".json";

// The 256 remainders, one per byte value, are worked out on the first call and kept; C++ runs the
// initialiser of a local static once, even when several threads arrive together.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step per bit, lowest first: an odd value is shifted and mixed with the constant,
            // an even one is just shifted. For n = 128, seven shifts give 1 and the eighth step
            // gives 0xEDB88320, so t[128] is the constant itself, while t[0] stays 0.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The register is inverted on the way in and again on the way out, so the result of one call can
// be passed as `crc` to the next: a file read in pieces gives the same value as one read whole.
// Start with 0; a size of 0 gives `crc` back unchanged.
std::uint32_t crc_update(std::uint32_t crc, const char* data, std::size_t size) {
    const auto& table = crc_table();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Touches A to Z alone, independent of the locale; the bytes of an accented letter in UTF-8 lie
// outside that range and pass unchanged.
std::string lower_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool is_table_name(std::string_view name) {
    // Explicit ranges keep the answer independent of the locale. The name comes from an entry and
    // becomes a key of the contents' tables: "tables/a/b.json" would give "a/b", which the slash
    // refuses here.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A photo's file name as the archive may hold it: one name, no leading dot, no control character.
bool is_photo_name(std::string_view name) {
    // The length is counted in bytes, so an accented letter in UTF-8 takes two of the 255.
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, the bytes of accented letters would be negative where char is signed,
        // hence below 0x20, and "crème.jpg" would be refused.
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// An entry name that could reach outside the folder it is unpacked into.
bool is_unsafe_entry_name(std::string_view name) {
    // Backslashes are refused outright, since some systems take them as folder separators and the
    // walk below splits at "/" alone.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return true;
    }
    if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
    // Looks at the parts between slashes: "a/../b" gives "a", then "..", which is refused, whereas
    // "a..b" is a single part and passes.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == ".." || part == ".") return true;
        // The empty part after a final slash is let through, because folder entries are named that
        // way: for "tables/" the last round has start = end = 7, the size of the name.
        if (part.empty() && end != name.size()) return true;  // "a//b"
        start = end + 1;
    }
    return false;
}

// The French words for a failure of the zip library: the system's cause through the program's
// table when there is one, else words for the library's own code (never its English text).
std::string zip_cause(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    // The system code counts as an errno value only when libzip says the error is of the system
    // kind; for a zlib error the same field holds a zlib code. A code of 0 says nothing, so the
    // switch below answers instead.
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) return system_error_text(system);
    switch (zip_error_code_zip(error)) {
        case ZIP_ER_NOZIP:
            return "ce n'est pas une archive zip";
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
        case ZIP_ER_ZLIB:
        case ZIP_ER_MULTIDISK:
            return "l'archive est endommagée";
        case ZIP_ER_COMPNOTSUPP:
            return "l'archive est compressée d'une manière que Cuivrelle ne lit pas";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return "l'archive est chiffrée";
        case ZIP_ER_MEMORY:
            return french_cause(StoreCause::NoMemory, {});
        case ZIP_ER_NOENT:
            return "le fichier n'existe pas";
        case ZIP_ER_WRITE:
        case ZIP_ER_CLOSE:
        case ZIP_ER_RENAME:
        case ZIP_ER_TMPOPEN:
            return "l'archive n'a pas pu être écrite sur le disque";
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_OPEN:
            return "le fichier n'a pas pu être lu";
        default:
            return "erreur inattendue de la bibliothèque zip (code " +
                   std::to_string(zip_error_code_zip(error)) + ")";
    }
}

// Closes an archive being written without writing it.
struct Discard {
    // Set to null once zip_close has succeeded, as that call frees the handle. After a failed
    // zip_close the handle still exists and has to be discarded here.
    zip_t* zip;
    ~Discard() {
        if (zip != nullptr) zip_discard(zip);
    }
};

// A recipe's fields as they are, for a recipe the exchange format would not give back whole.
json recipe_fields_json(const Recipe& r) {
    // The key is left out on purpose: it travels in the "own" list. The names here must match
    // those recipe_from_fields_json asks for, and a new field of Recipe has to be added in both
    // functions, or it would be lost on this path.
    return {{"title", r.title},
            {"country", r.country},
            {"region", r.region},
            {"category", r.category},
            {"type", r.type},
            {"difficulty", r.difficulty},
            {"time", r.time},
            {"servings", r.servings},
            {"yield_type", r.yield_type},
            {"base_amount", r.base_amount},
            {"target_unit", r.target_unit},
            {"piece_count", r.piece_count},
            {"keywords", r.keywords},
            {"ingredients", r.ingredients},
            {"steps", r.steps},
            {"tips", r.tips},
            {"shopping", r.shopping}};
}

// A missing field or one of the wrong type throws a json::exception, which the BackupArchive
// constructor turns into its refusal for damaged recipe keys. Unknown fields are ignored, and the
// id is left for the caller to set.
Recipe recipe_from_fields_json(const json& j) {
    Recipe r;
    r.title = j.at("title").get<std::string>();
    r.country = j.at("country").get<std::string>();
    r.region = j.at("region").get<std::string>();
    r.category = j.at("category").get<std::string>();
    r.type = j.at("type").get<std::string>();
    r.difficulty = j.at("difficulty").get<std::string>();
    r.time = j.at("time").get<std::string>();
    r.servings = j.at("servings").get<std::string>();
    r.yield_type = j.at("yield_type").get<std::string>();
    r.base_amount = j.at("base_amount").get<double>();
    r.target_unit = j.at("target_unit").get<std::string>();
    r.piece_count = j.at("piece_count").get<std::int64_t>();
    r.keywords = j.at("keywords").get<std::string>();
    r.ingredients = j.at("ingredients").get<std::string>();
    r.steps = j.at("steps").get<std::string>();
    r.tips = j.at("tips").get<std::string>();
    r.shopping = j.at("shopping").get<std::string>();
    return r;
}

// Carries the name of the entry that could not be read as its what(). The type of its own lets the
// constructor's outer handler build the full message, apart from the BackupError refusals, which
// pass through as they are.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

std::string program_version() {
    return CUIVRELLE_VERSION;
}

std::optional<std::uint32_t> file_crc32(const fs::path& file) {
    // A folder can be opened this way too, but read then fails on it, so the result is still
    // empty.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::uint32_t crc = 0;
    std::vector<char> buffer(1 << 16);
    while (true) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal that interrupts the read is no failure: the same read is tried again. The test
        // has to come before the general one for n < 0.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        crc = crc_update(crc, buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An empty file gives 0, a real checksum, which is why a failure is reported as an empty
    // optional and not as 0.
    return crc;
}

std::vector<fs::path> user_photo_files(const fs::path& photos_dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be opened sets `ec`, and the loop then ends before its
    // first round with an empty list.
    for (fs::directory_iterator it(photos_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code type_error;
        // The same name check as on reading, so a name the reader would refuse does not get into
        // an archive. The error_code overload keeps a file that vanishes meanwhile from throwing;
        // it is just skipped.
        if (!is_photo_name(name) || !it->is_regular_file(type_error)) continue;
        // "TARTE.JPG" is compared as ".jpg"; the path that goes into the list keeps its own
        // spelling.
        const std::string extension = lower_ascii(it->path().extension().string());
        if (std::any_of(std::begin(PHOTO_EXTENSIONS), std::end(PHOTO_EXTENSIONS),
                        [&](const char* known) { return extension == known; })) {
            files.push_back(it->path());
        }
    }
    // A folder is listed in no defined order; sorting gives the archive and its messages a stable
    // one.
    std::sort(files.begin(), files.end());
    return files;
}

// The checks that need no output come first: the store is read, the recipes are tested and the
// photos measured before the temporary file is made. An exception before the final commit
// therefore leaves `target` as it was.
ArchiveManifest write_archive(const fs::path& store, const fs::path& photos_dir, const fs::path& target,
                              const BackupStamp& now) {
    StoreContents contents;
    try {
        contents = read_store_contents(store);
    } catch (const std::exception& e) {
        throw BackupError("La base de recettes ne peut pas être lue : " + caught_failure_text(e) + ".");
    }

    ArchiveManifest manifest;
    manifest.program_version = program_version();
    manifest.created = now;
    manifest.counts.own_recipes = contents.own_recipes.size();

    // The recipes' text, checked to read back as the store holds them.
    std::vector<Recipe> without_keys = contents.own_recipes;
    // Keys and recipes are paired by position: own_keys[k] belongs to without_keys[k], so neither
    // list may be reordered or filtered alone. Each own recipe must come with an id, since the
    // optional is dereferenced unchecked. The id is then cleared so that the comparison below is
    // about the content.
    json own_keys = json::array();
    for (Recipe& r : without_keys) {
        own_keys.push_back(*r.id);
        r.id.reset();
    }
    std::deque<std::string> texts;  // libzip reads them when the archive is closed
    // The exact fields of the recipes that the exchange format does not give back as the store holds
    // them (a row another program wrote, say), by their place in the recipes' entry.
    json exact = json::object();
    if (!without_keys.empty()) {
        // Must stay the first push into `texts`, because the recipes' entry is later added from
        // texts.front().
        texts.push_back(recipes_to_json_ld(without_keys));
        std::vector<Recipe> back;
        try {
            back = recipes_from_json_ld(texts.back());
        } catch (const std::exception&) {
        }
        for (std::size_t k = 0; k < without_keys.size(); ++k) {
            // When the text could not be parsed at all, `back` is empty and the first test sends
            // every recipe to `exact`. When the second of three recipes alone comes back
            // different, `exact` holds just the key "1", counted from 0.
            if (k >= back.size() || !(back[k] == without_keys[k])) {
                exact[std::to_string(k)] = recipe_fields_json(without_keys[k]);
            }
        }
    }

    const std::vector<fs::path> photos = user_photo_files(photos_dir);
    for (const fs::path& photo : photos) {
        std::error_code ec;
        // The same limit the reader applies to an entry, checked now so that the refusal comes at
        // the backup and not at the restore.
        if (fs::file_size(photo, ec) > MAX_ARCHIVE_ENTRY_BYTES) {
            throw BackupError("La photo « " + photo.filename().string() +
                              " » est trop grande pour une sauvegarde (plus de 256 Mo).");
        }
    }
    manifest.counts.photos = photos.size();
    // The counts come from the very lists that are written below; the reader recounts its entries
    // and refuses the archive if a number differs.
    for (const auto& [name, table] : contents.tables) manifest.counts.table_rows[name] = table.rows.size();

    // The archive is a temporary file of the one writer beside the target; libzip fills it (through
    // a temporary of its own beside it, whose name starts the same way) and the writer commits it.
    AtomicFile temp(target);
    temp.hand_over();
    int error_code = 0;
    zip_t* archive = zip_open(temp.temporary().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
    if (archive == nullptr) {
        zip_error_t error;
        // libzip gives back a bare code when opening fails. This call also picks up errno where
        // the code is of the system kind, so nothing that may change errno belongs between
        // zip_open and here.
        zip_error_init_with_code(&error, error_code);
        const std::string cause = zip_cause(&error);
        zip_error_fini(&error);
        throw BackupError("Impossible d'écrire dans « " + target.parent_path().string() + " » : " + cause);
    }
    // Declared after `texts` and `temp`, hence destroyed before them: on an exception libzip lets
    // go of the buffers and the temporary file first.
    Discard discard{archive};
    const auto add_text = [&](const std::string& name, std::string text) {
        texts.push_back(std::move(text));
        // libzip gets a pointer, not a copy (the last argument, 0, also leaves the freeing to us).
        // A deque does not move its elements on push_back; in a vector, growth could move short
        // strings and leave earlier entries pointing at dead memory.
        zip_source_t* source = zip_source_buffer(archive, texts.back().data(), texts.back().size(), 0);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source when zip_file_add succeeds; after a failure it
            // still belongs to the caller.
            if (source != nullptr) zip_source_free(source);
            throw BackupError("L'archive ne peut pas être préparée : " + zip_cause(zip_get_error(archive)));
        }
    };

    const json counts_json = {{"own_recipes", manifest.counts.own_recipes},
                              {"photos", manifest.counts.photos},
                              {"tables", manifest.counts.table_rows}};
    add_text(MANIFEST, json{{"format", FORMAT},
                            {"format_version", FORMAT_VERSION},
                            {"program", "Cuivrelle"},
                            {"program_version", manifest.program_version},
                            {"created", iso_text(now)},
                            {"counts", counts_json}}
                           .dump(2));
    // Without own recipes the entry is left out altogether; the reader asks for it only when the
    // "own" list is not empty.
    if (!without_keys.empty()) {
        // The text checked above, which `texts` already holds.
        zip_source_t* source = zip_source_buffer(archive, texts.front().data(), texts.front().size(), 0);
        if (source == nullptr || zip_file_add(archive, RECIPES, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source != nullptr) zip_source_free(source);
            throw BackupError("L'archive ne peut pas être préparée : " + zip_cause(zip_get_error(archive)));
        }
    }
    json keys = json::array();
    for (const RecipeKey& key : contents.keys) keys.push_back({{"id", key.id}, {"title", key.title}});
    // Titles and exact fields may hold bytes that are not valid UTF-8; the `replace` handler
    // writes a replacement character for them, where the default handler would throw and stop the
    // backup.
    add_text(
        KEYS,
        json{{"sequence", contents.sequence}, {"recipes", keys}, {"own", own_keys}, {"exact", exact}}.dump(
            -1, ' ', false, json::error_handler_t::replace));
    for (const auto& [name, table] : contents.tables) {
        add_text(std::string(TABLES_FOLDER) + name + std::string(JSON_SUFFIX), table_to_json(table).dump());
    }
    for (const fs::path& photo : photos) {
        // From offset 0 to the end of the file (-1). The bytes are read during zip_close, so the
        // photo must still be there then; if it cannot be read, zip_close fails and the backup is
        // given up.
        zip_source_t* source = zip_source_file(archive, photo.c_str(), 0, -1);
        const std::string name = ARCHIVE_PHOTOS_FOLDER + photo.filename().string();
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            if (source != nullptr) zip_source_free(source);
            throw BackupError("La photo « " + photo.filename().string() +
                              " » ne peut pas être lue : " + zip_cause(zip_get_error(archive)));
        }
        // Pictures are compressed already.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }

    // The real work happens here: libzip reads the buffers and photos, compresses and writes them.
    // Until now the entries were merely queued.
    if (zip_close(archive) != 0) {
        throw BackupError("Impossible d'écrire « " + target.string() +
                          " » : " + zip_cause(zip_get_error(archive)));
    }
    // The handle is gone after the successful close; leaving the pointer set would free it a
    // second time.
    discard.zip = nullptr;
    temp.commit();
    return manifest;
}

// Works in stages, each relying on the one before: names and sizes from the directory, a full read
// of the entries, the manifest, the recipes, the tables, and last the comparison of the counts. A
// failure at any stage throws, so an object that exists has passed them all.
BackupArchive::BackupArchive(const fs::path& file) : file_(file) {
    const std::string refused = "« " + file.filename().string() + " » ";
    int error_code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks on opening; what it finds
    // inconsistent ends in the last of the three refusals below.
    zip_ = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error_code);
    if (zip_ == nullptr) {
        if (error_code == ZIP_ER_NOZIP) {
            throw BackupError(refused +
                              "n'est pas une archive .zip : ce n'est pas une sauvegarde de Cuivrelle.");
        }
        if (error_code == ZIP_ER_OPEN || error_code == ZIP_ER_READ || error_code == ZIP_ER_NOENT) {
            zip_error_t error;
            zip_error_init_with_code(&error, error_code);
            const std::string cause = zip_cause(&error);
            zip_error_fini(&error);
            throw BackupError(refused + "ne peut pas être lu : " + cause + ".");
        }
        throw BackupError(refused + "est une archive endommagée : elle ne peut pas être lue.");
    }
    try {
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        if (count < 0 || static_cast<std::uint64_t>(count) > MAX_ARCHIVE_ENTRIES) {
            throw BackupError(refused + "contient trop de fichiers pour une sauvegarde.");
        }
        // Entries whose text is wanted later, by name. The reading pass uses it to decide what to
        // keep in memory.
        std::map<std::string, zip_uint64_t> texts;
        std::set<std::string> names;
        std::uint64_t total = 0;
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // libzip marks in `valid` which fields it filled in; name and size must not be used
            // without their bits.
            if (zip_stat_index(zip_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE)) {
                throw BackupError(refused + "est une archive endommagée.");
            }
            const std::string name = st.name;
            if (is_unsafe_entry_name(name)) {
                throw BackupError(refused + "contient un fichier au chemin dangereux (« " +
                                  escape_controls(name) + " ») : elle est refusée.");
            }
            // insert reports false for a name already seen. Two entries of one name would leave it
            // open which of them is meant.
            if (!names.insert(name).second)
                throw BackupError(refused + "contient deux fois « " + escape_controls(name) + " ».");
            if (st.size > MAX_ARCHIVE_ENTRY_BYTES) {
                throw BackupError(refused + "contient un fichier trop grand (« " + escape_controls(name) +
                                  " », plus de 256 Mo) : elle est refusée.");
            }
            // Cannot overflow: a size is at most 256 MiB here and the sum is tested after each
            // addition. Sixteen entries of 256 MiB make exactly 4 GiB and are still accepted; one
            // byte more is refused.
            total += st.size;
            if (total > MAX_ARCHIVE_TOTAL_BYTES) {
                throw BackupError(refused + "se décompresserait en plus de 4 Go : elle est refusée.");
            }
            // Must come before the photo test: "images_recettes/" itself would leave an empty
            // photo name, and the whole archive would be refused.
            if (!name.empty() && name.back() == '/') continue;  // a folder entry
            if (name.rfind(ARCHIVE_PHOTOS_FOLDER, 0) == 0) {
                // "images_recettes/tarte.jpg" gives "tarte.jpg"; "images_recettes/a/b.jpg" gives
                // "a/b.jpg", which is_photo_name refuses for its slash.
                const std::string photo = name.substr(std::string_view(ARCHIVE_PHOTOS_FOLDER).size());
                if (!is_photo_name(photo)) {
                    throw BackupError(refused + "contient un fichier au chemin dangereux (« " +
                                      escape_controls(name) + " ») : elle est refusée.");
                }
                // The index is what extract_photo opens the entry by. A checksum libzip does not
                // know is kept as 0.
                photos_.push_back({photo, st.size, (st.valid & ZIP_STAT_CRC) ? st.crc : 0u, i});
            } else if (name == MANIFEST || name == RECIPES || name == KEYS ||
                       (name.rfind(TABLES_FOLDER, 0) == 0 &&
                        name.size() > TABLES_FOLDER.size() + JSON_SUFFIX.size() &&
                        name.compare(name.size() - JSON_SUFFIX.size(), JSON_SUFFIX.size(), JSON_SUFFIX) ==
                            0)) {
                // The length test above demands at least one character between folder and suffix:
                // "tables/.json" has exactly 12 and is passed over.
                texts[name] = i;
            }
            // Other entries (of a later version) are read through for their checksums and left.
        }

        // Every entry read to its end: libzip checks each checksum there.
        std::map<std::string, std::string> read_texts;
        std::vector<char> buffer(1 << 16);
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            const char* name = zip_get_name(zip_, i, 0);
            if (name == nullptr || (*name != '\0' && std::string_view(name).back() == '/')) continue;
            // Photos and unknown entries are read into the buffer and dropped, so memory holds the
            // texts alone.
            const bool keep = texts.count(name) > 0;
            zip_file_t* entry = zip_fopen_index(zip_, i, 0);
            if (entry == nullptr) throw ReadError(name);
            std::string bytes;
            while (true) {
                const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
                if (n < 0) {
                    zip_fclose(entry);
                    throw ReadError(name);
                }
                if (n == 0) break;
                if (keep) bytes.append(buffer.data(), static_cast<std::size_t>(n));
                // The size tested earlier was the declared one; this counts the bytes of a kept
                // text as they are really unpacked.
                if (bytes.size() > MAX_ARCHIVE_ENTRY_BYTES) {
                    zip_fclose(entry);
                    throw ReadError(name);
                }
            }
            if (zip_fclose(entry) != 0) throw ReadError(name);
            if (keep) read_texts[name] = std::move(bytes);
        }

        const auto parse = [&](const std::string& name) {
            try {
                // A missing entry and broken JSON both end as a BackupError naming the entry, so
                // the handlers for json::exception around the calls do not see them.
                return json::parse(read_texts.at(name));
            } catch (const std::exception&) {
                throw BackupError(refused + "est une archive endommagée : « " + name +
                                  " » ne peut pas être lu.");
            }
        };
        if (!read_texts.count(MANIFEST)) {
            throw BackupError(refused +
                              "n'est pas une sauvegarde de Cuivrelle : elle ne contient pas de manifeste.");
        }
        const json manifest = parse(MANIFEST);
        if (!manifest.is_object() || manifest.value("format", "") != FORMAT) {
            throw BackupError(refused + "n'est pas une sauvegarde de Cuivrelle.");
        }
        if (!manifest.contains("format_version") || !manifest["format_version"].is_number_integer() ||
            manifest["format_version"].get<int>() > FORMAT_VERSION) {
            throw BackupError(refused +
                              "a été écrite par une version plus récente de Cuivrelle : mets le programme "
                              "à jour pour la restaurer.");
        }
        // Builds the exception without throwing it; the caller writes `throw damaged(...)`.
        const auto damaged = [&](const std::string& what) {
            return BackupError(refused + "est une archive endommagée ou incomplète (" + what +
                               ") : elle est refusée.");
        };
        try {
            manifest_.program_version = manifest.value("program_version", "");
            const auto created = stamp_from_iso(manifest.value("created", ""));
            if (!created) throw damaged("date du manifeste");
            manifest_.created = *created;
            const json& counts = manifest.at("counts");
            manifest_.counts.own_recipes = counts.at("own_recipes").get<std::size_t>();
            manifest_.counts.photos = counts.at("photos").get<std::size_t>();
            // The counts are kept by table name, so the comparison at the end also notices a table
            // that is missing or one too many.
            for (const auto& [name, rows] : counts.at("tables").items()) {
                manifest_.counts.table_rows[name] = rows.get<std::size_t>();
            }
        } catch (const json::exception&) {
            throw damaged("manifeste");
        }

        // The recipes and their keys: the exchange format's text, and the exact fields of those that
        // it does not give back whole.
        if (!read_texts.count(KEYS)) throw damaged("clés des recettes manquantes");
        try {
            const json keys = parse(KEYS);
            contents_.sequence = keys.at("sequence").get<std::int64_t>();
            for (const json& key : keys.at("recipes")) {
                contents_.keys.push_back(
                    {key.at("id").get<std::int64_t>(), key.at("title").get<std::string>()});
            }
            const json& own = keys.at("own");
            // An archive without "exact" counts as having no exceptions.
            const json exact = keys.value("exact", json::object());
            std::vector<Recipe> parsed;
            if (!own.empty()) {
                if (!read_texts.count(RECIPES)) throw damaged("recettes manquantes");
                try {
                    parsed = recipes_from_json_ld(read_texts.at(RECIPES));
                } catch (const std::exception& e) {
                    // Unreadable exchange text is tolerated when `exact` has at least as many
                    // recipes as `own`: the writer stores them all there when its own trial
                    // reading fails.
                    if (exact.size() < own.size()) throw damaged(std::string("recettes : ") + e.what());
                }
            }
            // Recipes and keys are matched by position, so unequal numbers could give a recipe the
            // key of another. An empty list is left to parsed.at below.
            if (!parsed.empty() && parsed.size() != own.size()) throw damaged("clés des recettes");
            for (std::size_t k = 0; k < own.size(); ++k) {
                // With own = [117, 119] and exact = {"1": ...}, recipe 0 comes from the exchange
                // text and gets key 117, recipe 1 comes from its exact fields and gets 119.
                Recipe r = exact.contains(std::to_string(k))
                               ? recipe_from_fields_json(exact.at(std::to_string(k)))
                               : parsed.at(k);
                r.id = own[k].get<std::int64_t>();
                contents_.own_recipes.push_back(std::move(r));
            }
        } catch (const json::exception&) {
            throw damaged("clés des recettes");
        } catch (const std::out_of_range&) {
            // parsed.at(k) throws the standard exception, while the library's own out_of_range
            // derives from json::exception; both handlers are needed.
            throw damaged("clés des recettes");
        }

        for (const auto& [name, bytes] : read_texts) {
            if (name.rfind(TABLES_FOLDER, 0) != 0) continue;
            // For "tables/notes.json", 17 characters, this takes 17 - 7 - 5 = 5 characters from
            // position 7: "notes".
            const std::string table =
                name.substr(TABLES_FOLDER.size(), name.size() - TABLES_FOLDER.size() - JSON_SUFFIX.size());
            if (!is_table_name(table)) throw damaged("table « " + escape_controls(table) + " »");
            try {
                contents_.tables[table] = table_from_json(parse(name));
            } catch (const BackupError&) {
                // Passed on as it is, because the message from parse already names the entry.
                throw;
            } catch (const std::exception&) {
                throw damaged("table « " + table + " »");
            }
        }

        ArchiveCounts found;
        found.own_recipes = contents_.own_recipes.size();
        found.photos = photos_.size();
        for (const auto& [name, table] : contents_.tables) found.table_rows[name] = table.rows.size();
        // Numbers that differ mean that entries were lost or added after writing, even when each
        // one that is there reads well.
        if (!(found == manifest_.counts)) throw damaged("le manifeste annonce d'autres nombres");
    } catch (const ReadError& e) {
        // The destructor does not run for an object whose constructor threw, so both handlers have
        // to free the handle themselves.
        zip_discard(zip_);
        zip_ = nullptr;
        throw BackupError(refused + "est une archive endommagée : « " + escape_controls(e.what()) +
                          " » ne se relit pas correctement. Elle est refusée.");
    } catch (...) {
        zip_discard(zip_);
        zip_ = nullptr;
        throw;
    }
}

BackupArchive::~BackupArchive() {
    if (zip_ != nullptr) zip_discard(zip_);
}

// `photo` must come from photos() of this same object, as its index is meaningful in this archive
// alone.
void BackupArchive::extract_photo(const ArchivePhoto& photo, const fs::path& target) const {
    const std::string failed = "La photo « " + photo.name + " » ne peut pas être restaurée : ";
    zip_file_t* entry = zip_fopen_index(zip_, photo.index, 0);
    if (entry == nullptr) throw BackupError(failed + "l'archive ne se relit plus.");
    struct Closer {
        zip_file_t* entry;
        ~Closer() {
            if (entry != nullptr) zip_fclose(entry);
        }
    } closer{entry};
    try {
        // Through the program's one writer: whole, synced, and named only once complete.
        AtomicFile file(target, TargetLink::replace);
        std::vector<char> buffer(1 << 16);
        std::uint64_t written = 0;
        while (true) {
            const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
            if (n < 0) throw BackupError(failed + "l'archive est endommagée.");
            if (n == 0) break;
            // Counts the bytes really unpacked, whatever size the archive declares.
            written += static_cast<std::uint64_t>(n);
            if (written > MAX_ARCHIVE_ENTRY_BYTES) throw BackupError(failed + "elle est trop grande.");
            file.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
        // zip_fclose frees the entry even when it reports an error, so the guard has to let go
        // first or it would close it twice.
        closer.entry = nullptr;
        // The library checks the entry's checksum at its end.
        if (zip_fclose(entry) != 0) throw BackupError(failed + "l'archive est endommagée.");
        // Comes after the checksum test on purpose: a photo that fails it is dropped with the
        // uncommitted file.
        file.commit();
    } catch (const FileWriteError& e) {
        if (e.error_number() == 0) throw;  // said above already
        throw BackupError(failed + e.cause() + ".", e.cause(), e.error_number());
    }
}

}  // namespace cuivrelle
