#pragma once

// The telephone number the help panel gives for questions: ASCII digits, one
// hyphen, ASCII digits, as 0743-1234567, an office's number with its area
// code. The build and the office's tool both hold a number to this before it
// goes into a program file.

#include "result_sheet.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace result_sheet {

// The help panel's last line holds the number after its words; longer than
// this and the number runs past the panel's edge.
inline constexpr std::size_t kMaxTelephoneLength = 20;

bool acceptableTelephone(std::string_view text);

// The same as a fault, with text the number as given (UTF-8; a byte that is
// not shown as U+FFFD).
std::optional<Fault> checkTelephone(std::string_view text);

} // namespace result_sheet
