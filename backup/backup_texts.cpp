/*
 * Composes the French messages about backups: what a copy or an archive holds, what a restore
 * would change or has changed, and what can be done with a damaged store. Counts go through
 * count_of, lists through joined and table names through table_rows_words, so the wording agrees
 * from one message to the next. Titles, paths, error causes and version strings pass through
 * escape_controls before they enter a sentence. The functions show nothing themselves: they read
 * their arguments and the list of cook tables, and return a string.
 */
#include "backup/backup_texts.h"

#include "recipes/cook_tables.h"
#include "recipes/store_error_text.h"
#include "recipes/utf8.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

std::string count_of(std::size_t n, const char* one, const char* many) {
    // Only 1 takes the first form; 0 takes the plural one, like 2.
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string guillemets(const std::string& text) {
    return "« " + escape_controls(text) + " »";
}

// "a", "a et b", "a, b et c".
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The last part gets " et ", the ones between get a comma; a single part gets neither, and
        // an empty list gives an empty text.
        if (k > 0) out += k + 1 == parts.size() ? " et " : ", ";
        out += parts[k];
    }
    return out;
}

// Up to eight titles, then how many more.
std::string titles(const std::vector<std::string>& list) {
    constexpr std::size_t SHOWN = 8;
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < list.size() && k < SHOWN; ++k) parts.push_back(guillemets(list[k]));
    // The remainder is one more part of the list, so ten titles end with " et 2 autres".
    if (list.size() > SHOWN) parts.push_back(count_of(list.size() - SHOWN, "autre", "autres"));
    return joined(parts);
}

bool starts_with(const std::string& text, std::string_view start) {
    // Searching backwards from position 0 tests the start only, without scanning the rest of the
    // text.
    return text.rfind(start, 0) == 0;
}

// SQLite's finding, short and on one line.
std::string short_cause(const std::string& cause) {
    std::string text = escape_controls(cause);
    // The limit is in bytes and applies after escaping, which can lengthen the text. 197 bytes and
    // three dots make 200; the cut goes through valid_utf8_prefix so that an accented letter is
    // not split.
    if (text.size() > 200)
        text = text.substr(0, valid_utf8_prefix(std::string_view(text).substr(0, 197))) + "...";
    return text;
}

}  // namespace

std::string table_rows_words(const std::string& table, std::size_t n) {
    // The exact names must come before the prefix tests below: "shopping_recipes" also starts with
    // "shopping" and would otherwise be counted as plain lines of the list.
    if (table == "shopping_recipes") {
        return count_of(n, "recette de la liste de courses", "recettes de la liste de courses");
    }
    if (table == "shopping_ticks") {
        return count_of(n, "article coché de la liste de courses", "articles cochés de la liste de courses");
    }
    if (table == "menu_entries")
        return count_of(n, "repas du menu de la semaine", "repas du menu de la semaine");
    if (starts_with(table, "shopping")) {
        return count_of(n, "ligne de la liste de courses", "lignes de la liste de courses");
    }
    if (starts_with(table, "menu") || starts_with(table, "planner")) {
        return count_of(n, "ligne du menu de la semaine", "lignes du menu de la semaine");
    }
    if (starts_with(table, "note")) return count_of(n, "note du carnet", "notes du carnet");
    // A table that no rule above knows is still reported, under its own name: "2 lignes de la
    // table « x »".
    return std::to_string(n) + (n == 1 ? " ligne de la table " : " lignes de la table ") + guillemets(table);
}

std::string holdings_words(std::size_t own_recipes,
                           const std::vector<std::pair<std::string, std::size_t>>& rows, std::size_t photos) {
    std::vector<std::string> parts;
    // This part is present even at zero, so the list is never empty and the sentences built around
    // it always have something to say.
    parts.push_back(own_recipes == 0 ? std::string("aucune recette à toi")
                                     : count_of(own_recipes, "recette à toi", "recettes à toi"));
    if (photos > 0) parts.push_back(count_of(photos, "photo", "photos"));
    for (const auto& [table, count] : rows) {
        // Empty tables are left out; the others keep the order in which the caller gave them.
        if (count > 0) parts.push_back(table_rows_words(table, count));
    }
    return joined(parts);
}

