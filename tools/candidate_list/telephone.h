#pragma once

// The telephone number the help panel gives for questions: ASCII digits, one
// hyphen, ASCII digits, as 0743-1234567. The build and the office's tool
// both hold a number to this before it goes into a program file.

#include "candidate_list.h"

#include <optional>
#include <string_view>

namespace candidate_list {

bool acceptableTelephone(std::string_view text);

// The same as a fault, with text the number as given (UTF-8; a byte that is
// not shown as U+FFFD).
std::optional<Fault> checkTelephone(std::string_view text);

} // namespace candidate_list
