// The words of a store failure: causes in French, the original text kept for the rest, one line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

#include "recipes/store_error_text.h"

namespace cuivrelle {
namespace {

TEST(StoreErrorText, ResultCodesAndSystemErrorsGiveTheirCause) {
    struct Case {
        int result;
        int error_number;
        StoreCause cause;
    };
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
        {SQLITE_IOERR_READ, EIO, StoreCause::Other},
        {SQLITE_CORRUPT, 0, StoreCause::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cause_of_sqlite_error(c.result, c.error_number), c.cause)
            << c.result << " / " << c.error_number;
    }
}

TEST(StoreErrorText, OtherCausesKeepTheOriginalTextInParentheses) {
    EXPECT_EQ(french_cause(StoreCause::Other, "disk I/O error"), "erreur inattendue (disk I/O error)");
    EXPECT_EQ(french_cause(StoreCause::DiskFull, "database or disk is full"), "le disque est plein");
    EXPECT_EQ(store_error_message("/tmp/a/recettes.sqlite", "", StoreCause::Other, "disk I/O error"),
              "Impossible d'ouvrir la base de recettes /tmp/a/recettes.sqlite : erreur inattendue (disk I/O "
              "error)");
    EXPECT_EQ(
        store_error_message("/x/recettes.sqlite", "le dossier de données ne peut pas être créé",
                            StoreCause::Missing, "No such file or directory"),
        "Impossible d'ouvrir la base de recettes /x/recettes.sqlite : le dossier de données ne peut pas être "
        "créé, un dossier du chemin n'existe pas");
}

TEST(StoreErrorText, ControlCharactersAreEscapedAndTheRestKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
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
