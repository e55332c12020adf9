#pragma once
// Choosing a photo for the current recipe instead of naming a file by hand: from a file dialog
// (the menu entry "Choisir une photo pour cette recette…") or by dropping a file onto the picture
// card. The file is copied into the user's photo folder under the recipe's expected name.

#include <QString>
#include <optional>

#include "photos/photo_lookup.h"
#include "recipes/recipe.h"

class QWidget;

namespace cuivrelle {

class Desktop;

class PhotoChooser {
public:
    // `current` is the recipe the window shows (none: no recipe); the chooser reads it, and
    // `folders`, at every command, so both must outlive it. Dialogs open over `window`.
    PhotoChooser(QWidget& window, Desktop& desktop, const ProgramFolders& folders,
                 const std::optional<Recipe>& current)
        : window_(window), desktop_(desktop), folders_(folders), current_(current) {}

    // The menu command: asks for a file, then adopts it. True when a photo was installed.
    bool choose();
    // Makes file the current recipe's photo; failures in a message box. True when it was installed.
    bool adopt(const QString& file);

    // The dialog's filter: the formats that the lookup accepts.
    static QString dialog_filter();

private:
    QWidget& window_;
    Desktop& desktop_;
    const ProgramFolders& folders_;
    const std::optional<Recipe>& current_;
};

}  // namespace cuivrelle
