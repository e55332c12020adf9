#pragma once
// The editing commands of the menu "Projet": write a new recipe, change or delete one of the
// user's own, copy a built-in one into the user's recipes, and exchange recipes as schema.org
// JSON-LD files. App owns one editor and calls these commands; the editor reaches the window
// through App's store, search inputs, results and dialogs.

#include <QPointer>
#include <cstdint>
#include <optional>

#include "recipes/recipe.h"

namespace cuivrelle {

class App;
class RecipeForm;

class RecipeEditor {
public:
    explicit RecipeEditor(App& app);

    void new_recipe();
    // A built-in recipe is offered to be copied instead: the next start would restore it.
    void edit_recipe();
    void copy_recipe();
    void delete_recipe();
    void import_recipes();
    void export_recipes();

    // True when the current recipe is one of the user's own (and so can be changed or deleted).
    bool current_is_own() const;
    // The form now open, or none. The form is window-modal but never blocks the caller.
    RecipeForm* form() const;
    // Searches for the row's title and selects that row in the results.
    void show_recipe(std::int64_t id);

private:
    void open_form(const QString& heading, const Recipe& initial, std::optional<std::int64_t> editing);
    std::optional<Recipe> stored_current();

    App& app_;
    QPointer<RecipeForm> form_;
};

}  // namespace cuivrelle
