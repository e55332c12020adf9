#pragma once
// The commands of the menu "Photos" and the panel's photo button: open the photo folder, search a
// free photo on the web, tell the expected file name, choose a photo or take one dropped on the
// card. They act on the recipe the window shows.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "photos/photo_chooser.h"
#include "photos/photo_lookup.h"
#include "recipes/recipe.h"

class QWidget;

namespace cuivrelle {

class Desktop;

class PhotoCommands : public QObject {
    Q_OBJECT

public:
    // `current` is the recipe the window shows and `typed_query` the search field's text, searched
    // for when no recipe is shown. Everything passed in is read at every command and must outlive
    // the commands; dialogs open over `window`.
    PhotoCommands(QWidget& window, Desktop& desktop, const ProgramFolders& folders,
                  const std::optional<Recipe>& current, std::function<std::string()> typed_query,
                  QObject* parent = nullptr);

    void open_photos_folder();
    void search_free_photo_web();
    void show_expected_photo_name();
    void choose_photo();
    // A file dropped onto the card.
    void adopt(const QString& file);

signals:
    // A photo was installed for the current recipe: the cook wants to see it.
    void photo_installed();

private:
    QWidget& window_;
    Desktop& desktop_;
    const ProgramFolders& folders_;
    const std::optional<Recipe>& current_;
    std::function<std::string()> typed_query_;
    PhotoChooser chooser_;
};

}  // namespace cuivrelle
