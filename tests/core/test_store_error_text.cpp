// The words of a store failure: causes in French, the original text kept for the rest, one line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

// The system's error number refines what SQLite's code alone leaves open: SQLITE_CANTOPEN is
// ReadOnly with EROFS, NoPermission with EACCES, Missing with ENOENT, and Other when the number is
// 0.
TEST(StoreErrorText, ResultCodesAndSystemErrorsGiveTheirCause) {
    struct Case {
        int result;
        int error_number;
        StoreCause cause;
    };
    // Extended codes stand beside primary ones because both can arrive: SQLITE_READONLY_DIRECTORY
    // must give the same cause as SQLITE_READONLY. Among the I/O errors the number decides, so a
    // write with ENOSPC is a full disk, while a read with EIO or 0 is a disk error.
    const Case cases[] = {
        {SQLITE_BUSY, 0, StoreCause::Locked},
        {SQLITE_LOCKED, 0, StoreCause::Locked},
        {SQLITE_NOTADB, 0, StoreCause::NotARecipeFile},
        {SQLITE_FULL, 0, StoreCause::DiskFull},
        {SQLITE_IOERR_WRITE, EFBIG, StoreCause::DiskFull},  // a file-size limit
        {SQLITE_IOERR_WRITE, ENOSPC, StoreCause::DiskFull},
        {SQLITE_IOERR_FSYNC, EDQUOT, StoreCause::DiskFull},
        {SQLITE_READONLY, 0, StoreCause::ReadOnly},
        {SQLITE_READONLY_DIRECTORY, 0, StoreCause::ReadOnly},
        {SQLITE_CANTOPEN, EROFS, StoreCause::ReadOnly},
        {SQLITE_CANTOPEN, EACCES, StoreCause::NoPermission},
        {SQLITE_CANTOPEN, ENOTDIR, StoreCause::NotAFolder},
        {SQLITE_CANTOPEN, ENOENT, StoreCause::Missing},
        {SQLITE_CANTOPEN, EISDIR, StoreCause::NotARecipeFile},
        {SQLITE_CANTOPEN, 0, StoreCause::Other},
        {SQLITE_IOERR_READ, EIO, StoreCause::DiskError},
        {SQLITE_IOERR_READ, 0, StoreCause::DiskError},
        {SQLITE_CORRUPT, 0, StoreCause::Damaged},
        {SQLITE_NOMEM, 0, StoreCause::NoMemory},
        {SQLITE_CONSTRAINT, 0, StoreCause::Other},
    };
    for (const Case& c : cases) {
        // Both numbers are printed because the rows share this one line, which could not tell by
        // itself which of them failed.
        EXPECT_EQ(cause_of_sqlite_error(c.result, c.error_number), c.cause)
            << c.result << " / " << c.error_number;
    }
}

TEST(StoreErrorText, OtherCausesNeverShowTheLibrarysEnglish) {
    EXPECT_EQ(french_cause(StoreCause::Other, "disk I/O error"), "erreur inattendue");
    // The cause is Other here as well, so the original text is what selects this sentence instead
    // of the general one.
    EXPECT_EQ(french_cause(StoreCause::Other, "no such table: menu_entries"),
              "une table de la base est absente ou incomplète");
    EXPECT_EQ(french_cause(StoreCause::DiskFull, "database or disk is full"), "le disque est plein");
    // An empty second argument leaves no trace: the cause follows the colon directly. In the next
    // case the detail comes first and the cause is joined to it by a comma.
    EXPECT_EQ(store_error_message("/tmp/a/recettes.sqlite", "", StoreCause::Other, "disk I/O error"),
              "Impossible d'ouvrir la base de recettes /tmp/a/recettes.sqlite : erreur inattendue");
    EXPECT_EQ(
        store_error_message("/x/recettes.sqlite", "le dossier de données ne peut pas être créé",
                            StoreCause::Missing, "No such file or directory"),
        "Impossible d'ouvrir la base de recettes /x/recettes.sqlite : le dossier de données ne peut pas être "
        "créé, un dossier du chemin n'existe pas");
}

