/*
 * Finds a recipe's own photo, derives its exported file name from the title, and writes the given
 * image addresses into the export's JSON by position.
 */
#include "exchange/export_images.h"

#include <nlohmann/json.hpp>

#include "photos/slug.h"

namespace cuivrelle {

std::optional<std::filesystem::path> own_photo_path(std::string_view title, const ProgramFolders& folders) {
    std::optional<std::filesystem::path> path = recipe_image_path(title, folders);
    if (path && path->filename() == DEFAULT_PICTURE_NAME) return std::nullopt;
    return path;
}

std::string exported_photo_name(std::string_view title, const std::filesystem::path& photo) {
    return _slug_recipe_title(title) + photo.extension().string();
}

std::string with_image_addresses(std::string_view json_text, const std::vector<std::string>& images) {
    using nlohmann::ordered_json;
    // Parsing with exceptions off yields a discarded value for bad JSON, and ordered_json keeps
    // the keys in their original order.
    ordered_json document = ordered_json::parse(json_text.begin(), json_text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::string(json_text);
    const auto graph = document.find("@graph");
    // Positions beyond `images`, empty addresses and entries that are not objects are left alone.
    const auto set = [&](ordered_json& recipe, std::size_t i) {
        if (i < images.size() && !images[i].empty() && recipe.is_object()) recipe["image"] = images[i];
    };
    if (graph != document.end() && graph->is_array()) {
        for (std::size_t i = 0; i < graph->size(); ++i) set((*graph)[i], i);
    } else {
        set(document, 0);
    }
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace cuivrelle
