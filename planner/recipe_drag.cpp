/*
 * Packs a row key as decimal text under a private MIME type and reads it back at the drop. Recipes
 * and menu places have separate types, so one key is not taken for the other.
 */
#include "planner/recipe_drag.h"

#include <QByteArray>
#include <QMimeData>

namespace cuivrelle {

namespace {

QMimeData* key_data(const char* type, std::int64_t key, const QString& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), QByteArray::number(static_cast<qlonglong>(key)));
    data->setText(text);
    return data;
}

// Null data, another format, text that is not a number and keys of 0 or below all give nothing, so
// a caller has a single case to handle.
std::optional<std::int64_t> key_of(const QMimeData* data, const char* type) {
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(type))) return std::nullopt;
    bool ok = false;
    const qlonglong key = data->data(QString::fromLatin1(type)).toLongLong(&ok);
    if (!ok || key <= 0) return std::nullopt;
    return static_cast<std::int64_t>(key);
}

}  // namespace

QMimeData* recipe_mime_data(std::int64_t recipe_id, const QString& title) {
    return key_data(RECIPE_MIME_TYPE, recipe_id, title);
}

QMimeData* menu_place_mime_data(std::int64_t entry, const QString& text) {
    return key_data(MENU_PLACE_MIME_TYPE, entry, text);
}

std::optional<std::int64_t> dragged_recipe(const QMimeData* data) {
    return key_of(data, RECIPE_MIME_TYPE);
}

std::optional<std::int64_t> dragged_menu_place(const QMimeData* data) {
    return key_of(data, MENU_PLACE_MIME_TYPE);
}

}  // namespace cuivrelle
