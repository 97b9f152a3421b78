#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

// The name the candidate list is built into the program file under.
inline constexpr std::u16string_view kCandidateListName = u"CANDIDATE_LIST";

// Reads the candidate list built into the program file and hands the toolkit
// the start-up window Form1; runs until the program ends and returns the exit
// status.
int run(int &argc, char **argv);

// The same with the list's bytes given, which must live until the end. A list
// that does not read back ends the program before any window is made, with a
// message box that names the fault.
int runWithList(int &argc, char **argv, std::span<const std::uint8_t> list);

// What that message box says.
std::u16string listFaultPrompt(std::u16string_view fault);

} // namespace app
