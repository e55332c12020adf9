// "Importer des recettes…" and "Exporter mes recettes…": the recipe files of this program and of
// others in, schema.org JSON-LD files out.
#include <webp/decode.h>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

#include "desktop/desktop.h"
#include "editor/recipe_editor.h"
#include "exchange/export_images.h"
#include "exchange/import_files.h"
#include "exchange/import_plan.h"
#include "exchange/schema_recipe.h"
#include "export/export_leftovers.h"
#include "files/atomic_file.h"
#include "notebook/notebook_commands.h"
#include "notebook/notebook_exchange.h"
#include "photos/photo_lookup.h"
#include "photos/slug.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace {

// The web programs export WebP pictures, which the photo folder does not show: each becomes a PNG
// of the same picture, decoded by libwebp. One that cannot be decoded (a damaged file) is left
// out, with a line for the report.
std::vector<std::string> webp_photos_as_png(ImportPlan& plan) {
    std::vector<std::string> lines;
    for (ImportedRecipe& r : plan.recipes) {
        // The extension decides here, not the bytes: recipes without a picture and pictures under
        // another extension go on unchanged.
        if (r.photo.empty() || r.photo_extension != ".webp") continue;
        int width = 0;
        int height = 0;
        // libwebp allocates this buffer itself and returns null when it cannot decode the bytes;
        // picture then stays a null image, which the test below catches.
        std::uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(r.photo.data()),
                                              r.photo.size(), &width, &height);
        QImage picture;
        // RGBA takes four bytes a pixel and the rows follow each other without padding, hence
        // width * 4: a picture 640 pixels wide has rows of 2560 bytes.
        if (pixels != nullptr) {
            // A copy that owns its pixels, so that libwebp's buffer is given back at once.
            picture = QImage(pixels, width, height, width * 4, QImage::Format_RGBA8888).copy();
            WebPFree(pixels);
        }
        QByteArray png;
        QBuffer out(&png);
        // The order matters: a null picture covers the failed decoding, and the buffer must be
        // open before save() can write to it. The same report line serves all three failures.
        if (picture.isNull() || !out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG")) {
            lines.push_back("La photo de « " + r.recipe.title +
                            " » est une image WebP abîmée : elle n'a pas été enregistrée.");
            // An emptied photo counts as no photo: the test in import_from passes over it, while
            // the recipe itself stays in the plan.
            r.photo.clear();
            continue;
        }
        // Bytes and extension change together, so that the photo is not stored under the wrong
        // type. The length is given because PNG data contains zero bytes.
        r.photo.assign(png.constData(), static_cast<std::size_t>(png.size()));
        r.photo_extension = ".png";
    }
    return lines;
}

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

std::filesystem::path local_path(const QString& path) {
    // encodeName gives the bytes that Qt itself uses for file names, so the standard streams open
    // the same file that the dialog named, accents included.
    const QByteArray bytes = QFile::encodeName(path);
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Only a JSON file carries notebooks.
bool is_json_file(const std::filesystem::path& path) {
    // The content decides, not the file's name. A file that is empty, blank or unreadable leaves
    // the loop at once or at its end and counts as not JSON.
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    while (in.get(c)) {
        // Blanks and the three bytes of a UTF-8 byte order mark are passed over: EF BB BF, a line
        // break, then "{" gives true, while a file starting with "PK" gives false at the "P".
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xEF' || c == '\xBB' || c == '\xBF')
            continue;
        return c == '{' || c == '[';
    }
    return false;
}

}  // namespace

void RecipeEditor::import_recipes() {
    const QString title = QStringLiteral("Importer des recettes");
    const QString path = desktop_.open_file_name(&window_, title, QString::fromUtf8(IMPORT_FILE_FILTER));
    // An empty path ends the command without a message.
    if (!path.isEmpty()) import_from(path, title);
}

// A folder of exports (the web programs' folders of recipe.json and pictures, files of any kind the
// import reads), read whole as one import.
void RecipeEditor::import_folder() {
    const QString title = QStringLiteral("Importer un dossier de recettes");
    const QString path = desktop_.open_folder_name(&window_, title);
    if (!path.isEmpty()) import_from(path, title);
}

