#pragma once

// Form1 as designed: every control's caption, place and size in twips, font,
// colour and tab index. The one statement of the query window's layout:
// the window is built from it (query_window_layout.cpp), the start-up
// benchmarks' bare windows draw it, and a build-time program writes it out
// for the tests and scripts in Python (write_layout.cpp).

#include "toolkit/design.h"

#include <string_view>

namespace app::form1 {

inline constexpr toolkit::Font kSongTi18{u"宋体", 18.0f};
inline constexpr toolkit::Font kHeiTi15Bold{u"黑体", 15.0f, true};
inline constexpr toolkit::Font kHeiTi18Bold{u"黑体", 18.0f, true};
inline constexpr toolkit::Font kSongTi14{u"宋体", 14.25f};
inline constexpr toolkit::Font kSongTi12{u"宋体", 12.0f};
inline constexpr toolkit::Colour kRed{255, 0, 0};

inline constexpr toolkit::WindowDesign kWindow{
    .name = u"Form1",
    .caption = u"2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件",
    .border = toolkit::BorderStyle::FixedSingle,
    .clientWidth = 9090,
    .clientHeight = 5025,
    .showInTaskbar = true,
    .takesFocus = true,
    .font = kSongTi18,
    // The icon is drawn at build time (icon.h), and given as the window is made.
};

inline constexpr toolkit::ControlDesign kLabel5{
    .name = u"Label5",
    .caption = u"2020年禾县公开招聘中小学幼儿园教师笔试成绩",
    .place = {1200, 360, 6975, 495},
    .font = kHeiTi15Bold,
    .foreColour = kRed,
    .tabIndex = 11,
};
inline constexpr toolkit::ControlDesign kLabel1{
    .name = u"Label1",
    .caption = u"身份证号：",
    .place = {1560, 1320, 1815, 495},
    .tabIndex = 4,
};
inline constexpr toolkit::ControlDesign kLabel6{
    .name = u"Label6",
    .caption = u"*",
    .place = {7200, 1320, 735, 375},
    .font = kHeiTi18Bold,
    .foreColour = kRed,
    .tabIndex = 12,
};
inline constexpr toolkit::ControlDesign kLabel2{
    .name = u"Label2",
    .caption = u"准考证号：",
    .place = {1560, 1920, 1815, 495},
    .tabIndex = 5,
};
inline constexpr toolkit::ControlDesign kLabel7{
    .name = u"Label7",
    .caption = u"*",
    .place = {7200, 1920, 735, 375},
    .font = kHeiTi18Bold,
    .foreColour = kRed,
    .tabIndex = 13,
};
inline constexpr toolkit::ControlDesign kLabel3{
    .name = u"Label3",
    .caption = u"姓    名：",
    .place = {1560, 2520, 1815, 495},
    .tabIndex = 6,
};
inline constexpr toolkit::ControlDesign kLabel4{
    .name = u"Label4",
    .caption = u"成    绩：",
    .place = {1560, 3120, 1815, 495},
    .tabIndex = 7,
};
inline constexpr toolkit::ControlDesign kLabel8{
    .name = u"Label8",
    .caption = u"禾县人社局办公室制",
    .place = {6360, 4680, 2655, 375},
    .font = kSongTi14,
    .tabIndex = 14,
};

// The boxes hold a placeholder until the load steps empty them. A screen
// reader names each by the label in front of it.
inline constexpr toolkit::ControlDesign kText1[] = {
    {.name = u"Text1(0)",
     .caption = u"Text1",
     .place = {3480, 1320, 3615, 495},
     .tabIndex = 0,
     .accessibleName = u"身份证号"},
    {.name = u"Text1(1)",
     .caption = u"Text1",
     .place = {3480, 1920, 3615, 495},
     .tabIndex = 1,
     .accessibleName = u"准考证号"},
    {.name = u"Text1(2)",
     .caption = u"Text1",
     .place = {3480, 2520, 3615, 495},
     .tabIndex = 2,
     .accessibleName = u"姓名"},
    {.name = u"Text1(3)",
     .caption = u"Text1",
     .place = {3480, 3120, 3615, 495},
     .tabIndex = 3,
     .accessibleName = u"成绩"},
};

inline constexpr toolkit::ControlDesign kCommand3{
    .name = u"Command3",
    .caption = u"确    定",
    .place = {2760, 2880, 3255, 615},
    .tabIndex = 10,
};
inline constexpr toolkit::ControlDesign kCommand1{
    .name = u"Command1",
    .caption = u"继续查询",
    .place = {1680, 3960, 2295, 615},
    .tabIndex = 8,
};
inline constexpr toolkit::ControlDesign kCommand2{
    .name = u"Command2",
    .caption = u"退    出",
    .place = {5040, 3960, 2295, 615},
    .tabIndex = 9,
};
inline constexpr toolkit::ControlDesign kCommand4{
    .name = u"Command4",
    .caption = u"软件使用说明",
    .place = {8760, 1560, 375, 1575},
    .font = kSongTi12,
    .tabIndex = 15,
};

inline constexpr std::u16string_view kTimer1 = u"Timer1";
inline constexpr int kTimer1IntervalMs = 50;

// Every control with its kind, in the order the window makes them, and
// whether it shows when the window opens (the load steps hide the rest).
enum class Kind { Label, TextBox, Button };
struct Control {
    Kind kind;
    const toolkit::ControlDesign *design;
    bool shownAtStart;
};
inline constexpr Control kControls[] = {
    {Kind::Label, &kLabel5, true},      {Kind::Label, &kLabel1, true},
    {Kind::Label, &kLabel6, true},      {Kind::Label, &kLabel2, true},
    {Kind::Label, &kLabel7, true},      {Kind::Label, &kLabel3, false},
    {Kind::Label, &kLabel4, false},     {Kind::Label, &kLabel8, true},
    {Kind::TextBox, &kText1[0], true},  {Kind::TextBox, &kText1[1], true},
    {Kind::TextBox, &kText1[2], false}, {Kind::TextBox, &kText1[3], false},
    {Kind::Button, &kCommand3, true},   {Kind::Button, &kCommand1, false},
    {Kind::Button, &kCommand2, false},  {Kind::Button, &kCommand4, true},
};

} // namespace app::form1
