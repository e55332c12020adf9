/*
 * Checks store files, makes dated copies of the store and, when the store is damaged, puts a copy
 * in its place. take_session_backup stops at a copy of the same day, else calls take_backup, which
 * fills a temporary file through SQLite's backup interface, checks it, and only then names it and
 * removes old copies. For recovery, newest_good_copy finds a usable copy and replace_damaged_store
 * installs it once keep_aside has given the damaged file a second name. Checks and backups report
 * SQLite's failures as states in their result, while the two functions that move a damaged store
 * throw BackupError.
 */
#include "backup/store_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "backup/durable_file.h"
#include "recipes/cook_tables.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

constexpr int BUSY_MS = BACKUP_BUSY_MS;

// SQLite's extended codes keep the primary code in the low eight bits: SQLITE_CORRUPT_INDEX is
// 779, and 779 & 0xff is 11, SQLITE_CORRUPT. Comparing without the mask would miss such codes.
bool is_damage_code(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Masked as in is_damage_code, so that variants such as SQLITE_BUSY_SNAPSHOT (517, low byte 5)
// also count as a lock.
bool is_busy_code(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The store opened for reading. Read-write when the file allows it, so that a hot journal left by a
// killed program is rolled back as any opening would; read-only otherwise.
SQLite::Database open_for_reading(const fs::path& file) {
    try {
        return SQLite::Database(file, SQLite::OPEN_READWRITE, BUSY_MS);
    } catch (const SQLite::Exception& e) {
        // Opening read-only would not mend damage, so it is passed on at once; any other refusal
        // gets the second attempt, whose own exception is the one the caller sees.
        if (is_damage_code(e.getErrorCode())) throw;
        return SQLite::Database(file, SQLite::OPEN_READONLY, BUSY_MS);
    }
}

// The check's verdict: empty when it finds nothing, else its first finding, in French.
std::string run_check(SQLite::Database& db, CheckDepth depth) {
    // quick_check is the faster of the two because it does not compare the indexes with their
    // tables; integrity_check does.
    SQLite::Statement check(db, depth == CheckDepth::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    std::string first;
    // A sound file gives the single row "ok", so the first row decides. If no row comes, the text
    // stays empty and the file is reported as faulty.
    if (check.executeStep()) first = check.getColumn(0).getString();
    if (first == "ok") return {};
    // SQLite's finding names pages and cells, which tell the cook nothing.
    return "le contrôle d'intégrité y trouve des erreurs";
}

// What a damaged file's SQLite error means.
std::string damage_words(int code) {
    if ((code & 0xff) == SQLITE_NOTADB) return "ce n'est pas un fichier de base de données lisible";
    return "des parties du fichier sont abîmées";
}

bool has_table(SQLite::Database& db, const std::string& name) {
    SQLite::Statement find(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    find.bind(1, name);
    find.executeStep();
    return find.getColumn(0).getInt64() > 0;
}

// Accepts a null message, which becomes an empty string, since building a std::string from null is
// not allowed.
std::string cause_words(int code, int error_number, const char* original) {
    return french_cause(cause_of_sqlite_error(code, error_number), original != nullptr ? original : "");
}

std::string failure_message(const fs::path& folder, const std::string& cause) {
    return "La sauvegarde automatique de la base de recettes n'a pas pu être faite dans « " +
           folder.string() + " » : " + cause + ". Cuivrelle continue sans elle.";
}

BackupResult failed(const fs::path& folder, const std::string& cause) {
    return {BackupResult::Status::Failed, {}, failure_message(folder, cause)};
}

BackupResult busy() {
    return {BackupResult::Status::Busy, {}, busy_backup_message()};
}

// The name beside `store` built by `name_for` for the first free serial.
template <typename NameFor>
bool take_free_name(const fs::path& folder, NameFor name_for, const fs::path& from, fs::path& taken,
                    bool link) {
    // No separate test for existence: false from the link or rename means that this serial is not
    // available, and the next is tried. After serial 999 the function gives up with false; `taken`
    // is set only on success.
    for (int serial = 1; serial < 1000; ++serial) {
        const fs::path candidate = folder / name_for(serial);
        const bool done =
            link ? link_or_copy_no_replace(from, candidate) : rename_no_replace(from, candidate);
        if (done) {
            taken = candidate;
            return true;
        }
    }
    return false;
}

// Swaps the prefix of backup_file_name, which must begin with "recettes_": "recettes_X" becomes
// "recettes-endommagee_X".
std::string aside_name(const BackupStamp& now, int serial) {
    // backup_file_name's shape, under another prefix, so that the rotation never takes it.
    std::string name = backup_file_name(now, serial);
    return "recettes-endommagee_" + name.substr(std::string("recettes_").size());
}

// Keeps the damaged store (and its journal, which belongs to it) under the aside name.
fs::path keep_aside(const fs::path& store, const BackupStamp& now) {
    // The file is linked or copied, not moved, so the store keeps its own name as well. The caller
    // must then replace that name, as replace_damaged_store does, or unlink it, as
    // set_damaged_store_aside does.
    fs::path aside;
    if (!take_free_name(
            store.parent_path(), [&](int serial) { return aside_name(now, serial); }, store, aside, true)) {
        throw BackupError("Impossible de mettre de côté la base endommagée « " + store.string() + " ».");
    }
    // SQLite finds a rollback journal by the database's name plus "-journal", hence the same
    // ending for both names here.
    const fs::path journal = store.string() + "-journal";
    std::error_code ec;
    // symlink_status does not follow links, so a journal name that is a dangling link is dealt
    // with too.
    if (fs::exists(fs::symlink_status(journal, ec))) {
        // A hot journal left beside the store would be played into the file that takes its name.
        link_or_copy_no_replace(journal, aside.string() + "-journal");
        // ENOENT is accepted: the journal being gone already is the state wanted here.
        if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
            throw BackupError("Impossible de mettre de côté le journal de la base endommagée : " +
                              system_error_text(errno) + ".");
        }
    }
    return aside;
}

}  // namespace

// The path is judged before SQLite sees it, then the content. Exceptions from opening and checking
// are turned into states, so a caller such as newest_good_copy can simply compare the state with
// Good.
StoreCheck check_store_file(const fs::path& file, CheckDepth depth) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec || status.type() == fs::file_type::not_found) return {StoreState::Absent, {}};
    // status follows links, so a link to a regular file passes; a folder or a device does not.
    if (status.type() != fs::file_type::regular) return {StoreState::Unreadable, {}};
    try {
        SQLite::Database db = open_for_reading(file);
        // The check runs before the search for the table, so Empty and Good are said only of a
        // file in which it found nothing.
        if (std::string finding = run_check(db, depth); !finding.empty()) {
            return {StoreState::Damaged, finding};
        }
        // A file of zero bytes is a valid empty database to SQLite, so it ends up here as Empty
        // and not as Damaged.
        if (!has_table(db, "recipes")) return {StoreState::Empty, {}};
        return {StoreState::Good, {}};
    } catch (const SQLite::Exception& e) {
        if (is_damage_code(e.getErrorCode())) return {StoreState::Damaged, damage_words(e.getErrorCode())};
        if (is_busy_code(e.getErrorCode())) return {StoreState::Busy, {}};
        return {StoreState::Unreadable, e.what()};
    } catch (const std::exception& e) {
        return {StoreState::Unreadable, e.what()};
    }
}