// Every text that a message can hold for a failure: no errno value and no SQLite result code
// gives one of the library's or the system's English phrases that reached the cook before.
TEST(StoreErrorText, NoCauseOfTheTableIsInEnglish) {
    // Fragments, searched for with their exact case, so "No space left" also catches a longer
    // phrase that contains it.
    const char* english[] = {"database is locked",
                             "database or disk is full",
                             "attempt to write a readonly database",
                             "Permission denied",
                             "Unknown error",
                             "Not a directory",
                             "File exists",
                             "No space left",
                             "Read-only file system",
                             "No such file",
                             "Input/output error",
                             "disk I/O error",
                             "number overflow",
                             "Success"};
    // An empty text would pass the search for phrases, so it is refused first. `input` names the
    // numbers that produced the text.
    const auto check = [&](const std::string& text, const std::string& input) {
        EXPECT_FALSE(text.empty()) << input;
        for (const char* phrase : english)
            EXPECT_EQ(text.find(phrase), std::string::npos) << input << ": " << text;
    };
    // The range runs well past the numbers that Linux assigns, so unassigned ones must get a
    // French text too.
    for (int error_number = 0; error_number < 256; ++error_number) {
        check(system_error_text(error_number), "errno " + std::to_string(error_number));
    }
    // Primary and extended codes are mixed. An extended code keeps its primary one in the low
    // byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
    const int codes[] = {
        SQLITE_ERROR,       SQLITE_PERM,           SQLITE_BUSY,          SQLITE_LOCKED,
        SQLITE_NOMEM,       SQLITE_READONLY,       SQLITE_IOERR,         SQLITE_CORRUPT,
        SQLITE_FULL,        SQLITE_CANTOPEN,       SQLITE_NOTADB,        SQLITE_IOERR_WRITE,
        SQLITE_IOERR_FSYNC, SQLITE_IOERR_READ,     SQLITE_BUSY_SNAPSHOT, SQLITE_READONLY_DBMOVED,
        SQLITE_IOERR_NOMEM, SQLITE_CANTOPEN_ISDIR, SQLITE_AUTH};
    for (const int code : codes) {
        // All 19 × 9 = 171 pairs are tried, even unlikely ones such as SQLITE_BUSY with ENOSPC,
        // since an error number may be left over from another call.
        for (const int error_number : {0, ENOSPC, EACCES, EROFS, EIO, ENOTDIR, EEXIST, EDQUOT, EFBIG}) {
            // SQLite's own words for the code, which the French replaces.
            check(sqlite_error_text(code, error_number, sqlite3_errstr(code)),
                  "SQLite " + std::to_string(code) + " / errno " + std::to_string(error_number));
        }
    }
    EXPECT_EQ(system_error_text(ENOSPC), "le disque est plein");
    EXPECT_EQ(system_error_text(EEXIST), "un élément du chemin n'est pas un dossier");
    // A number without a sentence of its own is told by its value, 18 for EXDEV on Linux. Zero
    // means that the system reported nothing, so it gets the general words and no number.
    EXPECT_EQ(system_error_text(EXDEV), "erreur du système n° " + std::to_string(EXDEV));
    EXPECT_EQ(system_error_text(0), "erreur inattendue");
    EXPECT_EQ(sqlite_error_text(SQLITE_BUSY, 0, "database is locked"),
              "la base est utilisée par un autre programme (réessaie dans un instant)");
    EXPECT_EQ(sqlite_error_text(SQLITE_READONLY, 0, "attempt to write a readonly database"),
              "l'emplacement est en lecture seule");
    // SQLite's words only choose the French; an unexpected failure is told by its code.
    EXPECT_EQ(sqlite_error_text(SQLITE_ERROR, 0, "no such table: recipes"),
              "une table de la base est absente ou incomplète");
    // SQLITE_ERROR has the value 1, the code shown. The same code gave the sentence about a
    // missing table just above, so the words are examined before the code is used.
    EXPECT_EQ(sqlite_error_text(SQLITE_ERROR, 0, "near \"x\": syntax error"),
              "erreur inattendue de la base de données (code 1)");
    // SQLITE_CONSTRAINT has the cause Other in the first test, yet its sentence is not the general
    // one: the cause alone does not settle the text.
    EXPECT_EQ(sqlite_error_text(SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: recipes.title"),
              "la base refuse ce changement (une règle de ses tables l'interdit)");
}

// filesystem_error and SQLite::Exception both derive from std::runtime_error, so failure_text must
// recognise them before it falls back to the general case.
TEST(StoreErrorText, CaughtFailuresAreToldByTheirKind) {
    EXPECT_EQ(failure_text(
                  std::filesystem::filesystem_error("mkdir", std::make_error_code(std::errc::file_exists))),
              "un élément du chemin n'est pas un dossier");
    EXPECT_EQ(failure_text(
                  std::filesystem::filesystem_error("x", std::make_error_code(std::errc::not_a_directory))),
              "un élément du chemin n'est pas un dossier");
    EXPECT_EQ(failure_text(std::bad_alloc()), "la mémoire manque");
    // An unknown kind keeps its own words in brackets. The newline becomes a backslash and an n,
    // which holds the message to one line.
    EXPECT_EQ(failure_text(std::runtime_error("bizarre\n")), "erreur inattendue (bizarre\\n)");
    EXPECT_EQ(failure_text(SQLite::Exception("database or disk is full", SQLITE_FULL)),
              "le disque est plein");
    // The exception is built without the system's number, so the caller passes it as the second
    // argument.
    EXPECT_EQ(failure_text(SQLite::Exception("disk I/O error", SQLITE_IOERR_WRITE), ENOSPC),
              "le disque est plein");
}

// A save while another program writes: refused after a short wait, in French.
TEST(StoreErrorText, ALockedStoreIsToldAfterAShortWait) {
    testing::TempAppData appdata;
    RecipeDB db;
    // Opened without OPEN_CREATE, this connection needs the file to exist already, so `db` has to
    // come first.
    SQLite::Database other(appdata.db_file().string(), SQLite::OPEN_READWRITE);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would take none yet, and the insert
    // below would succeed.
    other.exec("BEGIN IMMEDIATE");
    Recipe r;
    r.title = "Pendant l'autre";
    r.category = "Cuisine";
    r.base_amount = 4;
    const auto start = std::chrono::steady_clock::now();
    try {
        insert_own_recipe(db, r);
        ADD_FAILURE() << "saved through another program's lock";
    } catch (const SQLite::Exception& e) {
        // The number must come from `db`, the connection whose write was refused, not from
        // `other`.
        EXPECT_EQ(failure_text(e, db.last_error_number()),
                  "la base est utilisée par un autre programme (réessaie dans un instant)");
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound proves that the store waited instead of refusing at once, with a tenth of
    // slack for timing: a timeout of 1000 ms would require 0.9 s.
    EXPECT_GE(waited, STORE_BUSY_TIMEOUT_MS / 1000.0 * 0.9);
    EXPECT_LT(waited, 3.0) << "the window would freeze that long";
    other.exec("ROLLBACK");
    // The same connection and recipe must work once the lock is gone, so the refused save may
    // leave no transaction open behind it.
    EXPECT_GT(insert_own_recipe(db, r), 0);
}

TEST(StoreErrorText, ControlCharactersAreEscapedAndTheRestKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // Newline, return and tab get their short escapes, other control bytes two hex digits, and the
    // Unicode line breaks U+0085, U+2028 and U+2029 four. A byte that is not UTF-8 becomes U+FFFD.
    // The NUL case gives its length, 5, because a plain literal would end at the NUL. Accents and
    // emoji pass unchanged, so bytes above 0x7F must be read as whole characters.
    const Case cases[] = {
        {"/home/léa/Données/recettes.sqlite", "/home/léa/Données/recettes.sqlite"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x1B[31mrouge\x7F", "\\x1B[31mrouge\\x7F"},
        {"fin\u0085ligne\u2028et\u2029plus", "fin\\u0085ligne\\u2028et\\u2029plus"},
        {"bad\xFFutf8", "bad\uFFFDutf8"},
        {"🍽️ Cuivrelle", "🍽️ Cuivrelle"},
    };
    for (const Case& c : cases) EXPECT_EQ(escape_controls(c.text), c.shown);
}

}  // namespace
}  // namespace cuivrelle
