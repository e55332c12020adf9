/*
 * Brings a backup, a copied SQLite store or an archive with photos, into the live store, and puts
 * a deleted recipe back. open_restore_source checks and loads the backup, plan_restore compares it
 * with the store without writing, and apply_restore plans again and carries it out. Plan and
 * writing both go through decide(), so they follow the same matching by title. Photos are staged
 * beside the real folder first, then the store is written in one transaction, and the staged
 * folder is swapped in last. A failure before the commit leaves store and photos as they were; a
 * later one comes back in photos_error.
 */
#include "backup/restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "backup/durable_file.h"
#include "backup/store_copy.h"
#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

// The recipe rows of the store as the matching needs them.
struct CurrentRecipes {
    std::vector<Recipe> own;                      // with their keys, in key order
    std::map<std::string, std::int64_t> builtin;  // title -> key
    // The keys of own and built-in rows alike; an insert under one of them would fail or clash.
    std::set<std::int64_t> ids;
    // Own and built-in titles together, for finding a free name in decide().
    std::set<std::string> titles;
};

CurrentRecipes read_current(RecipeDB& store) {
    CurrentRecipes current;
    SQLite::Statement rows = store.statement(std::string(SELECT_ALL_ROWS) + " ORDER BY id");
    while (rows.executeStep()) {
        Recipe r = RecipeDB::row_to_dict(rows);
        // decide() dereferences the keys of `own` unchecked, so a row without a key must not get
        // in.
        if (!r.id) continue;
        current.ids.insert(*r.id);
        current.titles.insert(r.title);
        // A row whose column 1 is not stored as text counts as the cook's own, whatever its title
        // reads as. When two rows carry one built-in title, emplace keeps the first, the lowest
        // key given the ORDER BY.
        if (rows.getColumn(1).isText() && is_builtin_title(r.title)) {
            current.builtin.emplace(r.title, *r.id);
        } else {
            current.own.push_back(std::move(r));
        }
    }
    return current;
}

// What becomes of one recipe of the backup. `from` points into the list handed to decide(), which
// must outlive the decision.
struct Decision {
    enum class Kind { Add, Replace, Same };
    Kind kind = Kind::Add;
    const Recipe* from = nullptr;
    std::string title;        // the title it is written under
    // Stays 0 for Add, whose key is known only once the row is inserted.
    std::int64_t target = 0;  // the store's row, for Replace and Same
    bool renamed = false;
};

// Takes copies so that the keys can be cleared: the same recipe may have another key in the backup
// than in the store.
bool same_fields(Recipe a, Recipe b) {
    a.id.reset();
    b.id.reset();
    return a == b;
}

// Which of the store's recipes each of the backup's becomes, and the store's own ones it leaves.
std::vector<Decision> decide(const CurrentRecipes& current, const std::vector<Recipe>& archived,
                             std::vector<const Recipe*>* kept) {
    // Holds pointers into current.own, in key order, so two recipes of one title are offered
    // lowest key first.
    std::map<std::string, std::vector<const Recipe*>> own_by_title;
    for (const Recipe& r : current.own) own_by_title[r.title].push_back(&r);
    // Store rows already paired. Each can serve one recipe of the backup: with two "Tarte" in the
    // store, keys 4 and 9, the backup's first "Tarte" takes 4, its second 9, and a third is added.
    std::set<std::int64_t> claimed;
    std::set<std::string> given;  // titles this restore adds
    std::vector<Decision> decisions;
    for (const Recipe& r : archived) {
        Decision d;
        d.from = &r;
        d.title = r.title;
        if (is_builtin_title(r.title)) {
            // A title that a built-in recipe has taken since: the next start would overwrite it.
            d.renamed = true;
            // Tries "Tarte (sauvegarde)", then "Tarte (sauvegarde 2)" and so on, passing over
            // built-in titles and those already given in this run.
            for (int n = 1;; ++n) {
                d.title = r.title + (n == 1 ? " (sauvegarde)" : " (sauvegarde " + std::to_string(n) + ")");
                if (is_builtin_title(d.title) || given.count(d.title)) continue;
                // A name held by one of the cook's own recipes is accepted as well: it is probably
                // the row an earlier restore wrote, so restoring the same backup twice finds it
                // again instead of adding a second one.
                if (!current.titles.count(d.title) || own_by_title.count(d.title)) break;
            }
        }
        const Recipe* match = nullptr;
        if (auto found = own_by_title.find(d.title); found != own_by_title.end()) {
            for (const Recipe* candidate : found->second) {
                if (!claimed.count(*candidate->id)) {
                    match = candidate;
                    break;
                }
            }
        }
        if (match != nullptr) {
            claimed.insert(*match->id);
            d.target = *match->id;
            // Compared under the title it would be written with, otherwise a renamed recipe could
            // not come out as Same.
            Recipe wanted = r;
            wanted.title = d.title;
            d.kind = same_fields(wanted, *match) ? Decision::Kind::Same : Decision::Kind::Replace;
        } else {
            d.kind = Decision::Kind::Add;
        }
        given.insert(d.title);
        decisions.push_back(std::move(d));
    }
    if (kept != nullptr) {
        // Own recipes that no recipe of the backup claimed. The pointers lead into `current`,
        // which the caller must keep alive while using them.
        for (const Recipe& r : current.own) {
            if (!claimed.count(*r.id)) kept->push_back(&r);
        }
    }
    return decisions;
}

