/*
 * Takes a picked or dropped file through a chain of checks and, if it passes, has it installed in
 * the photo folder under a name made from the recipe's title. choose obtains the path and hands it
 * to adopt, which holds the checks on the file. Each refusal there shows one message box and
 * returns false; cancelling the dialog is silent.
 */
#include "photos/photo_chooser.h"

#include <QImageReader>
#include <filesystem>

#include "desktop/desktop.h"
#include "photos/photo_file.h"
#include "photos/photo_install.h"
#include "photos/photo_loader.h"
#include "photos/slug.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

const QString TITLE = QStringLiteral("Photo");

}  // namespace

// Both cases are listed because name patterns can be matched case-sensitively. The filter narrows
// only the dialog: a dropped file does not meet it.
QString PhotoChooser::dialog_filter() {
    return QStringLiteral("Photos (*.png *.gif *.jpg *.jpeg *.PNG *.GIF *.JPG *.JPEG)");
}

bool PhotoChooser::choose() {
    if (!current_) {
        desktop_.information(&window_, TITLE, QStringLiteral("Choisis d'abord une recette."));
        return false;
    }
    const QString file = desktop_.open_file_name(
        &window_,
        QStringLiteral("Choisir une photo pour « %1 »").arg(QString::fromStdString(current_->title)),
        dialog_filter());
    if (file.isEmpty()) return false;
    return adopt(file);
}

bool PhotoChooser::adopt(const QString& file) {
    // Tested here as well because a drop arrives without passing through choose, and the title is
    // needed for the file name below.
    if (!current_) {
        desktop_.information(&window_, TITLE, QStringLiteral("Choisis d'abord une recette."));
        return false;
    }
    const std::filesystem::path source = file.toStdString();
    const QString name = QString::fromStdString(source.filename().string());
    // The type first: a FIFO or a folder must not be opened by the image reader.
    const auto stamp = stamp_of(source);
    if (!stamp) {
        desktop_.warning(&window_, TITLE,
                         QStringLiteral("« %1 » n'est pas un fichier de photo lisible.").arg(name));
        return false;
    }
    const QString too_large =
        QStringLiteral("« %1 » est trop grande pour être affichée (plus de 100 mégapixels ou de 256 Mo).")
            .arg(name);
    if (stamp->size > MAX_PICTURE_FILE_BYTES) {
        desktop_.warning(&window_, TITLE, too_large);
        return false;
    }
    // A file that cannot be opened says why (a link to a protected photo is no "not a photo").
    if (const std::optional<std::string> refusal = photo_read_refusal(source)) {
        desktop_.warning(&window_, TITLE, QString::fromStdString(*refusal));
        return false;
    }
    {
        // The enclosing braces end the reader's life, and its hold on the file, before the
        // installation starts.
        QImageReader reader(file);
        // The content decides the format, not the extension: a PNG named .jpg passes this check, a
        // text file named .png does not.
        reader.setDecideFormatFromContent(true);
        // Gives the dimensions without decoding the whole picture, so the pixel limit is applied
        // first. A format that cannot tell its size yields an invalid one and is refused too.
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid()) {
            desktop_.warning(
                &window_, TITLE,
                QStringLiteral(
                    "« %1 » n'est pas une photo PNG, GIF ou JPEG : elle ne peut pas être utilisée.")
                    .arg(name));
            return false;
        }
        // Widened before multiplying: 65536 by 65536 is 4294967296, past a 32-bit int.
        if (static_cast<long long>(size.width()) * size.height() > MAX_PICTURE_PIXELS) {
            desktop_.warning(&window_, TITLE, too_large);
            return false;
        }
    }
    std::filesystem::path folder;
    // Asked for only once the file has passed the checks, so a refused file does not get as far as
    // creating the folder.
    try {
        folder = photos_dir(folders_);
    } catch (const std::filesystem::filesystem_error& e) {
        desktop_.warning(&window_, TITLE,
                         QStringLiteral("Le dossier des photos ne peut pas être créé : %1 (%2).")
                             .arg(QString::fromStdString(folders_.user_photos_dir.string()),
                                  QString::fromStdString(failure_text(e))));
        return false;
    }
    const PhotoInstallResult result = install_photo(source, folder, _slug_recipe_title(current_->title));
    if (!result.installed) {
        desktop_.warning(&window_, TITLE, QString::fromStdString(result.error));
        return false;
    }
    return true;
}

}  // namespace cuivrelle
