#pragma once
// Choosing a photo for the current recipe instead of naming a file by hand: from a file dialog
// (the menu entry "Choisir une photo pour cette recette…") or by dropping a file onto the picture
// card. The file is copied into the user's photo folder under the recipe's expected name.

#include <QString>

namespace cuivrelle {

class App;

class PhotoChooser {
public:
    explicit PhotoChooser(App& app) : app_(app) {}

    // The menu command: asks for a file, then adopts it.
    void choose();
    // Makes file the current recipe's photo and shows it on the card; failures in a message box.
    void adopt(const QString& file);

    // The dialog's filter: the formats that the lookup accepts.
    static QString dialog_filter();

private:
    App& app_;
};

}  // namespace cuivrelle
