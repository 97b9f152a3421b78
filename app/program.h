#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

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

// What the box says when the sealing library cannot start, as a damaged list
// does: the program ends without opening its window.
inline constexpr std::u16string_view kSealingFaultPrompt =
    u"本程序无法启动：系统没有提供解开考生名单所需的随机数。\r\n请重新启动电脑后再试。";

} // namespace app