// Counts what a copy holds without loading it. Every failure leaves as BackupError, which
// newest_good_copy relies on to move on to the next copy.
StoreSummary summarize_store_file(const fs::path& file) {
    try {
        SQLite::Database db(file, SQLite::OPEN_READONLY, BUSY_MS);
        StoreSummary summary;
        SQLite::Statement titles(db, "SELECT title FROM recipes");
        while (titles.executeStep()) {
            const SQLite::Column title = titles.getColumn(0);
            // Must stay the same rule as in read_store_contents, or the count shown would differ
            // from the recipes read as the cook's own.
            if (!title.isText() || !is_builtin_title(title.getString())) ++summary.own_recipes;
        }
        for (const CookTable& table : cook_tables()) {
            const std::string name(table.name);
            // A table the copy lacks is left out of the summary, not listed with zero rows.
            if (!has_table(db, name)) continue;
            SQLite::Statement count(db, "SELECT count(*) FROM \"" + name + "\"");
            count.executeStep();
            summary.table_rows.emplace_back(name, static_cast<std::size_t>(count.getColumn(0).getInt64()));
        }
        return summary;
    } catch (const std::exception& e) {
        throw BackupError("La copie « " + file.filename().string() +
                          " » ne peut pas être lue : " + caught_failure_text(e) + ".");
    }
}

