#pragma once
// French display of numbers: decimal comma, no useless zeros, never a locale.

#include <optional>
#include <string>
#include <string_view>

namespace cuivrelle {

std::string format_number_fr(double value);
// A text is read in plain decimal notation with a point; one that cannot be read comes back as it is.
std::string format_number_fr(std::string_view text);

// Reads an optional sign, then digits with an optional point ("12", "-1.5", "5.", ".5"). No exponent,
// no white space, no comma, no "inf" or "nan". A value beyond the double range reads as an infinity,
// one too small for it as zero.
std::optional<double> read_plain_decimal(std::string_view text);

}  // namespace cuivrelle
