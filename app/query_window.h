#pragma once

// Form1, the query window. The candidate types an ID number into Text1(0)
// and an exam-ticket number into Text1(1) and presses Command3; a matching
// row shows its name and score in the disabled boxes Text1(2) and Text1(3)
// (the result state), a miss shows the one message and empties both inputs.
// Command1 goes back to the entry state, Command2 and closing the window end
// the program. Between events the window keeps a query only in its controls.
//
// The layout and event bindings are in query_window_layout.cpp, the handlers
// in query_window.cpp, and the two that serve the help panel (Command4,
// Timer1) in help_panel.cpp.

#include "candidate_table.h"

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <cstdint>
#include <string_view>

namespace app {

// The application title, shown in the message box's title bar.
inline constexpr std::u16string_view kApplicationTitle = u"成绩查询";
inline constexpr std::u16string_view kMissMessage = u"身份证号或准考证号错误，请重新输入！";
// A query whose key derivation finds too little memory: the typed numbers
// stay, so that the user can try again once memory is free.
inline constexpr std::u16string_view kOutOfMemoryMessage =
    u"电脑内存不足，这次没能查询。请关闭其他程序后再点“确    定”。";

class QueryWindow : public toolkit::Window {
public:
    QueryWindow();

    candidates::CandidateTable table;

    toolkit::Label Label5;
    toolkit::Label Label1;
    toolkit::Label Label6;
    toolkit::Label Label2;
    toolkit::Label Label7;
    toolkit::Label Label3;
    toolkit::Label Label4;
    toolkit::Label Label8;
    toolkit::ControlArray<toolkit::TextBox> Text1;
    toolkit::Button Command3;
    toolkit::Button Command1;
    toolkit::Button Command2;
    toolkit::Button Command4;
    toolkit::Timer Timer1;

    void Form_Load();
    void Form_Unload(std::int16_t &cancel);
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Timer1_Timer();

private:
    void emptyBoxesAndHideResult();
};

} // namespace app
