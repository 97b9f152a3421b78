#pragma once

// What every reader and writer of the candidate list must agree on, with
// nothing else attached, so that the program, the list tools and the stamper
// each take these from here: the most rows a list holds, the bytes it opens
// with, and the resource the Windows program file carries it under.

#include <cstddef>
#include <string_view>

namespace candidates {

// One position past the last row must still fit the 16-bit row position.
inline constexpr std::size_t kMaxRows = 32766;

// Every list starts with these eight bytes.
inline constexpr std::string_view kListMagic = "CJCXLIST";

// The name the list is built into the program file under (on Windows the
// RT_RCDATA resource of that name).
inline constexpr std::u16string_view kListResourceName = u"CANDIDATE_LIST";

} // namespace candidates
