/*
 * Tests a telephone number as raw bytes and, when it fails, picks one fault to explain why. Both
 * entry points share the mobile test, so a refused mobile number gets its own fault.
 */
#include "telephone.h"

#include "text.h"

#include <algorithm>

namespace result_sheet {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// 13812345678 or 138-1234-5678: eleven digits from 1, hyphens or blanks
// between them.
bool mobile(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (isDigit(c))
            digits += c;
        else if (c != '-' && c != ' ')
            return false;
    }
    // The length test comes first, so front() is never called on empty text; a leading hyphen or
    // blank fails, a trailing one passes.
    return digits.size() == 11 && digits[0] == '1' && isDigit(text.front());
}

} // namespace

bool acceptableTelephone(std::string_view text)
{
    if (text.size() > kMaxTelephoneLength || mobile(text))
        return false;
    const std::size_t hyphen = text.find('-');
    if (hyphen == std::string_view::npos)
        return false;
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), isDigit);
    };
    // The split is at the first hyphen, so 0743-123-4567 fails because 123-4567 still holds one.
    return digits(text.substr(0, hyphen)) && digits(text.substr(hyphen + 1));
}

std::optional<Fault> checkTelephone(std::string_view text)
{
    if (acceptableTelephone(text))
        return std::nullopt;
    if (text.empty())
        return Fault{.kind = FaultKind::TelephoneMissing};
    std::u32string shown;
    if (!detail::utf8Failure(text)) {
        shown = detail::utf8ToCodePoints(text);
    } else {
        for (char c : text)
            shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : U'\uFFFD';
    }
    // Tested before length, so a mobile number padded with blanks past the limit is still reported
    // as mobile.
    if (mobile(text))
        return Fault{.kind = FaultKind::TelephoneMobile, .text = std::move(shown)};
    // Counts code points, not bytes as acceptableTelephone does.
    if (shown.size() > kMaxTelephoneLength)
        return Fault{.kind = FaultKind::TelephoneTooLong,
                     .text = std::move(shown),
                     .number = kMaxTelephoneLength};
    return Fault{.kind = FaultKind::TelephoneNotShaped, .text = std::move(shown)};
}

} // namespace result_sheet