std::string damaged_store_offer(const fs::path& store, const std::string& cause, const GoodCopy& copy,
                                const fs::path& aside) {
    return "La base de recettes " + guillemets(store.string()) + " est endommagée : " + short_cause(cause) +
           ".\n\nLa sauvegarde automatique du " + french_date_time(copy.copy.stamp) +
           " peut la remplacer. Elle contient " +
           holdings_words(copy.summary.own_recipes, copy.summary.table_rows) +
           ".\n\nLe fichier endommagé n'est pas effacé : il est gardé à part sous le nom " +
           guillemets(aside.filename().string()) + ".";
}

std::string damaged_store_without_copy(const fs::path& store, const std::string& cause,
                                       const fs::path& aside) {
    // Same opening and same promise about the damaged file as in damaged_store_offer, but the way
    // out is a new store; a change to one text usually concerns both.
    return "La base de recettes " + guillemets(store.string()) + " est endommagée : " + short_cause(cause) +
           ".\n\nAucune sauvegarde automatique en bon état n'a été trouvée.\n\nCuivrelle peut repartir d'une "
           "base neuve avec les recettes du livre. Le fichier endommagé n'est pas effacé : il est gardé à "
           "part "
           "sous le nom " +
           guillemets(aside.filename().string()) + ".";
}

std::string damaged_store_line(const fs::path& store, const std::string& cause,
                               const std::optional<GoodCopy>& copy) {
    // Stays on one line, without guillemets or paragraphs, unlike the two texts above. The copy is
    // mentioned only when there is one, here with its full path.
    std::string line =
        "La base de recettes " + escape_controls(store.string()) + " est endommagée : " + short_cause(cause);
    if (copy) {
        line += " ; sauvegarde en bon état : " + escape_controls(copy->copy.file.string()) +
                " (démarre Cuivrelle avec un écran pour la restaurer)";
    }
    return line;
}

std::string restore_plan_text(const RestoreSource& source, const RestorePlan& plan) {
    std::vector<std::pair<std::string, std::size_t>> rows;
    // The rows follow the order of cook_tables(), not that of the source's own table map. A table
    // of the source that is not in that list is not counted here; plan.unknown_tables has its own
    // line further down.
    for (const CookTable& table : cook_tables()) {
        const auto found = source.contents.tables.find(std::string(table.name));
        if (found != source.contents.tables.end()) rows.emplace_back(found->first, found->second.rows.size());
    }
    std::string text = (source.kind == RestoreSource::Kind::Archive ? "Archive de sauvegarde du "
                                                                    : "Sauvegarde automatique du ") +
                       french_date_time(source.created);
    // A source without a program version simply gets no parenthesis.
    if (!source.program_version.empty())
        text += " (Cuivrelle " + escape_controls(source.program_version) + ")";
    text += " : " + holdings_words(source.contents.own_recipes.size(), rows, source.photos.size()) + ".\n\n";

    // Each entry becomes one bullet, and a part of the plan with nothing in it adds none.
    std::vector<std::string> lines;
    if (!plan.added.empty()) {
        lines.push_back(count_of(plan.added.size(), "recette ajoutée : ", "recettes ajoutées : ") +
                        titles(plan.added) + ".");
    }
    if (!plan.replaced.empty()) {
        lines.push_back(count_of(plan.replaced.size(), "recette remplacée par sa version de la sauvegarde : ",
                                 "recettes remplacées par leur version de la sauvegarde : ") +
                        titles(plan.replaced) + ".");
    }
    if (!plan.unchanged.empty()) {
        lines.push_back(count_of(plan.unchanged.size(), "recette identique, laissée telle quelle.",
                                 "recettes identiques, laissées telles quelles."));
    }
    // One line for each renamed recipe, with both titles, since the cook has to look for it under
    // the new one.
    for (const auto& [from, given] : plan.renamed) {
        lines.push_back(guillemets(from) + " est devenue une recette du livre : la tienne prend le titre " +
                        guillemets(given) + ".");
    }
    if (!plan.kept.empty()) {
        // Both forms hold the whole clause because verb and pronoun change with the number; each
        // leaves a parenthesis open, which is closed after the titles.
        lines.push_back(count_of(plan.kept.size(),
                                 "de tes recettes n'est pas dans la sauvegarde : elle est gardée (",
                                 "de tes recettes ne sont pas dans la sauvegarde : elles sont gardées (") +
                        titles(plan.kept) + ").");
    }
    for (const RestorePlan::Table& table : plan.tables) {
        // Skipped only when both sides are empty. With 5 meals today and none in the backup, the
        // line reads "0 repas du menu de la semaine à la place de 5 aujourd'hui.", so the cook
        // sees that the menu would be emptied.
        if (table.current_rows == 0 && table.restored_rows == 0) continue;
        lines.push_back(table_rows_words(table.name, table.restored_rows) + " à la place de " +
                        std::to_string(table.current_rows) + " aujourd'hui.");
    }
    // At least one of the three counts is above zero past this test, so the joined list is never
    // empty.
    if (plan.photos_added + plan.photos_replaced + plan.photos_unchanged > 0) {
        std::vector<std::string> parts;
        if (plan.photos_added > 0)
            parts.push_back(count_of(plan.photos_added, "photo ajoutée", "photos ajoutées"));
        if (plan.photos_replaced > 0) {
            parts.push_back(count_of(plan.photos_replaced, "photo remplacée", "photos remplacées"));
        }
        if (plan.photos_unchanged > 0) {
            parts.push_back(count_of(plan.photos_unchanged, "photo identique", "photos identiques"));
        }
        lines.push_back(joined(parts) + " ; les autres photos du dossier restent.");
    }
    if (!plan.unknown_tables.empty()) {
        std::vector<std::string> names;
        for (const std::string& name : plan.unknown_tables) names.push_back(guillemets(name));
        lines.push_back("Des données que cette version ne connaît pas (" + joined(names) +
                        ") ne sont pas restaurées.");
    }
    text += "Si tu la restaures :";
    for (const std::string& line : lines) text += "\n• " + line;
    // Announces a step that this function does not carry out; the wording must change if the
    // restore stops taking that copy first.
    text += "\n\nUne copie de l'état actuel est faite d'abord dans le dossier « sauvegardes ».";
    return text;
}

