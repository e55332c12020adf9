/*
 * Joins fixed French sentences, the path and the cause into one string, taking the cause through
 * read_failure_cause so that both functions word it alike.
 */
#include "sheets/read_failure_text.h"

#include "recipes/store_error_text.h"

namespace cuivrelle {

std::string read_failure_cause(const std::exception& failure) {
    return failure_text(failure);
}

std::string store_read_failure_text(const std::filesystem::path& db_path, const std::exception& failure) {
    // The path goes through escape_controls because a file name may hold a line feed, which would
    // split the "Fichier :" line.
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
