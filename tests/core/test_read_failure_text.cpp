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

TEST(ReadFailureText, SaysWhatFailedWhereWhyAndWhatComesNext) {
    const SQLite::Exception failure("no such table: recipes", SQLITE_ERROR);
    EXPECT_EQ(store_read_failure_text("/home/cook/Orvaleine/Cuivrelle/recettes.sqlite", failure),
              "Le fichier des recettes n'a pas pu être lu.\n"
              "\n"
              "Fichier : /home/cook/Orvaleine/Cuivrelle/recettes.sqlite\n"
              "Cause : la table des recettes est absente ou incomplète (no such table: recipes)\n"
              "\n"
              "La recherche sera relancée à la prochaine touche.");
}

TEST(ReadFailureText, ControlCharactersOfThePathAndCauseAreEscaped) {
    const std::runtime_error failure("line one\nline two");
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
    const Case cases[] = {
        {SQLITE_BUSY, "database is locked",
         "le fichier est verrouillé par un autre programme (database is locked)"},
        {SQLITE_BUSY_SNAPSHOT, "database is locked",
         "le fichier est verrouillé par un autre programme (database is locked)"},
        {SQLITE_LOCKED, "database table is locked",
         "le fichier est verrouillé par un autre programme (database table is locked)"},
        {SQLITE_CORRUPT, "database disk image is malformed",
         "le fichier est endommagé ou n'est pas une base de recettes (database disk image is malformed)"},
        {SQLITE_NOTADB, "file is not a database",
         "le fichier est endommagé ou n'est pas une base de recettes (file is not a database)"},
        {SQLITE_IOERR_READ, "disk I/O error", "erreur de lecture sur le disque (disk I/O error)"},
        {SQLITE_CANTOPEN, "unable to open database file",
         "le fichier ne peut pas être ouvert (unable to open database file)"},
        {SQLITE_PERM, "access permission denied", "l'accès au fichier est refusé (access permission denied)"},
        {SQLITE_NOMEM, "out of memory", "mémoire insuffisante (out of memory)"},
        {SQLITE_FULL, "database or disk is full", "le disque est plein (database or disk is full)"},
        {SQLITE_SCHEMA, "database schema has changed",
         "la structure du fichier a changé pendant la lecture (database schema has changed)"},
        {SQLITE_ERROR, "no such column: shopping",
         "la table des recettes est absente ou incomplète (no such column: shopping)"},
        {SQLITE_ERROR, "near \"x\": syntax error", "erreur de la base de données (near \"x\": syntax error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read_failure_cause(SQLite::Exception(c.message, c.code)), c.cause);
    }
    EXPECT_EQ(read_failure_cause(std::bad_alloc()), "mémoire insuffisante");
    EXPECT_EQ(read_failure_cause(std::runtime_error("boom")), "erreur inattendue (boom)");
}

TEST(ReadFailureText, AFileThatIsNotADatabase) {
    const auto dir = testing::make_temp_dir("cuivrelle-notadb");
    const auto file = dir / "recettes.sqlite";
    testing::write_file(file, std::string(4096, 'x'));
    try {
        SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
        db.exec("SELECT * FROM recipes");
        ADD_FAILURE() << "the read did not fail";
    } catch (const SQLite::Exception& e) {
        EXPECT_EQ(
            read_failure_cause(e).rfind("le fichier est endommagé ou n'est pas une base de recettes (", 0),
            0U)
            << read_failure_cause(e);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cuivrelle
