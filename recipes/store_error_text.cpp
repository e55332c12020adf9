#include "recipes/store_error_text.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

#include "recipes/utf8.h"

namespace cuivrelle {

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
            return StoreCause::NotARecipeFile;
        default:
            return StoreCause::Other;
    }
}

StoreCause cause_of_sqlite_error(int result_code, int error_number) {
    switch (result_code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreCause::Locked;
        case SQLITE_NOTADB:
            return StoreCause::NotARecipeFile;
        case SQLITE_FULL:
            return StoreCause::DiskFull;
        case SQLITE_READONLY:
            return StoreCause::ReadOnly;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return error_number != 0 ? cause_of_system_error(error_number) : StoreCause::NoPermission;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            return cause_of_system_error(error_number);
        default:
            return StoreCause::Other;
    }
}

std::string french_cause(StoreCause cause, std::string_view original) {
    switch (cause) {
        case StoreCause::Locked:
            return "la base est verrouillée par un autre programme, peut-être une autre copie de Cuivrelle";
        case StoreCause::NotARecipeFile:
            return "ce fichier n'est pas un fichier de recettes";
        case StoreCause::DiskFull:
            return "le disque est plein";
        case StoreCause::NoPermission:
            return "vous n'avez pas la permission d'écrire à cet endroit";
        case StoreCause::ReadOnly:
            return "l'emplacement est en lecture seule";
        case StoreCause::NotAFolder:
            return "un élément du chemin n'est pas un dossier";
        case StoreCause::Missing:
            return "un dossier du chemin n'existe pas";
        case StoreCause::Other:
            break;
    }
    return "erreur inattendue (" + escape_controls(original) + ")";
}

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
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += encode_utf8(std::u32string_view(&c, 1));
        }
    }
    return out;
}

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