std::vector<std::string> table_columns(RecipeDB& store, const std::string& table) {
    std::vector<std::string> columns;
    SQLite::Statement info = store.statement("PRAGMA table_info(\"" + table + "\")");
    while (info.executeStep()) columns.push_back(info.getColumn(1).getString());
    return columns;
}

// The table must exist, or preparing the statement throws; plan_restore asks table_columns first.
std::size_t table_row_count(RecipeDB& store, const std::string& table) {
    SQLite::Statement count = store.statement("SELECT count(*) FROM \"" + table + "\"");
    count.executeStep();
    return static_cast<std::size_t>(count.getColumn(0).getInt64());
}

// Table names come from the backup and are pasted into SQL by write_store, so a name passes there
// only if it is in this program's own list.
bool is_cook_table(const std::string& name) {
    const auto tables = cook_tables();
    return std::any_of(tables.begin(), tables.end(), [&](const CookTable& t) { return t.name == name; });
}

// `index` counts from 1, as SQLite's parameters do. Each kind of cell is bound as its own SQLite
// type, so a number saved as text comes back as text.
void bind_cell(SQLite::Statement& st, int index, const Cell& cell) {
    if (std::holds_alternative<std::monostate>(cell)) {
        st.bind(index);
    } else if (const auto* i = std::get_if<std::int64_t>(&cell)) {
        st.bind(index, static_cast<int64_t>(*i));
    } else if (const auto* d = std::get_if<double>(&cell)) {
        st.bind(index, *d);
    } else if (const auto* s = std::get_if<std::string>(&cell)) {
        st.bind(index, *s);
    } else {
        // data() of an empty string is not null, so an empty blob is stored as an empty blob and
        // not as NULL.
        const std::string& bytes = std::get<Blob>(cell).bytes;
        st.bind(index, bytes.data(), static_cast<int>(bytes.size()));
    }
}

// SQLite keeps the highest key handed out to an AUTOINCREMENT table here, and it does not fall
// when rows are deleted. Before the first insert there is no row, read as 0.
std::int64_t current_sequence(RecipeDB& store) {
    SQLite::Statement counter = store.statement("SELECT seq FROM sqlite_sequence WHERE name='recipes'");
    return counter.executeStep() ? counter.getColumn(0).getInt64() : 0;
}

void set_sequence(RecipeDB& store, std::int64_t sequence) {
    SQLite::Statement update = store.statement("UPDATE sqlite_sequence SET seq=? WHERE name='recipes'");
    update.bind(1, static_cast<int64_t>(sequence));
    // exec returns the number of rows changed; none means that the counter has no row yet.
    if (update.exec() == 0) {
        SQLite::Statement insert =
            store.statement("INSERT INTO sqlite_sequence(name, seq) VALUES('recipes', ?)");
        insert.bind(1, static_cast<int64_t>(sequence));
        insert.exec();
    }
}

