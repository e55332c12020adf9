#pragma once
// One recipe as it travels through the program: the built-in collection, the store's rows,
// the results list, the sheets, the picture card and the PDF export all use this record.

#include <cstdint>
#include <optional>
#include <string>

namespace cuivrelle {

inline constexpr const char* APP_NAME = "Cuivrelle";
inline constexpr const char* COMPANY = "Orvaleine";

struct Recipe {
    std::optional<std::int64_t> id;  // given by the store; none for a built-in record not yet written
    std::string title;
    std::string country;
    std::string region;
    std::string category;
    std::string type;
    std::string difficulty;
    std::string time;
    std::string servings;
    std::string yield_type = "personnes";
    double base_amount = 4.0;
    std::string target_unit = "personnes";
    std::int64_t piece_count = 0;
    std::string keywords;
    std::string ingredients;
    std::string steps;
    std::string tips;
    std::string shopping;

    bool operator==(const Recipe&) const = default;
};

}  // namespace cuivrelle
