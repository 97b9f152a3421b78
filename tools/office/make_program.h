#pragma once

// What the office tool does, in both its window and its command: check the
// list and the telephone number, then, for a clean list only, write the list
// into a copy of the template program. Plain C++: files and screens are the
// caller's.

#include "check_encode_stamp.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace office {

// The list's faults and then the telephone number's; rows only when there
// is no fault at all.
CheckedList check(std::string_view list, std::string_view telephone);

// The new program for a list that check() found clean, or the fault that
// kept it from being made. Sealing the list takes most of the time: options
// report its progress and can cancel it (candidates::SealingCancelled).
Stamped makeProgram(const CheckedList &checked, std::string_view telephone,
                    std::span<const std::uint8_t> templateProgram,
                    const candidates::SealingOptions &options = {});

} // namespace office
