// The photo commands of the "Photos" menu.
#include <QLineEdit>

#include "photos/browser_launch.h"
#include "photos/photo_lookup.h"
#include "photos/slug.h"
#include "ui/app.h"

namespace cuivrelle {

std::filesystem::path App::photos_dir() { return cuivrelle::photos_dir(folders_); }

void App::open_photos_folder() {
    std::filesystem::path folder;
    try {
        folder = photos_dir();
    } catch (const std::filesystem::filesystem_error&) {
        return;  // the data folder is not writable: nothing opens, nothing is shown
    }
    const QString path = QString::fromStdString(folder.string());
    // The browser is started directly: asking the desktop again would only reach the file manager
    // that just failed. A file address never begins with "-", so no browser takes it for an option.
    if (!desktop().open_folder(path)) start_browser(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

void App::choose_photo() { photo_chooser_.choose(); }

void App::search_free_photo_web() {
    const std::string query = current ? current->title : search_var->text().toStdString();
    const std::string address = free_photo_search_url(query.empty() ? std::string("recette cuisine") : query);
    // The address is already encoded where it must be; the rest (accented letters) Qt encodes itself.
    desktop().open_url(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
}

void App::show_expected_photo_name() {
    if (!current) {
        desktop().information(this, QStringLiteral("Photo"), QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const QString slug = QString::fromStdString(_slug_recipe_title(current->title));
    const QString folder = QString::fromStdString(folders_.user_photos_dir.string());
    desktop().information(this, QStringLiteral("Photo attendue"),
                          QStringLiteral("Pour mettre une vraie photo, place-la dans le dossier images_recettes "
                                         "avec ce nom :\n\n") +
                              slug + QStringLiteral(".png\n\nDossier : ") + folder +
                              QStringLiteral("\n\nMenu Photos > Ouvrir le dossier des vraies photos\n"
                                             "ou Menu Photos > Choisir une photo pour cette recette\u2026"));
}

}  // namespace cuivrelle