// Works in stages: read the batch, compare it with the store, settle the clashes, show a preview,
// write the recipes, then the photos. The ways out before the photos all tell the cook that no
// recipe was imported, except the one that finds nothing new. Once the recipes are written, a
// problem no longer stops the import but becomes a line of the final report.
void RecipeEditor::import_from(const QString& path, const QString& title) {
    const QString name = QFileInfo(path).fileName();
    // For causes that the import can explain to the cook, shown as a warning; other exceptions go
    // to failed, shown as an error. The two-argument arg() replaces both marks in one pass, so a
    // file name that contains "%2" is shown as it is.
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
    ImportBatch batch;
    try {
        // The progress object lives inside the try block, so it is destroyed before a catch
        // handler opens its message or the next question appears. The number of recipes is not
        // known yet, hence the total of 0.
        const std::unique_ptr<Progress> reading =
            desktop_.start_progress(&window_, title, QStringLiteral("Lecture de « %1 »…").arg(name), 0);
        batch = read_import(local_path(path), [&] { return reading->advance(0); });
    } catch (const ReadCancelled&) {
        // A cancel during the read arrives as an exception of its own, and must not be reported as
        // a failure.
        cancelled();
        return;
    } catch (const ExchangeError& e) {
        refused(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(failure_text(e)));
        return;
    }

    // Before anything is written: what is there already, what clashes, what the cook wants.
    const std::vector<std::string> skipped = batch.skipped;
    // Declared outside the try block because the preview, the write, the photos and the report all
    // use it.
    ImportPlan plan;
    try {
        const ImportReview review = review_import(store_, batch);
        SameTitle same_title = SameTitle::keep_both;
        // Without a clash, nothing is asked and keep_both stands.
        if (!review.clashing.empty()) {
            const int answer = desktop_.choose(
                &window_, title, QString::fromStdString(clash_question_text(batch, review)),
                {QStringLiteral("Garder les deux"), QStringLiteral("Remplacer"), QStringLiteral("Passer")});
            // A negative answer means that no button was chosen: the whole import stops, not just
            // the clashing recipes.
            if (answer < 0) {
                cancelled();
                return;
            }
            // The numbers follow the order of the three labels above: 0 keeps both, 1 replaces, 2
            // skips. Moving a label means changing this mapping too.
            same_title = answer == 1   ? SameTitle::replace
                         : answer == 2 ? SameTitle::skip
                                       : SameTitle::keep_both;
        }
        // The batch is moved from here and must not be read afterwards, which is why its skipped
        // lines were copied before.
        plan = plan_import(store_, std::move(batch), review, same_title);
    } catch (const std::exception& e) {
        // The store was in use at this stage, so its last error number helps to word the cause;
        // the read above did not touch it and passes none.
        failed(QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    // Reached when every recipe read was dropped from the plan, as identical or as skipped.
    if (plan.recipes.empty()) {
        // With 3 identical recipes and none skipped, the message says that its 3 recipes are there
        // already. As soon as one was skipped, it speaks of the cook's choice instead.
        const std::size_t there = plan.identical + plan.skipped;
        desktop_.information(
            &window_, title,
            QStringLiteral("Rien à importer de « %1 » : ").arg(name) +
                (plan.skipped == 0
                     ? (there == 1
                            ? QStringLiteral("sa recette est déjà dans ta collection telle quelle.")
                            : QStringLiteral("ses %1 recettes sont déjà dans ta collection telles quelles.")
                                  .arg(there))
                     : QStringLiteral("tu as choisi de passer les recettes de même titre.")));
        return;
    }
    // A single recipe is written without a preview; from two on, the cook sees what will come in
    // and confirms the number.
    if (plan.recipes.size() > 1) {
        const int answer =
            desktop_.choose(&window_, title, QString::fromStdString(import_preview_text(plan)),
                            {QStringLiteral("Importer les %1 recettes").arg(plan.recipes.size())});
        // There is one button, number 0, so any other answer is a cancel.
        if (answer != 0) {
            cancelled();
            return;
        }
    }

    ImportOutcome outcome;
    try {
        const std::unique_ptr<Progress> progress =
            desktop_.start_progress(&window_, title, QStringLiteral("Import de « %1 »…").arg(name),
                                    static_cast<long long>(plan.recipes.size()));
        // A file of this program brings its notebooks, written in the recipes' transaction.
        const std::vector<FileNotebook> notebooks = is_json_file(local_path(path))
                                                        ? notebooks_in_file(local_path(path))
                                                        : std::vector<FileNotebook>{};
        // The callback's result goes back to the writer after each report of progress, which is
        // how a cancel reaches it.
        outcome = write_import_with_notebooks(store_, plan, notebooks, [&](std::size_t done, std::size_t) {
            return progress->advance(static_cast<long long>(done));
        });
    } catch (const OwnRecipeError& e) {
        refused(QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        failed(QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    // Unlike the read, the write tells of a cancel in its outcome and not by an exception. This
    // must be tested before the photos, which belong to stored recipes.
    if (outcome.cancelled) {
        cancelled();
        return;
    }

    // The photos only now that the recipes are committed: a failed one loses no recipe.
    std::vector<std::string> photo_errors = webp_photos_as_png(plan);
    // Tested after the conversion, so an import whose sole photo was a damaged WebP does not touch
    // the photo folder.
    if (std::any_of(plan.recipes.begin(), plan.recipes.end(),
                    [](const ImportedRecipe& r) { return !r.photo.empty(); })) {
        try {
            // The lines returned here join those of the conversion, so that the report lists the
            // photo problems together.
            const std::vector<std::string> written = write_import_photos(outcome, plan, photos_dir());
            photo_errors.insert(photo_errors.end(), written.begin(), written.end());
        } catch (const std::exception& e) {
            // An exception becomes a report line and not a return: the recipes are in, and the
            // window must still be told of them.
            photo_errors.push_back(
                "Les photos n'ont pas été enregistrées : le dossier des photos ne peut pas être créé (" +
                caught_failure_text(e) + ").");
        }
    }
    // Calling front() on an empty list would be undefined, hence the test. An import of many
    // recipes makes the window show the first one stored.
    if (!outcome.stored.empty()) emit recipe_written(*outcome.stored.front().id);

    // The outcome knows what was written; the recipes left out while planning are known to the
    // plan alone and are added below. With 1 identical and 2 skipped, two more lines follow, the
    // first in the singular.
    std::string report = import_report_text(outcome, skipped);
    if (plan.identical > 0) {
        report += plan.identical == 1 ? "\n1 recette déjà présente telle quelle a été passée."
                                      : "\n" + std::to_string(plan.identical) +
                                            " recettes déjà présentes telles quelles ont été passées.";
    }
    if (plan.skipped > 0) {
        report += "\n" + std::to_string(plan.skipped) +
                  (plan.skipped == 1 ? " recette de même titre a été passée."
                                     : " recettes de même titre ont été passées.");
    }
    for (const std::string& line : photo_errors) report += "\n" + line;
    desktop_.information(&window_, title, QString::fromStdString(report));
}

// Settles which recipes to export, asks for the file, builds the text, copies the photos and
// writes the JSON last. The cook can still leave at the question or at the file dialog, before
// anything is written.
void RecipeEditor::export_recipes() {
    const QString title = QStringLiteral("Exporter mes recettes");
    std::vector<Recipe> own;
    std::optional<Recipe> current;
    try {
        // stored_current catches its own read errors, so an exception that lands below comes from
        // own_recipes.
        own = own_recipes(store_);
        current = stored_current();
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La base de recettes ne répond pas : ") +
                           QString::fromStdString(failure_text(e, store_.last_error_number())));
        return;
    }
    // When the row is missing or cannot be read, the copy that the window shows is exported
    // instead.
    if (!current && current_) current = current_;

    std::vector<Recipe> chosen;
    if (own.empty() && !current) {
        desktop_.information(&window_, title,
                             QStringLiteral("Tu n'as pas encore de recette à toi. Écris-en une avec "
                                            "« Nouvelle recette… », ou choisis une recette à exporter."));
        return;
    }
    // With no recipe of the cook's own, the one shown is exported without a question.
    if (own.empty()) {
        chosen = {*current};
    } else if (current && !(own.size() == 1 && current_is_own())) {
        // Skipped when the recipe shown is the cook's only one, since both answers would then give
        // the same file. With 5 own recipes and a built-in one shown, the question is asked.
        const int answer = desktop_.choose(
            &window_, title,
            QStringLiteral("Que veux-tu exporter : toutes tes recettes (%1), ou seulement ").arg(own.size()) +
                guillemets(current->title) + " ?",
            {QStringLiteral("Exporter toutes mes recettes (%1)").arg(own.size()),
             QStringLiteral("Exporter cette recette")});
        if (answer < 0) return;
        // Answer 0 is the first label, the whole collection; the other label takes the recipe
        // shown.
        chosen = answer == 0 ? own : std::vector<Recipe>{*current};
    } else {
        chosen = own;
    }

    // One recipe gives its slug as the file name; several recipes, or a title whose slug is empty,
    // give mes_recettes.json.
    const std::string slug = chosen.size() == 1 ? _slug_recipe_title(chosen.front().title) : std::string();
    const QString suggested = chosen.size() == 1 && !slug.empty() ? QString::fromStdString(slug) + ".json"
                                                                  : QStringLiteral("mes_recettes.json");
    const QString path = desktop_.save_file_name(
        &window_, suggested, QStringLiteral("Recettes JSON-LD (*.json)"), QStringLiteral("json"));
    if (path.isEmpty()) return;

    // Through the file helper: written beside the target, every step checked, renamed over it at the
    // end; on any failure the old file stays whole and the message says why.
    const std::optional<std::string> text = export_text_with_notebooks(store_, desktop_, window_, chosen);
    // No text ends the export here, before the folder is touched.
    if (!text) return;
    const std::filesystem::path target = local_path(path);
    // A bare file name has an empty parent path, and "." then stands for the current folder.
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    remove_export_leftovers(folder);

    // Each recipe's own photo beside the file, named in its "image"; written before the file that
    // names them. A photo that cannot be copied is left out of the file, and said.
    std::vector<std::string> images(chosen.size());
    QStringList photo_failures;
    // images follows the order of chosen: images[i] belongs to chosen[i], and an empty entry means
    // a recipe without a photo in the file.
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::optional<std::filesystem::path> photo = own_photo_path(chosen[i].title);
        if (!photo) continue;
        const std::string name = exported_photo_name(chosen[i].title, *photo);
        // A name no longer than the extension has nothing before it: ".jpg" is 4 characters
        // against 4, so no photo is written and the entry stays empty.
        if (name.size() <= photo->extension().string().size()) continue;
        std::ifstream in(*photo, std::ios::binary);
        const std::string photo_bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            // A stream that could not be opened has failed without reaching the end. Throwing the
            // writer's own exception type sends this case through the same handler as a failed
            // write.
            if (!in.good() && !in.eof()) throw FileWriteError("", "la photo ne peut pas être lue", 0);
            write_file_atomically(folder / name, photo_bytes);
            // Set after the write has succeeded, so the JSON does not name a photo that failed to
            // be copied.
            images[i] = name;
        } catch (const FileWriteError& e) {
            photo_failures << guillemets(chosen[i].title) + QStringLiteral(" : ") +
                                  QString::fromUtf8(e.cause());
        }
    }
    // The addresses go in once the copies are done, because only then is it known which photos
    // exist beside the file.
    const std::string bytes = with_image_addresses(*text, images);
    try {
        write_file_atomically(target, bytes);
    } catch (const FileWriteError& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("Impossible d'exporter les recettes : ") + QString::fromUtf8(e.what()));
        // Photos already copied stay in the folder when the JSON itself cannot be written.
        return;
    }
    const long long photos =
        std::count_if(images.begin(), images.end(), [](const std::string& i) { return !i.empty(); });
    // The path is appended after arg() has run, so a "%1" inside a folder name is not taken for a
    // mark.
    QString report = (chosen.size() == 1 ? QStringLiteral("1 recette exportée :\n")
                                         : QStringLiteral("%1 recettes exportées :\n").arg(chosen.size())) +
                     path;
    if (photos > 0)
        report += photos == 1 ? QStringLiteral("\n1 photo écrite à côté.")
                              : QStringLiteral("\n%1 photos écrites à côté.").arg(photos);
    if (!photo_failures.isEmpty())
        report += QStringLiteral("\nPhotos non copiées : ") + photo_failures.join(QStringLiteral(" ; "));
    desktop_.information(&window_, title, report);
}

}  // namespace cuivrelle
