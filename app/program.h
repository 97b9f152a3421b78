#pragma once

#include <string_view>

namespace app {

// The name the candidate list is built into the program file under.
inline constexpr std::u16string_view kCandidateListName = u"CANDIDATE_LIST";

// Reads the candidate list built into the program file and hands the toolkit
// the start-up window Form1; runs until the program ends and returns the exit
// status.
int run(int &argc, char **argv);

} // namespace app
