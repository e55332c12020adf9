// "Importer des recettes…" and "Exporter mes recettes…": schema.org JSON-LD files in and out.
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "desktop/desktop.h"
#include "editor/recipe_editor.h"
#include "exchange/schema_recipe.h"
#include "export/export_leftovers.h"
#include "files/atomic_file.h"
#include "photos/slug.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

std::filesystem::path local_path(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void RecipeEditor::import_recipes() {
    const QString title = QStringLiteral("Importer des recettes");
    const QString path = desktop_.open_file_name(
        &window_, title, QStringLiteral("Recettes (*.json *.html *.htm);;Tous les fichiers (*)"));
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    const auto refused = [&](const QString& cause) {
        desktop_.warning(
            &window_, title,
            QStringLiteral("Impossible d'importer « %1 » : %2\n\nAucune recette n'a été importée.")
                .arg(name, cause));
    };
    const auto failed = [&](const QString& cause) {
        desktop_.error(&window_, title,
                       QStringLiteral("L'import de « %1 » a échoué : %2\n\nAucune recette n'a été importée.")
                           .arg(name, cause));
    };

    const auto cancelled = [&] {
        desktop_.information(
            &window_, title,
            QStringLiteral("Import de « %1 » annulé : aucune recette n'a été importée.").arg(name));
    };

    // Tens of thousands of recipes take seconds to read, then to write: the window shows how far
    // it is, keeps answering, and the cook may cancel (then nothing is written).
    RecipeFileContent content;
    try {
        const std::unique_ptr<Progress> reading =
            desktop_.start_progress(&window_, title, QStringLiteral("Lecture de « %1 »…").arg(name), 0);
        content = read_recipe_file(local_path(path), [&] { return reading->advance(0); });
    } catch (const ReadCancelled&) {
        cancelled();
        return;
    } catch (const ExchangeError& e) {
        refused(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(failure_text(e)));
        return;
    }

    ImportOutcome outcome;
    try {
        const std::unique_ptr<Progress> progress =
            desktop_.start_progress(&window_, title, QStringLiteral("Import de « %1 »…").arg(name),
                                    static_cast<long long>(content.recipes.size()));
        outcome = insert_imported_recipes(store_, content.recipes, [&](std::size_t done, std::size_t) {
            return progress->advance(static_cast<long long>(done));
        });
    } catch (const OwnRecipeError& e) {
        refused(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    if (outcome.cancelled) {
        cancelled();
        return;
    }
    if (!outcome.stored.empty()) emit recipe_written(*outcome.stored.front().id);
    desktop_.information(&window_, title,
                         QString::fromStdString(import_report_text(outcome, content.skipped)));
}

void RecipeEditor::export_recipes() {
    const QString title = QStringLiteral("Exporter mes recettes");
    std::vector<Recipe> own;
    std::optional<Recipe> current;
    try {
        own = own_recipes(store_);
        current = stored_current();
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La base de recettes ne répond pas : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    if (!current && current_) current = current_;

    std::vector<Recipe> chosen;
    if (own.empty() && !current) {
        desktop_.information(&window_, title,
                             QStringLiteral("Tu n'as pas encore de recette à toi. Écris-en une avec "
                                            "« Nouvelle recette… », ou choisis une recette à exporter."));
        return;
    }
    if (own.empty()) {
        chosen = {*current};
    } else if (current && !(own.size() == 1 && current_is_own())) {
        const bool all = desktop_.confirm(
            &window_, title,
            QStringLiteral(
                "Exporter toutes tes recettes (%1) ?\n\nOui : toutes tes recettes.\nNon : seulement ")
                    .arg(own.size()) +
                guillemets(current->title) + ".");
        chosen = all ? own : std::vector<Recipe>{*current};
    } else {
        chosen = own;
    }

    const std::string slug = chosen.size() == 1 ? _slug_recipe_title(chosen.front().title) : std::string();
    const QString suggested = chosen.size() == 1 && !slug.empty() ? QString::fromStdString(slug) + ".json"
                                                                  : QStringLiteral("mes_recettes.json");
    const QString path = desktop_.save_file_name(
        &window_, suggested, QStringLiteral("Recettes JSON-LD (*.json)"), QStringLiteral("json"));
    if (path.isEmpty()) return;

    // Through the file helper: written beside the target, every step checked, renamed over it at the
    // end; on any failure the old file stays whole and the message says why.
    const std::string bytes = recipes_to_json_ld(chosen);
    const std::filesystem::path target = local_path(path);
    remove_export_leftovers(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
    try {
        write_file_atomically(target, bytes);
    } catch (const FileWriteError& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("Impossible d'exporter les recettes : ") + QString::fromUtf8(e.what()));
        return;
    }
    desktop_.information(
        &window_, title,
        (chosen.size() == 1 ? QStringLiteral("1 recette exportée :\n")
                            : QStringLiteral("%1 recettes exportées :\n").arg(chosen.size())) +
            path);
}

}  // namespace cuivrelle