// The steps are: fill a temporary file, check it, give it a free name, then remove old copies.
// Leaving before the naming step leaves no new file under a backup name, and the old copies are
// touched only once the new one has its name.
BackupResult take_backup(const fs::path& store, const fs::path& folder, const BackupStamp& now) {
    std::error_code ec;
    // Tested before the folder is created, so that a missing store does not leave an empty backup
    // folder behind.
    if (!fs::is_regular_file(store, ec)) return {BackupResult::Status::NoStore, {}, {}};
    fs::create_directories(folder, ec);
    if (ec) return failed(folder, french_cause(cause_of_system_error(ec.value()), ec.message()));

    try {
        // The copy is a temporary file of the one writer, beside its final name; SQLite fills it.
        auto temp = std::make_unique<AtomicFile>(folder / backup_file_name(now, 1), TargetLink::replace);
        temp->hand_over();
        const fs::path copy_path = temp->temporary();
        // Declared before the block that opens the databases, so its destructor runs after they
        // are closed, on every way out, early returns and exceptions included.
        struct JournalCleanup {
            fs::path file;
            ~JournalCleanup() {
                std::error_code ignored;
                fs::remove(file.string() + "-journal", ignored);
            }
        } journal_cleanup{copy_path};

        {
            // Both connections live in this block only: the copy must be closed before the file is
            // given its final name below.
            SQLite::Database source = open_for_reading(store);
            if (!has_table(source, "recipes")) return {BackupResult::Status::NoStore, {}, {}};
            SQLite::Database copy(copy_path, SQLite::OPEN_READWRITE, BUSY_MS);
            sqlite3_backup* backup =
                sqlite3_backup_init(copy.getHandle(), "main", source.getHandle(), "main");
            // When sqlite3_backup_init fails, it leaves the error in the destination connection,
            // which is why the copy is asked and not the source.
            if (backup == nullptr) {
                const int code = sqlite3_extended_errcode(copy.getHandle());
                return failed(folder, cause_words(code, sqlite3_system_errno(copy.getHandle()),
                                                  sqlite3_errmsg(copy.getHandle())));
            }
            int rc = SQLITE_OK;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BUSY_MS);
            do {
                // -1 copies all the remaining pages in one step, so the source stays locked for
                // reading throughout and the copy shows a single state of it. Success is
                // SQLITE_DONE, not SQLITE_OK.
                rc = sqlite3_backup_step(backup, -1);
                if (is_busy_code(rc)) {
                    // The limit is looked at only after a refused step, and a step may itself wait
                    // for the connection's own busy timeout, so the whole wait can exceed BUSY_MS.
                    if (std::chrono::steady_clock::now() > deadline) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            } while (rc == SQLITE_OK || is_busy_code(rc));
            // Called whatever rc holds, because it frees the backup object and must come before
            // the connections close. Its own result is not needed: rc already has the outcome of
            // the last step.
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                if (is_busy_code(rc)) return busy();
                // The error is the source's when it is damaged, else the copy's (its disk, its folder).
                const int source_code = sqlite3_extended_errcode(source.getHandle());
                // Damage is tested before the causes on the copy's side, so that a damaged store
                // is reported as StoreDamaged and not as a mere failed backup.
                if (is_damage_code(rc) || is_damage_code(source_code)) {
                    return {BackupResult::Status::StoreDamaged,
                            {},
                            damage_words(is_damage_code(rc) ? rc : source_code)};
                }
                const int code = sqlite3_extended_errcode(copy.getHandle());
                int error_number = sqlite3_system_errno(copy.getHandle());
                // The connection may hold no system error number; the file layer is then asked for
                // the last one it met, so that the message can name a cause.
                if (error_number == 0) {
                    int file_error = 0;
                    if (sqlite3_file_control(copy.getHandle(), "main", SQLITE_FCNTL_LAST_ERRNO,
                                             &file_error) == SQLITE_OK) {
                        error_number = file_error;
                    }
                }
                // The copy's extended code is preferred as the more precise; rc stands in when
                // that connection records no error.
                return failed(folder,
                              cause_words(code != SQLITE_OK ? code : rc, error_number, sqlite3_errstr(rc)));
            }
            // The copy is page for page the store: a finding here is the store's damage.
            if (std::string finding = run_check(copy, CheckDepth::Full); !finding.empty()) {
                return {BackupResult::Status::StoreDamaged, {}, finding};
            }
        }

        fs::path final_copy;
        // The first free serial wins: if the name with serial 1 is taken, serial 2 is tried, up to
        // 999. The loop ends as soon as final_copy is set.
        for (int serial = 1; serial < 1000 && final_copy.empty(); ++serial) {
            const fs::path candidate = folder / backup_file_name(now, serial);
            if (temp->commit_as_new(candidate)) final_copy = candidate;
        }
        if (final_copy.empty()) return failed(folder, "trop de copies portent déjà ce nom");

        for (const BackupCopy& old : copies_to_remove(list_backups(folder), final_copy)) {
            std::error_code ignored;
            // A removal that fails is ignored: the new copy exists by now, and the result remains
            // Taken.
            fs::remove(old.file, ignored);
        }
        sync_folder(folder);
        return {BackupResult::Status::Taken, final_copy, {}};
    } catch (const SQLite::Exception& e) {
        // Reached when opening, looking for the table or checking throws. The order matters:
        // damage and locks have their own statuses, and only what remains becomes Failed.
        if (is_damage_code(e.getErrorCode())) {
            return {BackupResult::Status::StoreDamaged, {}, damage_words(e.getErrorCode())};
        }
        if (is_busy_code(e.getErrorCode())) return busy();
        return failed(folder, cause_words(e.getExtendedErrorCode(), 0, e.what()));
    } catch (const BackupError& e) {
        std::string what = e.what();
        // The text continues a sentence after " : ", so its capital is lowered: "Impossible"
        // becomes "impossible". A first letter with an accent starts with a byte outside A–Z in
        // UTF-8 and stays as it is.
        if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z')
            what[0] = static_cast<char>(what[0] - 'A' + 'a');
        return {BackupResult::Status::Failed,
                {},
                "La sauvegarde automatique de la base de recettes n'a pas pu être faite : " + what +
                    ". Cuivrelle continue sans elle."};
    } catch (const std::exception& e) {
        return failed(folder, failure_text(e));
    }
}