// Gives the photo folder's entries second names in `copy` (hard links: the files are never written
// in place, a new photo replaces a name by a rename), so that the copy holds what the folder holds.
void mirror_folder(const fs::path& from, const fs::path& copy) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = copy / entry.path().filename();
        // The link itself is examined, not what it points to; otherwise a link to a folder would
        // be walked and copied as a folder.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            fs::copy_symlink(entry.path(), target);
        } else if (fs::is_directory(status)) {
            fs::create_directory(target);
            mirror_folder(entry.path(), target);
        } else if (!link_or_copy_no_replace(entry.path(), target)) {
            throw BackupError("Le dossier des photos change pendant la restauration.");
        }
    }
}

// Size is compared first because it needs no reading; the checksum is computed only when sizes
// agree. A file that cannot be read counts as changed.
bool photo_unchanged(const ArchivePhoto& photo, const fs::path& existing) {
    std::error_code ec;
    if (!fs::is_regular_file(existing, ec) || fs::file_size(existing, ec) != photo.size || ec) return false;
    const auto crc = file_crc32(existing);
    return crc && *crc == photo.crc;
}

// The new photo folder, whole and synced, beside the old one: its files and the backup's photos.
fs::path prepare_photos(const RestoreSource& source, const fs::path& photos_dir) {
    const fs::path parent = photos_dir.parent_path();
    std::error_code ec;
    fs::create_directories(parent, ec);
    const fs::path staging = make_temporary_folder(parent, "images");
    try {
        if (fs::is_directory(photos_dir, ec)) mirror_folder(photos_dir, staging);
        for (const ArchivePhoto& photo : source.photos) {
            const fs::path target = staging / photo.name;
            // The mirrored entry already holds this photo, so nothing is extracted.
            if (photo_unchanged(photo, target)) continue;
            // The staging name is only a second name of the cook's file: it goes, the file stays.
            std::error_code unlinked;
            if (fs::is_regular_file(fs::symlink_status(target, unlinked))) fs::remove(target, unlinked);
            source.archive->extract_photo(photo, target);
        }
        sync_folder(staging);
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(staging, ec);
        throw BackupError("Les photos ne peuvent pas être préparées : " + failure_text(e) + ".");
    } catch (...) {
        fs::remove_all(staging, ec);
        throw;
    }
    return staging;
}

