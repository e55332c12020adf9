/*
 * Turns failures from SQLite, the system and the standard library into French sentences for the
 * user. Numbers are first sorted into a StoreCause, by cause_of_system_error or
 * cause_of_sqlite_error, and french_cause words that cause. The functions above these choose the
 * route from the exception's type and add a number or more precise words when the cause is Other.
 * English library text is used to pick a sentence, and is quoted, with its control characters
 * escaped, only for failures that no table covers.
 */
#include "recipes/store_error_text.h"

#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include "recipes/utf8.h"

namespace cuivrelle {

// Several errno values share a cause when the user would be told the same thing. 0, meaning no
// error number is known, ends in Other like any unlisted value, and the callers rely on that to
// put their own fallback in its place.
StoreCause cause_of_system_error(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
            return StoreCause::NoPermission;
        case EROFS:
            return StoreCause::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StoreCause::DiskFull;
        case ENOTDIR:
        case EEXIST:  // the folder cannot be made: something else has its name
            return StoreCause::NotAFolder;
        case ENOENT:
            return StoreCause::Missing;
        case EISDIR:
            return StoreCause::IsAFolder;
        case EIO:
            return StoreCause::DiskError;
        case ENOMEM:
            return StoreCause::NoMemory;
        case EMFILE:
        case ENFILE:
            return StoreCause::TooManyFiles;
        case ENAMETOOLONG:
            return StoreCause::NameTooLong;
        case ELOOP:
            return StoreCause::LinkLoop;
        case EBUSY:
        case ETXTBSY:
            return StoreCause::Busy;
        default:
            return StoreCause::Other;
    }
}

// An extended SQLite code keeps its primary code in the low 8 bits, so the mask lets one case
// catch the whole family: SQLITE_IOERR_NOMEM is 3082, and 3082 & 0xff is 10, SQLITE_IOERR.
// error_number is the errno that goes with the failure, or 0.
StoreCause cause_of_sqlite_error(int result_code, int error_number) {
    switch (result_code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreCause::Locked;
        case SQLITE_NOTADB:
            return StoreCause::NotARecipeFile;
        case SQLITE_CORRUPT:
            return StoreCause::Damaged;
        case SQLITE_FULL:
            return StoreCause::DiskFull;
        case SQLITE_READONLY:
            return StoreCause::ReadOnly;
        case SQLITE_NOMEM:
            return StoreCause::NoMemory;
        case SQLITE_SCHEMA:
            return StoreCause::Schema;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            // The errno is the more precise of the two: with EROFS the user reads that the place
            // is read-only, not that a permission is lacking.
            return error_number != 0 ? cause_of_system_error(error_number) : StoreCause::NoPermission;
        case SQLITE_CANTOPEN: {
            // A folder in the database file's place is no recipe file.
            const StoreCause cause = cause_of_system_error(error_number);
            // With error_number 0 this gives Other, which sqlite_error_text later words as a file
            // that cannot be opened.
            return cause == StoreCause::IsAFolder ? StoreCause::NotARecipeFile : cause;
        }
        case SQLITE_IOERR: {
            // Compared with the whole code, since the mask has dropped the part that tells it
            // apart, and before the errno, which could otherwise name another cause.
            if (result_code == SQLITE_IOERR_NOMEM) return StoreCause::NoMemory;
            const StoreCause cause = cause_of_system_error(error_number);
            // ENOSPC here still reads as a full disk; only an errno that says nothing falls back
            // to the general disk error.
            return cause == StoreCause::Other ? StoreCause::DiskError : cause;
        }
        default:
            return StoreCause::Other;
    }
}

// `original` counts only for the cause Other, where it may reveal a missing table or column; for
// the other causes it is ignored, so callers may pass an empty view.
std::string french_cause(StoreCause cause, std::string_view original) {
    switch (cause) {
        case StoreCause::Locked:
            return "la base est utilisée par un autre programme (réessaie dans un instant)";
        case StoreCause::NotARecipeFile:
            return "ce fichier n'est pas un fichier de recettes";
        case StoreCause::DiskFull:
            return "le disque est plein";
        case StoreCause::NoPermission:
            return "tu n'as pas la permission d'écrire à cet endroit";
        case StoreCause::ReadOnly:
            return "l'emplacement est en lecture seule";
        case StoreCause::NotAFolder:
            return "un élément du chemin n'est pas un dossier";
        case StoreCause::Missing:
            return "un dossier du chemin n'existe pas";
        case StoreCause::IsAFolder:
            return "ce nom est celui d'un dossier";
        case StoreCause::Damaged:
            return "le fichier est endommagé";
        case StoreCause::DiskError:
            return "le disque n'a pas pu lire ou écrire les données";
        case StoreCause::NoMemory:
            return "la mémoire manque";
        case StoreCause::TooManyFiles:
            return "trop de fichiers sont ouverts";
        case StoreCause::NameTooLong:
            return "un nom du chemin est trop long";
        case StoreCause::LinkLoop:
            return "le chemin tourne en rond par des liens symboliques";
        case StoreCause::Busy:
            return "le fichier est occupé par un autre programme";
        case StoreCause::Schema:
            return "la structure de la base a changé pendant l'opération (réessaie)";
        case StoreCause::Other:
            break;
    }
    // The library's own words are English: they only tell which French words fit.
    if (original.find("no such table") != std::string_view::npos ||
        original.find("no such column") != std::string_view::npos) {
        return "une table de la base est absente ou incomplète";
    }
    return "erreur inattendue";
}

