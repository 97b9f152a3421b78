/*
 * Accepts a telephone number by splitting it at its first hyphen, and turns a refused one into a
 * fault that can always be shown.
 */
#include "telephone.h"

#include "text.h"

#include <algorithm>

namespace candidate_list {

bool acceptableTelephone(std::string_view text)
{
    const std::size_t hyphen = text.find('-');
    if (hyphen == std::string_view::npos)
        return false;
    // The empty test is needed because all_of is true for no characters. A second hyphen fails
    // here: 0743-123-4567 leaves "123-4567".
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(text.substr(0, hyphen)) && digits(text.substr(hyphen + 1));
}

std::optional<Fault> checkTelephone(std::string_view text)
{
    if (acceptableTelephone(text))
        return std::nullopt;
    std::u32string shown;
    // Tested first because utf8ToCodePoints throws on malformed text.
    if (!detail::utf8Failure(text)) {
        shown = detail::utf8ToCodePoints(text);
    } else {
        for (char c : text)
            shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : U'\uFFFD';
    }
    return Fault{.kind = FaultKind::TelephoneNotShaped, .text = std::move(shown)};
}

} // namespace candidate_list
