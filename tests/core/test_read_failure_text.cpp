// The message that a failed read of the recipe file puts into the panes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <new>
#include <stdexcept>
#include <string>

#include "sheets/read_failure_text.h"
#include "support/temp_appdata.h"

namespace cuivrelle {
namespace {

// Pins the exact French text for a failed read, character by character. The full message wraps a
// path and a cause in fixed lines, and the cause is also tested alone against SQLite result codes
// and ordinary exceptions. Most failures here are built by hand; the last test gets a real one
// from SQLite by reading a file of junk, so the code it carries is SQLite's own.
TEST(ReadFailureText, SaysWhatFailedWhereWhyAndWhatComesNext) {
    const SQLite::Exception failure("no such table: recipes", SQLITE_ERROR);
    EXPECT_EQ(store_read_failure_text("/home/cook/Orvaleine/Cuivrelle/recettes.sqlite", failure),
              "Le fichier des recettes n'a pas pu être lu.\n"
              "\n"
              "Fichier : /home/cook/Orvaleine/Cuivrelle/recettes.sqlite\n"
              "Cause : une table de la base est absente ou incomplète\n"
              "\n"
              "La recherche sera relancée à la prochaine touche.");
}

TEST(ReadFailureText, ControlCharactersOfThePathAndCauseAreEscaped) {
    const std::runtime_error failure("line one\nline two");
    // The doubled backslashes expect visible escapes in place of the raw bytes: the newline
    // becomes a backslash and n, and byte 0x1B becomes \x1B with upper-case hex digits. The breaks
    // between the message's own lines stay real newlines.
    EXPECT_EQ(store_read_failure_text("/tmp/a\nb\x1b/recettes.sqlite", failure),
              "Le fichier des recettes n'a pas pu être lu.\n"
              "\n"
              "Fichier : /tmp/a\\nb\\x1B/recettes.sqlite\n"
              "Cause : erreur inattendue (line one\\nline two)\n"
              "\n"
              "La recherche sera relancée à la prochaine touche.");
}

TEST(ReadFailureText, CausesInFrenchFromSqlitesResultCodes) {
    struct Case {
        int code;
        const char* message;
        const char* cause;
    };
    // The table's French words; SQLite's English never follows them.
    const Case cases[] = {
        {SQLITE_BUSY, "database is locked",
         "la base est utilisée par un autre programme (réessaie dans un instant)"},
        {SQLITE_BUSY_SNAPSHOT, "database is locked",
         "la base est utilisée par un autre programme (réessaie dans un instant)"},
        {SQLITE_LOCKED, "database table is locked",
         "la base est utilisée par un autre programme (réessaie dans un instant)"},
        {SQLITE_CORRUPT, "database disk image is malformed", "le fichier est endommagé"},
        {SQLITE_NOTADB, "file is not a database", "ce fichier n'est pas un fichier de recettes"},
        {SQLITE_IOERR_READ, "disk I/O error", "le disque n'a pas pu lire ou écrire les données"},
        {SQLITE_CANTOPEN, "unable to open database file", "le fichier ne peut pas être ouvert"},
        {SQLITE_NOMEM, "out of memory", "la mémoire manque"},
        {SQLITE_FULL, "database or disk is full", "le disque est plein"},
        {SQLITE_SCHEMA, "database schema has changed",
         "la structure de la base a changé pendant l'opération (réessaie)"},
        {SQLITE_ERROR, "no such column: shopping", "une table de la base est absente ou incomplète"},
        {SQLITE_ERROR, "near \"x\": syntax error", "erreur inattendue de la base de données (code 1)"},
    };
    // The extended codes must give the cause of their primary code: SQLITE_BUSY_SNAPSHOT is 517,
    // whose low byte is 5, SQLITE_BUSY. The two SQLITE_ERROR rows share code 1, so there the
    // message decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read_failure_cause(SQLite::Exception(c.message, c.code)), c.cause);
    }
    // Memory failure reads the same whether C++ or SQLite reports it, while another exception has
    // its own text put in brackets.
    EXPECT_EQ(read_failure_cause(std::bad_alloc()), "la mémoire manque");
    EXPECT_EQ(read_failure_cause(std::runtime_error("boom")), "erreur inattendue (boom)");
}

TEST(ReadFailureText, AFileThatIsNotADatabase) {
    const auto dir = testing::make_temp_dir("cuivrelle-notadb");
    const auto file = dir / "recettes.sqlite";
    testing::write_file(file, std::string(4096, 'x'));
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        // SQLite reads the header lazily, so the junk is normally noticed at this first query and
        // not when the file is opened.
        db.exec("SELECT * FROM recipes");
        ADD_FAILURE() << "the read did not fail";
    } catch (const SQLite::Exception& e) {
        EXPECT_EQ(read_failure_cause(e), "ce fichier n'est pas un fichier de recettes");
    }
    // The connection was closed on leaving the try block, and ADD_FAILURE does not return, so the
    // folder is removed after a failed check too.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cuivrelle
