#include "photos/photo_chooser.h"

#include <QImageReader>
#include <QTabWidget>
#include <filesystem>

#include "photos/photo_file.h"
#include "photos/photo_install.h"
#include "photos/photo_loader.h"
#include "photos/slug.h"
#include "ui/app.h"

namespace cuivrelle {

namespace {

const QString TITLE = QStringLiteral("Photo");

}  // namespace

QString PhotoChooser::dialog_filter() {
    return QStringLiteral("Photos (*.png *.gif *.jpg *.jpeg *.PNG *.GIF *.JPG *.JPEG)");
}

void PhotoChooser::choose() {
    if (!app_.current) {
        app_.desktop().information(&app_, TITLE, QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const QString file = app_.desktop().open_file_name(
        &app_, QStringLiteral("Choisir une photo pour « %1 »").arg(QString::fromStdString(app_.current->title)),
        dialog_filter());
    if (file.isEmpty()) return;
    adopt(file);
}

void PhotoChooser::adopt(const QString& file) {
    if (!app_.current) {
        app_.desktop().information(&app_, TITLE, QStringLiteral("Choisis d'abord une recette."));
        return;
    }
    const std::filesystem::path source = file.toStdString();
    const QString name = QString::fromStdString(source.filename().string());
    // The type first: a FIFO or a folder must not be opened by the image reader.
    const auto stamp = stamp_of(source);
    if (!stamp) {
        app_.desktop().warning(&app_, TITLE,
                               QStringLiteral("« %1 » n'est pas un fichier de photo lisible.").arg(name));
        return;
    }
    const QString too_large =
        QStringLiteral("« %1 » est trop grande pour être affichée (plus de 100 mégapixels ou de 256 Mo).").arg(name);
    if (stamp->size > MAX_PICTURE_FILE_BYTES) {
        app_.desktop().warning(&app_, TITLE, too_large);
        return;
    }
    {
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid()) {
            app_.desktop().warning(
                &app_, TITLE,
                QStringLiteral("« %1 » n'est pas une photo PNG, GIF ou JPEG : elle ne peut pas être utilisée.")
                    .arg(name));
            return;
        }
        if (static_cast<long long>(size.width()) * size.height() > MAX_PICTURE_PIXELS) {
            app_.desktop().warning(&app_, TITLE, too_large);
            return;
        }
    }
    std::filesystem::path folder;
    try {
        folder = app_.photos_dir();
    } catch (const std::filesystem::filesystem_error& e) {
        app_.desktop().warning(
            &app_, TITLE,
            QStringLiteral("Le dossier des photos ne peut pas être créé : %1 (%2).")
                .arg(QString::fromStdString(app_.program_folders().user_photos_dir.string()),
                     QString::fromStdString(e.code().message())));
        return;
    }
    const PhotoInstallResult result = install_photo(source, folder, _slug_recipe_title(app_.current->title));
    if (!result.installed) {
        app_.desktop().warning(&app_, TITLE, QString::fromStdString(result.error));
        return;
    }
    // The user wants to see it: the picture tab, with the new photo.
    if (app_.notebook != nullptr && app_.tab_picture != nullptr) app_.notebook->setCurrentWidget(app_.tab_picture);
    app_.draw_picture();
}

}  // namespace cuivrelle
