/*
 * Carries out the user's backup actions: saving everything to an archive, restoring from one, and
 * taking back deleted recipes, with a message bar for notices. Deletion is a sequence of two calls
 * around the actual removal: recipe_deleting keeps the recipe in pending_, and recipe_deleted
 * moves it to the list deleted_ once the store no longer has it. undo_delete takes from the end of
 * that list, which lasts as long as the object. Failures caught here become messages through the
 * Desktop object or the bar.
 */
#include "backup/backup_commands.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "backup/archive.h"
#include "backup/backup_texts.h"
#include "backup/durable_file.h"
#include "backup/restore.h"
#include "backup/store_copy.h"
#include "desktop/desktop.h"
#include "recipes/own_recipes.h"
#include "recipes/recipe_db.h"
#include "recipes/store_error_text.h"

namespace cuivrelle {

namespace fs = std::filesystem;

namespace {

QString guillemets(const std::string& title) {
    return QStringLiteral("« ") + QString::fromStdString(title) + QStringLiteral(" »");
}

// toStdString gives UTF-8, so accented letters in a chosen path reach the file system as UTF-8
// bytes.
fs::path local_path(const QString& path) {
    return fs::path(path.toStdString());
}

// How long the notice of a delete offers its undo; the menu entry offers it for the session.
constexpr int UNDO_NOTICE_MS = 30000;

}  // namespace

BackupCommands::BackupCommands(QWidget& window, Desktop& desktop, RecipeDB& store,
                               const ProgramFolders& folders, QObject* parent)
    : QObject(parent), window_(window), desktop_(desktop), store_(store), folders_(folders) {
    bar_ = new QToolBar(QStringLiteral("Messages"), &window);
    // The style sheet below selects the bar by this name; rename both together.
    bar_->setObjectName("backup_notice_bar");
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setStyleSheet(
        "QToolBar#backup_notice_bar { background: #1F2937; border-top: 1px solid #374151; padding: 4px 10px; "
        "}"
        "QToolBar#backup_notice_bar QLabel { color: #F9FAFB; }");
    // One widget holds the whole row, so that the layout can give the text all the spare width
    // (stretch 1) and keep the buttons at the right.
    auto* holder = new QWidget(bar_);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(6, 2, 6, 2);
    text_ = new QLabel(holder);
    text_->setObjectName("backup_notice_text");
    text_->setWordWrap(true);
    layout->addWidget(text_, 1);
    undo_ = new QPushButton(QStringLiteral("Annuler"), holder);
    undo_->setObjectName("undo_delete_button");
    layout->addWidget(undo_);
    auto* close = new QToolButton(holder);
    close->setObjectName("close_notice_button");
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer ce message"));
    layout->addWidget(close);
    bar_->addWidget(holder);
    bar_->hide();

    undo_timeout_ = new QTimer(this);
    undo_timeout_->setSingleShot(true);
    connect(undo_timeout_, &QTimer::timeout, this, [this] {
        // The timer may fire while another notice is showing. A plain notice hides the undo
        // button, so a delete at 0 s followed by a notice at 10 s leaves that notice standing at
        // 30 s.
        if (undo_->isVisible()) bar_->hide();
    });
    connect(undo_, &QPushButton::clicked, this, &BackupCommands::undo_delete);
    // Closing hides the bar and nothing more; the deleted recipes can still be brought back.
    connect(close, &QToolButton::clicked, bar_, &QToolBar::hide);
}

fs::path BackupCommands::photos_folder() const {
    // A folder given by the program settings wins; otherwise the photos are looked for beside the
    // store.
    if (!folders_.user_photos_dir.empty()) return folders_.user_photos_dir;
    return store_.path().parent_path() / PHOTOS_FOLDER_NAME;
}

fs::path BackupCommands::backups_folder() const {
    return store_.path().parent_path() / BACKUPS_FOLDER_NAME;
}

// Bar and label are shared, so a new message replaces the one showing, along with its undo button.
void BackupCommands::show_bar(const QString& text, bool with_undo) {
    text_->setText(text);
    undo_->setVisible(with_undo);
    bar_->show();
    // Starting a running timer begins it anew: a second delete 10 s after the first keeps the bar
    // until 40 s.
    if (with_undo) undo_timeout_->start(UNDO_NOTICE_MS);
}

void BackupCommands::show_notice(const QString& text) {
    show_bar(text, false);
}

QString BackupCommands::undo_text() const {
    // Names the last recipe of the list, the same one undo_delete brings back next.
    if (deleted_.empty()) return QStringLiteral("Annuler la suppression");
    return QStringLiteral("Annuler la suppression de ") + guillemets(deleted_.back().title);
}

void BackupCommands::save_everything() {
    const QString title = QStringLiteral("Sauvegarder tout");
    // Taken once, so that the proposed file name and the date in the manifest agree.
    const BackupStamp now = current_stamp();
    const QString path =
        desktop_.save_file_name(&window_, QString::fromStdString(archive_file_name(now)),
                                QStringLiteral("Archives de sauvegarde (*.zip)"), QStringLiteral("zip"));
    if (path.isEmpty()) return;
    try {
        const ArchiveManifest manifest = write_archive(store_.path(), photos_folder(), local_path(path), now);
        desktop_.information(&window_, title,
                             QString::fromStdString(archive_written_text(local_path(path), manifest)));
    } catch (const BackupError& e) {
        // A BackupError already has wording meant for the user; other exceptions go through
        // failure_text first.
        desktop_.error(&window_, title,
                       QStringLiteral("La sauvegarde n'a pas été écrite : ") + QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        desktop_.error(
            &window_, title,
            QStringLiteral("La sauvegarde n'a pas été écrite : ") + QString::fromStdString(failure_text(e)));
    }
}

// Runs in a fixed order: open and plan, ask, copy the present state, then write. The first three
// steps can still end with the sentence that nothing was changed, so no change to the store or the
// photos may move ahead of the copy.
void BackupCommands::restore_backup() {
    const QString title = QStringLiteral("Restaurer une sauvegarde");
    const QString path = desktop_.open_file_name(
        &window_, title, QStringLiteral("Sauvegardes de Cuivrelle (*.zip *.sqlite);;Tous les fichiers (*)"));
    if (path.isEmpty()) return;
    const QString unchanged = QStringLiteral("\n\nRien n'a été changé.");
    RestoreSource source;
    RestorePlan plan;
    try {
        source = open_restore_source(local_path(path));
        plan = plan_restore(store_, source, photos_folder());
    } catch (const BackupError& e) {
        desktop_.warning(&window_, title,
                         QStringLiteral("Impossible de restaurer cette sauvegarde : ") +
                             QString::fromUtf8(e.what()) + unchanged);
        return;
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La restauration n'a pas pu être préparée : ") +
                           QString::fromStdString(caught_failure_text(e)) + unchanged);
        return;
    }
    // choose gives the index of the button pressed; 0 is "Restaurer", the one button offered here,
    // and any other answer leaves the restore undone.
    if (desktop_.choose(&window_, title, QString::fromStdString(restore_plan_text(source, plan)),
                        {QStringLiteral("Restaurer")}) != 0) {
        return;
    }

    // The state of now, in the folder of the automatic copies, before anything is written.
    const BackupResult before = take_backup(store_.path(), backups_folder(), current_stamp());
    // Without a copy of the present state there is no way back, so a busy or failed copy stops the
    // restore. NoStore passes, as there is then nothing to copy.
    if (before.status != BackupResult::Status::Taken && before.status != BackupResult::Status::NoStore) {
        desktop_.error(
            &window_, title,
            QStringLiteral("La restauration n'a pas été faite : la copie de l'état actuel a échoué. ") +
                QString::fromStdString(before.message.empty() ? std::string("La base est occupée.")
                                                              : before.message) +
                unchanged);
        return;
    }
    try {
        const RestoreOutcome outcome = apply_restore(store_, source, photos_folder());
        // Sent before the message, so that listeners can show the restored recipes while the user
        // reads it.
        emit store_restored();
        desktop_.information(&window_, title, QString::fromStdString(restore_outcome_text(outcome)));
    } catch (const std::exception& e) {
        // `unchanged` is left out here, because the restore may already have begun to write.
        desktop_.error(&window_, title, QString::fromStdString(caught_failure_text(e)));
    }
}

// Has to be called while the recipe is still in the store, since its content is read from there.
// Nothing here stops the delete: trouble with the copy is shown as a notice.
void BackupCommands::recipe_deleting(std::int64_t id) {
    // Clears a recipe left from an earlier call, so that a failed read cannot make recipe_deleted
    // offer the wrong one.
    pending_.reset();
    try {
        pending_ = recipe_by_id(store_, id);
    } catch (const std::exception&) {
        return;
    }
    if (!pending_) return;
    const std::vector<BackupCopy> copies = list_backups(backups_folder());
    // No new copy is needed when the last one listed already holds this recipe as it is now.
    if (!copies.empty() && copy_holds_recipe(copies.back().file, *pending_)) return;
    const BackupResult copy = take_backup(store_.path(), backups_folder(), current_stamp());
    if (copy.status == BackupResult::Status::Failed || copy.status == BackupResult::Status::Busy) {
        show_notice(QString::fromStdString(copy.message));
    }
}

// Looks in the store again instead of trusting the call: a recipe still there was not deleted, and
// no undo is offered for it.
void BackupCommands::recipe_deleted() {
    if (!pending_ || !pending_->id) return;
    std::optional<Recipe> still;
    try {
        still = recipe_by_id(store_, *pending_->id);
    } catch (const std::exception&) {
        return;
    }
    if (still) {
        pending_.reset();
        return;
    }
    deleted_.push_back(std::move(*pending_));
    // Moving from the content leaves the optional filled, so it must be emptied by hand, or a
    // repeated call would go on with a hollow recipe.
    pending_.reset();
    show_bar(QStringLiteral("Recette ") + guillemets(deleted_.back().title) +
                 QStringLiteral(" supprimée. Tu peux l'annuler pendant toute la session (Projet > Annuler la "
                                "suppression)."),
             true);
}

// Brings back the latest delete first: after deleting A, then B, the first call restores B and the
// next one A.
void BackupCommands::undo_delete() {
    const QString title = QStringLiteral("Annuler la suppression");
    if (deleted_.empty()) {
        desktop_.information(&window_, title,
                             QStringLiteral("Aucune recette n'a été supprimée pendant cette session."));
        return;
    }
    std::int64_t id = 0;
    try {
        // The recipe stays in the list until this has succeeded, so after an error the user can
        // try again.
        id = put_back_deleted_recipe(store_, deleted_.back());
    } catch (const std::exception& e) {
        desktop_.error(&window_, title,
                       QStringLiteral("La recette n'a pas pu être rétablie : ") +
                           QString::fromStdString(caught_failure_text(e)));
        return;
    }
    // Moved out before pop_back destroys the element, because its title is needed for the
    // comparison below.
    const Recipe back = std::move(deleted_.back());
    deleted_.pop_back();
    bar_->hide();
    emit recipe_undeleted(id);
    std::optional<Recipe> stored;
    try {
        // Read back just to learn the title it was stored under. A failure is ignored, as the
        // recipe is already restored by then.
        stored = recipe_by_id(store_, id);
    } catch (const std::exception&) {
    }
    if (stored && stored->title != back.title) {
        desktop_.information(
            &window_, title,
            QStringLiteral("Une autre recette s'appelle maintenant ") + guillemets(back.title) +
                QStringLiteral(" : la recette rétablie s'appelle ") + guillemets(stored->title) + ".");
    }
}

}  // namespace cuivrelle