// The first listed copy whose stamp has the same day as `now` ends the search, and its path is
// returned with NotDue, so that a second start on one day makes no second copy.
BackupResult take_session_backup(const fs::path& store, const fs::path& folder, const BackupStamp& now) {
    for (const BackupCopy& copy : list_backups(folder)) {
        if (copy.stamp.same_day(now)) return {BackupResult::Status::NotDue, copy.file, {}};
    }
    return take_backup(store, folder, now);
}

// Gives the answer of take_session_backup without touching the store: NotDue with today's copy if
// there is one, else Busy with the message that the backup will be made at the next start.
BackupResult skipped_session_backup(const fs::path& folder, const BackupStamp& now) {
    for (const BackupCopy& copy : list_backups(folder)) {
        if (copy.stamp.same_day(now)) return {BackupResult::Status::NotDue, copy.file, {}};
    }
    return busy();
}

std::string busy_backup_message() {
    // The table's words for a lock ask to try again; here the next start does.
    return "La sauvegarde automatique de la base de recettes n'a pas été faite : la base est utilisée par "
           "un autre programme. Elle sera faite au prochain démarrage ; Cuivrelle continue sans elle.";
}

std::optional<GoodCopy> newest_good_copy(const fs::path& folder) {
    std::vector<BackupCopy> copies = list_backups(folder);
    // Walked from the end, so "newest" depends on list_backups giving the oldest copy first.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        // Only Good will do: a copy that is empty, locked or unreadable is passed over like a
        // damaged one.
        if (check_store_file(it->file, CheckDepth::Full).state != StoreState::Good) continue;
        try {
            // A copy may pass the check and still fail to be summarized, for instance when its
            // recipes table has no title column; the search then goes on with the next older one.
            return GoodCopy{*it, summarize_store_file(it->file)};
        } catch (const BackupError&) {
        }
    }
    return std::nullopt;
}

