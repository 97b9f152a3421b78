#include "telephone.h"

#include <algorithm>

namespace candidate_list {

bool acceptableTelephone(std::string_view text)
{
    const std::size_t hyphen = text.find('-');
    if (hyphen == std::string_view::npos)
        return false;
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(text.substr(0, hyphen)) && digits(text.substr(hyphen + 1));
}

} // namespace candidate_list