std::string system_error_text(int error_number) {
    const StoreCause cause = cause_of_system_error(error_number);
    if (cause != StoreCause::Other) return french_cause(cause, {});
    // There is no number worth showing when it is 0.
    if (error_number == 0) return "erreur inattendue";
    // The system's own words are English; its number is what tells the error apart.
    return "erreur du système n° " + std::to_string(error_number);
}

std::string sqlite_error_text(int result_code, int error_number, std::string_view original) {
    const StoreCause cause = cause_of_sqlite_error(result_code, error_number);
    std::string text = french_cause(cause, original);
    // Other alone is not enough to go on: french_cause may have recognised a missing table, and
    // that sentence must be kept. The comparison depends on the exact words that french_cause ends
    // with, so the two strings must change together.
    if (cause == StoreCause::Other && text == "erreur inattendue") {
        switch (result_code & 0xff) {
            case SQLITE_CONSTRAINT:
                return "la base refuse ce changement (une règle de ses tables l'interdit)";
            case SQLITE_TOOBIG:
                return "un texte est trop grand pour la base";
            case SQLITE_INTERRUPT:
                return "l'opération a été interrompue";
            case SQLITE_CANTOPEN:
                return "le fichier ne peut pas être ouvert";
            default:
                // SQLite's code, not its English words, tells one unexpected failure from another.
                text = "erreur inattendue de la base de données (code " + std::to_string(result_code) + ")";
        }
    }
    return text;
}

// The exception's type decides which number is trusted. `error_number` serves only the SQLite
// branch; a std::system_error carries its own value.
std::string failure_text(const std::exception& failure, int error_number) {
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure)) {
        // A negative extended code means that the exception holds none, so the primary code is
        // used.
        const int code =
            sqlite->getExtendedErrorCode() >= 0 ? sqlite->getExtendedErrorCode() : sqlite->getErrorCode();
        return sqlite_error_text(code, error_number, sqlite->what());
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        const std::error_category& category = system->code().category();
        // Only these two categories hold errno values. A stream failure is also a
        // std::system_error, but its value 1 belongs to another category and would be misread as
        // EPERM; it goes on to the last line instead.
        if (category == std::generic_category() || category == std::system_category()) {
            return system_error_text(system->code().value());
        }
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr)
        return french_cause(StoreCause::NoMemory, {});
    // Not a library's failure: its own words may be all there is to tell.
    return "erreur inattendue (" + escape_controls(failure.what()) + ")";
}

// Differs from failure_text for exceptions of other types: their words are returned on their own,
// without the "erreur inattendue" around them. The three library types tested here are translated
// by failure_text.
std::string caught_failure_text(const std::exception& failure) {
    if (dynamic_cast<const SQLite::Exception*>(&failure) != nullptr ||
        dynamic_cast<const std::system_error*>(&failure) != nullptr ||
        dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return failure_text(failure);
    }
    return escape_controls(failure.what());
}

// Keeps a text on one line and free of control characters when it is shown. It works on code
// points, not bytes: "É" is C3 89 in UTF-8, and its second byte taken alone would look like a
// control in the range 80 to 9F. A backslash already in the text passes unchanged, so the result
// cannot be turned back.
std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : decode_utf8(text)) {
        char escape[16];
        if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            // U+2028 and U+2029 are the Unicode line and paragraph separators, which may break a
            // line as "\n" does. Four digits are enough, as 2029 is the highest value that comes
            // here.
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += encode_utf8(std::u32string_view(&c, 1));
        }
    }
    return out;
}

// Builds "… <path> : <step>, <cause>", or leaves out the step and its comma when `step` is empty.
// The path is escaped because a file name may hold a line break; `step` is added as it stands, and
// `original` only helps french_cause to choose.
std::string store_error_message(const std::filesystem::path& db_path, std::string_view step, StoreCause cause,
                                std::string_view original) {
    std::string message =
        "Impossible d'ouvrir la base de recettes " + escape_controls(db_path.string()) + " : ";
    if (!step.empty()) {
        message += step;
        message += ", ";
    }
    return message + french_cause(cause, original);
}

}  // namespace cuivrelle
