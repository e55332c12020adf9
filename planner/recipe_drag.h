#pragma once
// A recipe carried by drag and drop: the results list offers the recipe of a line, the week's menu
// takes it into a meal, and a recipe already in the menu is carried from one meal to another. The
// payloads are the row keys, so that a drop reads the recipe as the store now holds it.

#include <QString>
#include <cstdint>
#include <optional>

class QMimeData;

namespace cuivrelle {

// A recipe of the store, by its row key; the data also carries its title as plain text, so that a
// drop into a text field writes the title.
inline constexpr const char* RECIPE_MIME_TYPE = "application/x-cuivrelle-recipe";
// A place of the week's menu, by its key (MenuStore).
inline constexpr const char* MENU_PLACE_MIME_TYPE = "application/x-cuivrelle-menu-place";

// New data for a drag, owned by the caller (QDrag takes it).
QMimeData* recipe_mime_data(std::int64_t recipe_id, const QString& title);
QMimeData* menu_place_mime_data(std::int64_t entry, const QString& text);

// The key the data carries, or nothing when it carries none (or a text that is not a key).
std::optional<std::int64_t> dragged_recipe(const QMimeData* data);
std::optional<std::int64_t> dragged_menu_place(const QMimeData* data);

}  // namespace cuivrelle