// True only if the copy has a row under the same key that equals the recipe as a whole; an edited
// recipe gives false. Any failure to read also gives false, so doubt counts as "not held".
bool copy_holds_recipe(const fs::path& copy, const Recipe& recipe) {
    if (!recipe.id) return false;
    try {
        SQLite::Database db(copy, SQLite::OPEN_READONLY, BUSY_MS);
        SQLite::Statement row(db, std::string(SELECT_ALL_ROWS) + " WHERE id=?");
        row.bind(1, static_cast<int64_t>(*recipe.id));
        return row.executeStep() && RecipeDB::row_to_dict(row) == recipe;
    } catch (const std::exception&) {
        return false;
    }
}

// Only looks for a name and reserves nothing: if another file takes it before keep_aside runs,
// keep_aside goes on to a later serial. A dangling link counts as taken here.
fs::path damaged_store_aside_name(const fs::path& store, const BackupStamp& now) {
    for (int serial = 1;; ++serial) {
        fs::path candidate = store.parent_path() / aside_name(now, serial);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

// The copy is read in full before the damaged file is touched, so an unreadable copy throws with
// the store and its journal still as they were. Until the final commit, the store's name still
// leads to the damaged file.
fs::path replace_damaged_store(const fs::path& store, const fs::path& copy, const BackupStamp& now) {
    // 1. The copy, whole and synced, beside the store under a temporary name.
    AtomicFile temp(store, TargetLink::replace);
    {
        const int in = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            throw BackupError("La copie « " + copy.string() +
                              " » ne peut pas être lue : " + system_error_text(errno) + ".");
        // Closes the descriptor on the throwing paths too, such as a failed read or write.
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{in};
        std::string buffer(1 << 16, '\0');
        while (true) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            // A read interrupted by a signal is no failure; it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                throw BackupError("La copie « " + copy.string() +
                                  " » ne peut pas être lue : " + system_error_text(errno) + ".");
            }
            // Zero bytes mark the end of the file. Shorter reads before it are normal, which is
            // why n and not the buffer's size is written.
            if (n == 0) break;
            temp.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
    // 2. The damaged file keeps a second name that nothing overwrites.
    const fs::path aside = keep_aside(store, now);
    // 3. The copy takes the store's name in one rename (synced before, as every commit).
    temp.commit();
    return aside;
}

// For starting again without a copy. The second name is made first, so unlinking the store's name
// frees it while the damaged content remains reachable under the returned path.
fs::path set_damaged_store_aside(const fs::path& store, const BackupStamp& now) {
    const fs::path aside = keep_aside(store, now);
    // If this fails, the damaged file stays under both names; a name that is already gone is
    // accepted.
    if (::unlink(store.c_str()) != 0 && errno != ENOENT) {
        throw BackupError("Impossible de libérer le nom de la base endommagée : " + system_error_text(errno) +
                          ".");
    }
    sync_folder(store.parent_path());
    return aside;
}

}  // namespace cuivrelle
