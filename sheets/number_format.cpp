#include "sheets/number_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace cuivrelle {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Fixed notation of the largest double, 309 digits, plus sign, point and the decimals.
constexpr std::size_t FIXED_BUFFER = 400;

}  // namespace

std::string format_number_fr(double value) {
    // No built-in base amount is infinite or undefined, but a damaged database could hold one; the
    // user then reads a symbol or a French word rather than "inf" or "nan".
    if (std::isnan(value)) return "indéfini";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";

    char buffer[FIXED_BUFFER];
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) < 0.01) {
        if (nearest == 0) return "0";  // -0.004 rounds to -0.0, which must not show its sign
        const auto result =
            std::to_chars(buffer, buffer + FIXED_BUFFER, nearest, std::chars_format::fixed, 0);
        return std::string(buffer, result.ptr);
    }

    // to_chars rounds from the exact binary value, ties to even: 2.675 is 2.67499..., 0.125 gives 0,12.
    const int decimals = std::fabs(value) >= 10 ? 1 : 2;
    const auto result =
        std::to_chars(buffer, buffer + FIXED_BUFFER, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    while (text.back() == '0') text.pop_back();
    if (text.back() == ',') text.pop_back();
    return text;
}

std::string format_number_fr(std::string_view text) {
    if (const auto value = read_plain_decimal(text)) return format_number_fr(*value);
    return std::string(text);
}

std::optional<double> read_plain_decimal(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < body.size() && is_digit(body[i])) ++i;
    const std::size_t integer_digits = i;
    std::size_t fraction_digits = 0;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) ++i, ++fraction_digits;
    }
    if (i != body.size() || integer_digits + fraction_digits == 0) return std::nullopt;

    double value = 0;
    const auto result =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone then; only a non-zero integer part can overflow.
        const bool overflow = body.substr(0, integer_digits).find_first_not_of('0') != std::string_view::npos;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace cuivrelle