// The store's writes of the restore, inside the caller's transaction.
void write_store(RecipeDB& store, const RestoreSource& source) {
    // Read again inside the transaction, so the matching rests on the rows as they are now and not
    // as they were at planning.
    const CurrentRecipes current = read_current(store);
    const std::vector<Decision> decisions = decide(current, source.contents.own_recipes, nullptr);
    // Grows with each insert below. If a backup recipe receives key 41 by a plain insert, a later
    // one that had 41 in the backup sees it taken and gets a new key as well.
    std::set<std::int64_t> ids = current.ids;
    std::map<std::int64_t, std::int64_t> new_key;  // the backup's key -> the store's

    SQLite::Statement update = store.statement(
        "UPDATE recipes SET title=?, country=?, region=?, category=?, type=?, difficulty=?, time=?, "
        "servings=?, "
        "yield_type=?, base_amount=?, target_unit=?, piece_count=?, keywords=?, ingredients=?, steps=?, "
        "tips=?, "
        "shopping=? WHERE id=?");
    SQLite::Statement insert_with_key = store.statement(
        "INSERT INTO recipes(id,title,country,region,category,type,difficulty,time,servings,yield_type,"
        "base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    SQLite::Statement insert = store.statement(
        "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,yield_type,"
        "base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const Decision& d : decisions) {
        const Recipe& r = *d.from;
        std::int64_t key = d.target;
        if (d.kind == Decision::Kind::Replace) {
            update.reset();
            update.bind(1, d.title);
            bind_recipe_fields(update, r, 2);
            // The title is parameter 1 and the sixteen other fields take 2 to 17, which leaves 18
            // for the key.
            update.bind(18, static_cast<int64_t>(d.target));
            update.exec();
        } else if (d.kind == Decision::Kind::Add) {
            // The backup's key is kept when it is free here, so references to it need no change. A
            // missing, zero, negative or used key leaves the choice to SQLite.
            if (r.id && *r.id > 0 && !ids.count(*r.id)) {
                insert_with_key.reset();
                insert_with_key.bind(1, static_cast<int64_t>(*r.id));
                insert_with_key.bind(2, d.title);
                bind_recipe_fields(insert_with_key, r, 3);
                insert_with_key.exec();
                key = *r.id;
            } else {
                insert.reset();
                insert.bind(1, d.title);
                bind_recipe_fields(insert, r, 2);
                insert.exec();
                key = store.last_insert_id();
            }
            ids.insert(key);
        }
        // Recorded for Same too: nothing is written for it, but the store's key can differ from
        // the backup's.
        if (r.id) new_key[*r.id] = key;
    }
    // Built-in recipes are not restored, but the cook's tables may name them. They are matched by
    // title: if "Ratatouille" had key 5 in the backup and has 7 here, references to 5 become 7.
    for (const RecipeKey& k : source.contents.keys) {
        if (new_key.count(k.id) || !is_builtin_title(k.title)) continue;
        if (auto found = current.builtin.find(k.title); found != current.builtin.end())
            new_key[k.id] = found->second;
    }

    // Keys the backup's store gave out are never given again here, so a row of a cook's table that
    // names a recipe deleted there never comes to name another one.
    std::int64_t sequence = std::max(current_sequence(store), source.contents.sequence);
    // The set is ordered, so its last element is the highest key in use.
    if (!ids.empty()) sequence = std::max(sequence, *ids.rbegin());
    // Gives the key to write for a reference from the backup. One whose recipe is gone keeps its
    // number if no recipe here uses it: with the counter at 40, a lost 33 stays 33. If 33 belongs
    // to another recipe here, it becomes 41 and the counter moves to 41.
    const auto carried_key = [&](std::int64_t old) {
        if (auto found = new_key.find(old); found != new_key.end()) return found->second;
        std::int64_t key = old;
        if (ids.count(old) || old > sequence || old <= 0) key = ++sequence;  // a key no recipe will have
        // Remembered, so two rows that named the same lost recipe still name the same key
        // afterwards.
        new_key[old] = key;
        return key;
    };

    // A table found in the backup replaces the store's rows as a whole, with no merging; one
    // absent from the backup keeps its rows.
    for (const auto& [name, rows] : source.contents.tables) {
        if (!is_cook_table(name)) continue;
        const std::vector<std::string> now = table_columns(store, name);
        if (now.empty()) continue;
        // Backup columns (a, b, c) and table columns (a, c, d) give indexes 0 and 2 and an INSERT
        // into a and c; d is left to its default.
        std::vector<std::size_t> taken;  // the backup's columns the table still has
        std::string columns, marks;
        for (std::size_t k = 0; k < rows.columns.size(); ++k) {
            if (std::find(now.begin(), now.end(), rows.columns[k]) == now.end()) continue;
            taken.push_back(k);
            columns += (columns.empty() ? "\"" : ",\"") + rows.columns[k] + "\"";
            marks += marks.empty() ? "?" : ",?";
        }
        store.statement("DELETE FROM \"" + name + "\"").exec();
        if (taken.empty()) continue;
        SQLite::Statement insert_row =
            store.statement("INSERT INTO \"" + name + "\"(" + columns + ") VALUES(" + marks + ")");
        for (const std::vector<Cell>& row : rows.rows) {
            insert_row.reset();
            insert_row.clearBindings();
            for (std::size_t j = 0; j < taken.size(); ++j) {
                Cell cell = row[taken[j]];
                if (is_recipe_reference(rows.columns[taken[j]])) {
                    // Whole numbers alone are translated; a NULL reference stays NULL.
                    if (const auto* key = std::get_if<std::int64_t>(&cell)) cell = carried_key(*key);
                }
                bind_cell(insert_row, static_cast<int>(j + 1), cell);
            }
            insert_row.exec();
        }
    }
    // Last, because carried_key may have raised the counter while the rows were written; the
    // numbers it used up must not go to future recipes.
    set_sequence(store, sequence);
}

bool starts_with_bytes(const fs::path& file, std::string_view magic) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    std::string head(magic.size(), '\0');
    const ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    // A file shorter than the mark gives a short read and does not match.
    return n == static_cast<ssize_t>(magic.size()) && head == magic;
}

}  // namespace

