#include "sheets/read_failure_text.h"

#include "recipes/store_error_text.h"

#include <sqlite3.h>

#include <SQLiteCpp/Exception.h>

#include <new>
#include <string_view>

namespace cuivrelle {

namespace {

std::string sqlite_cause(const SQLite::Exception& e) {
    const std::string_view what = e.what();
    switch (e.getErrorCode() & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "le fichier est verrouillé par un autre programme";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "le fichier est endommagé ou n'est pas une base de recettes";
        case SQLITE_IOERR:
            return "erreur de lecture sur le disque";
        case SQLITE_CANTOPEN:
            return "le fichier ne peut pas être ouvert";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "l'accès au fichier est refusé";
        case SQLITE_NOMEM:
            return "mémoire insuffisante";
        case SQLITE_FULL:
            return "le disque est plein";
        case SQLITE_SCHEMA:
            return "la structure du fichier a changé pendant la lecture";
        default:
            break;
    }
    if (what.find("no such table") != std::string_view::npos ||
        what.find("no such column") != std::string_view::npos) {
        return "la table des recettes est absente ou incomplète";
    }
    return "erreur de la base de données";
}

}  // namespace

std::string read_failure_cause(const std::exception& failure) {
    std::string cause;
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure)) {
        cause = sqlite_cause(*sqlite);
    } else if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return "mémoire insuffisante";
    } else {
        cause = "erreur inattendue";
    }
    const std::string_view what = failure.what();
    if (!what.empty()) cause += " (" + escape_controls(what) + ")";
    return cause;
}

std::string store_read_failure_text(const std::filesystem::path& db_path, const std::exception& failure) {
    return "Le fichier des recettes n'a pas pu être lu.\n"
           "\n"
           "Fichier : " +
           escape_controls(db_path.string()) +
           "\n"
           "Cause : " +
           read_failure_cause(failure) +
           "\n"
           "\n"
           "La recherche sera relancée à la prochaine touche.";
}

}  // namespace cuivrelle
