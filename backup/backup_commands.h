#pragma once
// The backup commands of the menu "Projet": "Sauvegarder tout…" writes one archive of everything,
// "Restaurer une sauvegarde…" puts an archive or an automatic copy back after showing what it would
// change, and "Annuler la suppression" brings back the own recipes deleted during the session.
// Also the window's notice bar, where a deleted recipe offers its undo and a failed automatic
// backup says so once. Every question and message goes through the Desktop.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "photos/photo_lookup.h"
#include "recipes/recipe.h"

class QLabel;
class QPushButton;
class QTimer;
class QToolBar;
class QWidget;

namespace cuivrelle {

class Desktop;
class RecipeDB;

class BackupCommands : public QObject {
    Q_OBJECT

public:
    // The store, the desktop and the folders (read at each use) must outlive the commands; dialogs
    // open over `window`.
    BackupCommands(QWidget& window, Desktop& desktop, RecipeDB& store, const ProgramFolders& folders,
                   QObject* parent = nullptr);

    // The bar the window puts at its bottom; hidden while it has nothing to say.
    QToolBar* notice_bar() const { return bar_; }

    void save_everything();
    void restore_backup();

    // The editor is about to delete this row: its record is kept for the undo, and when the newest
    // automatic copy does not hold it as it is, a new copy is taken first, so that the recipe
    // outlives the session.
    void recipe_deleting(std::int64_t id);
    // After a delete: when the row is gone, the notice "Recette supprimée." with "Annuler".
    void recipe_deleted();
    // Brings back the last recipe deleted in this session, under its old key.
    void undo_delete();
    bool can_undo() const { return !deleted_.empty(); }
    // "Annuler la suppression de « … »", or "Annuler la suppression" when there is none.
    QString undo_text() const;

    // A line in the notice bar until the cook closes it or another one comes.
    void show_notice(const QString& text);

signals:
    // The store was restored: the window and its parts read it again.
    void store_restored();
    // A deleted recipe is back: the window shows it.
    void recipe_undeleted(std::int64_t id);

private:
    void show_bar(const QString& text, bool with_undo);
    std::filesystem::path photos_folder() const;
    std::filesystem::path backups_folder() const;

    QWidget& window_;
    Desktop& desktop_;
    RecipeDB& store_;
    const ProgramFolders& folders_;
    std::optional<Recipe> pending_;  // the row being deleted
    std::vector<Recipe> deleted_;    // this session's deletes, last at the back

    QToolBar* bar_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* undo_ = nullptr;
    QTimer* undo_timeout_ = nullptr;
};

}  // namespace cuivrelle
