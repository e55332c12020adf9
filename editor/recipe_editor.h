#pragma once
// The editing commands of the menu "Projet": write a new recipe, change or delete one of the
// user's own, copy a built-in one into the user's recipes, and exchange recipes as schema.org
// JSON-LD files. The window owns one editor and calls these commands; the editor tells the window
// by its signals which recipe to show afterwards.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>

#include "recipes/recipe.h"

namespace cuivrelle {

class Desktop;
class RecipeDB;
class RecipeForm;

class RecipeEditor : public QObject {
    Q_OBJECT

public:
    // `current` is the recipe the window shows (none: no recipe); it is read at every command and,
    // like the store and the desktop, must outlive the editor. The form opens over `window`.
    RecipeEditor(QWidget& window, Desktop& desktop, RecipeDB& store, const std::optional<Recipe>& current,
                 QObject* parent = nullptr);

    void new_recipe();
    // A built-in recipe is offered to be copied instead: the next start would restore it.
    void edit_recipe();
    void copy_recipe();
    void delete_recipe();
    void import_recipes();
    void import_folder();
    void export_recipes();

    // True when the current recipe is one of the user's own (and so can be changed or deleted).
    bool current_is_own() const;
    // The form now open, or none. The form is window-modal but never blocks the caller.
    RecipeForm* form() const;

signals:
    // A recipe was saved or imported: the window shows it, found in the results.
    void recipe_written(std::int64_t id);
    // The cook confirmed the delete of this row, which is about to go: the backups keep it for the
    // undo (connected directly, so that they act before the delete).
    void recipe_deleting(std::int64_t id);
    // A recipe was deleted: the window searches again.
    void recipe_deleted();

private:
    void import_from(const QString& path, const QString& title);
    // `copied_from`: the row a copy was made from, whose notebook the saved copy starts with.
    void open_form(const QString& heading, const Recipe& initial, std::optional<std::int64_t> editing,
                   std::optional<std::int64_t> copied_from = std::nullopt);
    std::optional<Recipe> stored_current();

    QWidget& window_;
    Desktop& desktop_;
    RecipeDB& store_;
    const std::optional<Recipe>& current_;
    QPointer<RecipeForm> form_;
};

}  // namespace cuivrelle
