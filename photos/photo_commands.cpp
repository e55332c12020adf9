#include "photos/photo_commands.h"

#include <QUrl>

#include "desktop/desktop.h"
#include "photos/browser_launch.h"
#include "photos/slug.h"

namespace cuivrelle {

PhotoCommands::PhotoCommands(QWidget& window, Desktop& desktop, const ProgramFolders& folders,
                             const std::optional<Recipe>& current, std::function<std::string()> typed_query,
                             QObject* parent)
    : QObject(parent),
      window_(window),
      desktop_(desktop),
      folders_(folders),
      current_(current),
      typed_query_(std::move(typed_query)),
      chooser_(window, desktop, folders, current) {}

void PhotoCommands::open_photos_folder() {
    const QString title = QStringLiteral("Dossier des photos");
    std::filesystem::path folder;
    try {
        folder = photos_dir(folders_);
    } catch (const std::filesystem::filesystem_error&) {
        // The data folder is not writable: nothing can open, and the cook is told where it failed.
        desktop_.warning(&window_, title,
                         QStringLiteral("Le dossier des photos n'a pas pu être créé :\n\n") +
                             QString::fromStdString(folders_.user_photos_dir.string()));
        return;
    }
    const QString path = QString::fromStdString(folder.string());
    // The browser is started directly: asking the desktop again would only reach the file manager
    // that just failed. A file address never begins with "-", so no browser takes it for an option.
    if (desktop_.open_folder(path)) return;
    if (start_browser(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded))) return;
    desktop_.warning(&window_, title,
                     QStringLiteral("Aucun gestionnaire de fichiers ni navigateur n'a pu être ouvert.\n"
                                    "Tes photos vont dans ce dossier (à copier) :\n\n") +
                         path);
}

void PhotoCommands::choose_photo() {
    if (chooser_.choose()) emit photo_installed();
}

void PhotoCommands::adopt(const QString& file) {
    if (chooser_.adopt(file)) emit photo_installed();
}

void PhotoCommands::search_free_photo_web() {
    const std::string query = current_ ? current_->title : typed_query_();
    const std::string address = free_photo_search_url(query.empty() ? std::string("recette cuisine") : query);
    // The address is already encoded where it must be; the rest (accented letters) Qt encodes itself.
    if (desktop_.open_url(QUrl(QString::fromStdString(address), QUrl::TolerantMode))) return;
    desktop_.warning(&window_, QStringLiteral("Photo libre"),
                     QStringLiteral("Aucun navigateur n'a pu être ouvert.\n"
                                    "Copie cette adresse dans ton navigateur :\n\n") +
                         QString::fromStdString(address));
}

void PhotoCommands::show_expected_photo_name() {
    if (!current_) {
        desktop_.information(&window_, QStringLiteral("Photo"),
                             QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const QString slug = QString::fromStdString(_slug_recipe_title(current_->title));
    const QString folder = QString::fromStdString(folders_.user_photos_dir.string());
    desktop_.information(
        &window_, QStringLiteral("Photo attendue"),
        QStringLiteral("Pour mettre une vraie photo, place-la dans le dossier images_recettes "
                       "avec ce nom :\n\n") +
            slug + QStringLiteral(".png\n\nDossier : ") + folder +
            QStringLiteral("\n\nMenu Photos > Ouvrir le dossier des vraies photos\n"
                           "ou Menu Photos > Choisir une photo pour cette recette\u2026"));
}

}  // namespace cuivrelle
