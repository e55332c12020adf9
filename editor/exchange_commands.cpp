// "Importer des recettes…" and "Exporter mes recettes…": schema.org JSON-LD files in and out.
#include <QFileInfo>
#include <QSaveFile>

#include "desktop/desktop.h"
#include "editor/recipe_editor.h"
#include "exchange/schema_recipe.h"
#include "photos/slug.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"

namespace cuivrelle {

namespace {

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

}  // namespace

void RecipeEditor::import_recipes() {
    const QString title = QStringLiteral("Importer des recettes");
    const QString path = desktop_.open_file_name(
        &window_, title, QStringLiteral("Recettes (*.json *.html *.htm);;Tous les fichiers (*)"));
    if (path.isEmpty()) return;
    const QString name = QFileInfo(path).fileName();
    ImportOutcome outcome;
    try {
        const std::vector<Recipe> recipes = read_recipe_file(std::filesystem::path(path.toStdString()));
        outcome = insert_imported_recipes(store_, recipes);
    } catch (const ExchangeError& e) {
        desktop_.warning(
            &window_, title,
            QStringLiteral("Impossible d'importer « %1 » : %2\n\nAucune recette n'a été importée.")
                .arg(name, QString::fromUtf8(e.what())));
        return;
    } catch (const OwnRecipeError& e) {
        desktop_.warning(
            &window_, title,
            QStringLiteral("Impossible d'importer « %1 » : %2\n\nAucune recette n'a été importée.")
                .arg(name, QString::fromUtf8(e.what())));
        return;
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("L'import de « %1 » a échoué : %2\n\nAucune recette n'a été importée.")
                           .arg(name, QString::fromUtf8(e.what())));
        return;
    }

    QString text =
        outcome.stored.size() == 1
            ? QStringLiteral("1 recette importée : ") + guillemets(outcome.stored.front().title) + "."
            : QStringLiteral("%1 recettes importées.").arg(outcome.stored.size());
    for (const auto& [original, given] : outcome.renamed) {
        text += QStringLiteral("\n") + guillemets(original) +
                QStringLiteral(" existait déjà : elle s'appelle ") + guillemets(given) + ".";
    }
    emit recipe_written(*outcome.stored.front().id);
    desktop_.information(&window_, title, text);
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
                       QStringLiteral("La base de recettes ne répond pas : ") + QString::fromUtf8(e.what()));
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

    // Written beside the target and renamed over it at the end: an old file stays whole on failure.
    const std::string bytes = recipes_to_json_ld(chosen);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        desktop_.error(&window_, title,
                       QStringLiteral("Impossible d'écrire « %1 » : %2").arg(path, file.errorString()));
        return;
    }
    desktop_.information(
        &window_, title,
        (chosen.size() == 1 ? QStringLiteral("1 recette exportée :\n")
                            : QStringLiteral("%1 recettes exportées :\n").arg(chosen.size())) +
            path);
}

}  // namespace cuivrelle