std::string restore_outcome_text(const RestoreOutcome& outcome) {
    // The figures are those of the plan carried by the outcome; nothing is counted again here.
    const RestorePlan& plan = outcome.plan;
    std::vector<std::string> parts;
    if (!plan.added.empty())
        parts.push_back(count_of(plan.added.size(), "recette ajoutée", "recettes ajoutées"));
    if (!plan.replaced.empty()) {
        parts.push_back(count_of(plan.replaced.size(), "recette remplacée", "recettes remplacées"));
    }
    if (!plan.unchanged.empty()) {
        parts.push_back(count_of(plan.unchanged.size(), "recette déjà là", "recettes déjà là"));
    }
    if (!plan.kept.empty()) parts.push_back(count_of(plan.kept.size(), "recette gardée", "recettes gardées"));
    for (const RestorePlan::Table& table : plan.tables) {
        // Unlike in the plan text, a table restored with no rows is not mentioned.
        if (table.restored_rows > 0) parts.push_back(table_rows_words(table.name, table.restored_rows));
    }
    // Photos are counted as put back only when no error was reported. 3 added and 2 replaced give
    // "5 photos remises"; identical ones are not counted.
    if (outcome.photos_error.empty() && plan.photos_added + plan.photos_replaced > 0) {
        parts.push_back(count_of(plan.photos_added + plan.photos_replaced, "photo remise", "photos remises"));
    }
    std::string text = "La sauvegarde est restaurée";
    // With nothing to list, the sentence ends at once instead of leaving a colon with nothing
    // after it.
    text += parts.empty() ? std::string(".") : " : " + joined(parts) + ".";
    // A photo failure is told in its own paragraph, after the sentence saying that the backup is
    // restored.
    if (!outcome.photos_error.empty()) {
        text += "\n\nLes photos n'ont pas pu être remises (" + escape_controls(outcome.photos_error) +
                ") : le dossier des photos est resté tel qu'il était.";
    }
    return text;
}

std::string archive_written_text(const fs::path& file, const ArchiveManifest& manifest) {
    std::vector<std::pair<std::string, std::size_t>> rows;
    for (const CookTable& table : cook_tables()) {
        const auto found = manifest.counts.table_rows.find(std::string(table.name));
        // Tables missing from the manifest are passed over, and those counted at zero are dropped
        // later by holdings_words.
        if (found != manifest.counts.table_rows.end()) rows.emplace_back(*found);
    }
    return "Sauvegarde écrite dans " + guillemets(file.string()) + " : " +
           holdings_words(manifest.counts.own_recipes, rows, manifest.counts.photos) + ".";
}

std::string archive_file_name(const BackupStamp& now) {
    // The first ten characters of the ISO text are the date: "2024-05-17T09:30:12" gives
    // "cuivrelle_sauvegarde_2024-05-17.zip". Two archives of the same day therefore get the same
    // name.
    return "cuivrelle_sauvegarde_" + iso_text(now).substr(0, 10) + ".zip";
}

}  // namespace cuivrelle
