#pragma once
// French display of numbers: decimal comma, no useless zeros, never a locale.

#include <string>
#include <string_view>

namespace cuivrelle {

std::string format_number_fr(double value);
// A text is read in plain decimal notation with a point; one that cannot be read comes back as it is.
std::string format_number_fr(std::string_view text);

}  // namespace cuivrelle
