#pragma once

// The rows of the built-in list, in list order: element i is row i + 1.
// compile-candidate-list generates their definitions from the office's list.

#include "record_count.h"

#include <array>
#include <string_view>

namespace candidates::builtin {

using Texts = std::array<std::u16string_view, RecordCount>;

extern const Texts tickets;
extern const Texts ids;
extern const Texts names;
extern const Texts scores;

} // namespace candidates::builtin