// Returns the key the recipe ends up with, which may differ from the old one. Looking for a free
// title and key and inserting happen in one transaction; if anything throws, its destructor rolls
// back.
std::int64_t put_back_deleted_recipe(RecipeDB& store, const Recipe& recipe) {
    SQLite::Transaction transaction = store.write_transaction();
    const auto taken = [&](const std::string& title) {
        // A built-in title is refused even when no row holds it at the moment.
        if (is_builtin_title(title)) return true;
        SQLite::Statement find = store.statement("SELECT 1 FROM recipes WHERE title=?");
        find.bind(1, title);
        return find.executeStep();
    };
    std::string title = recipe.title;
    // "Tarte" is tried first, then "Tarte (rétablie)", then "Tarte (rétablie 2)".
    for (int n = 1; taken(title); ++n) {
        title = recipe.title + (n == 1 ? " (rétablie)" : " (rétablie " + std::to_string(n) + ")");
    }
    // With its old key the recipe is found again by rows that still name that key. Without a
    // usable key, or with one since reused, SQLite assigns another.
    bool key_free = recipe.id.has_value() && *recipe.id > 0;
    if (key_free) {
        SQLite::Statement find = store.statement("SELECT 1 FROM recipes WHERE id=?");
        find.bind(1, static_cast<int64_t>(*recipe.id));
        key_free = !find.executeStep();
    }
    std::int64_t key = 0;
    if (key_free) {
        SQLite::Statement insert = store.statement(
            "INSERT INTO recipes(id,title,country,region,category,type,difficulty,time,servings,yield_type,"
            "base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        insert.bind(1, static_cast<int64_t>(*recipe.id));
        insert.bind(2, title);
        bind_recipe_fields(insert, recipe, 3);
        insert.exec();
        key = *recipe.id;
    } else {
        SQLite::Statement insert = store.statement(
            "INSERT INTO recipes(title,country,region,category,type,difficulty,time,servings,yield_type,"
            "base_amount,target_unit,piece_count,keywords,ingredients,steps,tips,shopping) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        insert.bind(1, title);
        bind_recipe_fields(insert, recipe, 2);
        insert.exec();
        key = store.last_insert_id();
    }
    transaction.commit();
    return key;
}

// The first bytes decide the kind, not the extension: a file with SQLite's header is a store copy,
// anything else is opened as an archive. A copy leaves photos, archive and program_version at
// their defaults.
RestoreSource open_restore_source(const fs::path& file) {
    const std::string refused = "« " + file.filename().string() + " » ";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw BackupError(refused + "n'est pas un fichier que l'on peut lire.");
    RestoreSource source;
    source.file = file;
    // The length is given because the 16-byte header ends in a null byte, at which a plain literal
    // would be cut.
    if (starts_with_bytes(file, std::string_view("SQLite format 3\0", 16))) {
        const StoreCheck check = check_store_file(file, CheckDepth::Full);
        if (check.state == StoreState::Damaged) {
            throw BackupError(refused + "est une copie endommagée de la base (" +
                              escape_controls(check.cause) + ") : elle est refusée.");
        }
        if (check.state != StoreState::Good) {
            throw BackupError(refused + "n'est pas une copie de la base de recettes de Cuivrelle.");
        }
        source.kind = RestoreSource::Kind::Copy;
        try {
            source.contents = read_store_contents(file);
        } catch (const std::exception& e) {
            throw BackupError(refused + "ne peut pas être lue : " + caught_failure_text(e) + ".");
        }
        // The date in the file's name wins over its modification time, which copying the file can
        // change.
        if (auto named = parse_backup_file_name(file.filename().string())) {
            source.created = named->stamp;
        } else {
            const auto written = fs::last_write_time(file, ec);
            // The file clock may count from another origin than the system clock, so only the
            // distance to now is carried over: a file written two hours ago gives the system time
            // minus two hours.
            const auto system = std::chrono::system_clock::now() +
                                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                    written - fs::file_time_type::clock::now());
            const std::time_t t = std::chrono::system_clock::to_time_t(system);
            std::tm local{};
            localtime_r(&t, &local);
            // tm counts years from 1900 and months from 0. Its seconds may reach 60 on a leap
            // second, hence the cap at 59.
            source.created = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                              local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
        }
        return source;
    }
    source.kind = RestoreSource::Kind::Archive;
    // Kept in the source because prepare_photos extracts from it later; the other fields are
    // filled from it now.
    source.archive = std::make_unique<BackupArchive>(file);
    source.created = source.archive->manifest().created;
    source.program_version = source.archive->manifest().program_version;
    source.contents = source.archive->contents();
    source.photos = source.archive->photos();
    return source;
}

// Reads only. The lists follow the order of the backup's recipes, apart from `kept`, which follows
// the store's keys.
RestorePlan plan_restore(RecipeDB& store, const RestoreSource& source, const fs::path& photos_dir) {
    RestorePlan plan;
    const CurrentRecipes current = read_current(store);
    std::vector<const Recipe*> kept;
    for (const Decision& d : decide(current, source.contents.own_recipes, &kept)) {
        if (d.renamed) plan.renamed.emplace_back(d.from->title, d.title);
        switch (d.kind) {
            case Decision::Kind::Add:
                plan.added.push_back(d.title);
                break;
            case Decision::Kind::Replace:
                plan.replaced.push_back(d.title);
                break;
            case Decision::Kind::Same:
                plan.unchanged.push_back(d.title);
                break;
        }
    }
    for (const Recipe* r : kept) plan.kept.push_back(r->title);
    // In the order of cook_tables(), then what this version does not know.
    for (const CookTable& table : cook_tables()) {
        const std::string name(table.name);
        const auto rows = source.contents.tables.find(name);
        // Left out when the backup does not carry the table or the store does not have it;
        // write_store leaves those untouched as well.
        if (rows == source.contents.tables.end() || table_columns(store, name).empty()) continue;
        plan.tables.push_back({name, table_row_count(store, name), rows->second.rows.size()});
    }
    for (const auto& [name, rows] : source.contents.tables) {
        if (!is_cook_table(name)) plan.unknown_tables.push_back(name);
    }
    for (const ArchivePhoto& photo : source.photos) {
        const fs::path existing = photos_dir / photo.name;
        std::error_code ec;
        // symlink_status also sees a link whose target is missing; it occupies the name, so the
        // photo counts as replaced and not as added.
        if (!fs::exists(fs::symlink_status(existing, ec))) {
            ++plan.photos_added;
        } else if (photo_unchanged(photo, existing)) {
            ++plan.photos_unchanged;
        } else {
            ++plan.photos_replaced;
        }
    }
    return plan;
}

// Throws as long as nothing has been changed. Once the store is committed a photo failure is
// returned in photos_error instead, since the recipes are already restored.
RestoreOutcome apply_restore(RecipeDB& store, const RestoreSource& source, const fs::path& photos_dir) {
    RestoreOutcome outcome;
    try {
        outcome.plan = plan_restore(store, source, photos_dir);
    } catch (const std::exception& e) {
        throw BackupError("La base de recettes ne peut pas être lue : " + caught_failure_text(e) + ".");
    }
    // With each photo already in place and identical, the folder is not rebuilt at all.
    const bool photos = !source.photos.empty() && source.archive != nullptr &&
                        outcome.plan.photos_added + outcome.plan.photos_replaced > 0;
    std::optional<fs::path> staging;
    // Done before the transaction because this is the step that needs disk space and reads the
    // archive: if it fails, the store has not been touched.
    if (photos) staging = prepare_photos(source, photos_dir);

    try {
        SQLite::Transaction transaction = store.write_transaction();
        write_store(store, source);
        transaction.commit();
    } catch (const std::exception& e) {
        // Leaving the try block destroyed the uncommitted transaction, which rolled it back; the
        // staged folder is all that remains to clear.
        std::error_code ec;
        if (staging) fs::remove_all(*staging, ec);
        throw BackupError("La restauration n'a rien changé : la base de recettes n'a pas pu être écrite : " +
                          caught_failure_text(e) + ".");
    }

    if (staging) {
        std::error_code ec;
        try {
            if (fs::is_directory(photos_dir, ec)) {
                exchange_folders(*staging, photos_dir);
                fs::remove_all(*staging, ec);  // the old folder, now under the temporary name
            } else {
                // There is no folder to trade places with, so the staged one simply takes the
                // name.
                fs::rename(*staging, photos_dir);
                sync_folder(photos_dir.parent_path());
            }
        } catch (const std::exception& e) {
            fs::remove_all(*staging, ec);
            outcome.photos_error = caught_failure_text(e);
        }
    }
    return outcome;
}

}  // namespace cuivrelle
