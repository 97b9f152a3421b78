// Form1 as designed: every control's caption, place and size in twips, font,
// colour and tab index, and the events the window handles.

#include "query_window.h"

#include "icon.h"

namespace app {

namespace {

using toolkit::BorderStyle;
using toolkit::Colour;
using toolkit::ControlDesign;
using toolkit::Font;

constexpr Font kSongTi18{u"宋体", 18.0f};
constexpr Font kHeiTi15Bold{u"黑体", 15.0f, true};
constexpr Font kHeiTi18Bold{u"黑体", 18.0f, true};
constexpr Font kSongTi14{u"宋体", 14.25f};
constexpr Font kSongTi12{u"宋体", 12.0f};
constexpr Colour kRed{255, 0, 0};

constexpr toolkit::WindowDesign kForm1{
    .name = u"Form1",
    .caption = u"2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件",
    .border = BorderStyle::FixedSingle,
    .clientWidth = 9090,
    .clientHeight = 5025,
    .showInTaskbar = true,
    .takesFocus = true,
    .font = kSongTi18,
    .icon = &kIcon,
};

// The boxes hold a placeholder until the load steps empty them. A screen
// reader names each by the label in front of it.
constexpr ControlDesign kText1[] = {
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

} // namespace

QueryWindow::QueryWindow()
    : toolkit::Window(kForm1),
      Label5(*this, {.name = u"Label5",
                     .caption = u"2020年禾县公开招聘中小学幼儿园教师笔试成绩",
                     .place = {1200, 360, 6975, 495},
                     .font = kHeiTi15Bold,
                     .foreColour = kRed,
                     .tabIndex = 11}),
      Label1(*this, {.name = u"Label1",
                     .caption = u"身份证号：",
                     .place = {1560, 1320, 1815, 495},
                     .tabIndex = 4}),
      Label6(*this, {.name = u"Label6",
                     .caption = u"*",
                     .place = {7200, 1320, 735, 375},
                     .font = kHeiTi18Bold,
                     .foreColour = kRed,
                     .tabIndex = 12}),
      Label2(*this, {.name = u"Label2",
                     .caption = u"准考证号：",
                     .place = {1560, 1920, 1815, 495},
                     .tabIndex = 5}),
      Label7(*this, {.name = u"Label7",
                     .caption = u"*",
                     .place = {7200, 1920, 735, 375},
                     .font = kHeiTi18Bold,
                     .foreColour = kRed,
                     .tabIndex = 13}),
      Label3(*this, {.name = u"Label3",
                     .caption = u"姓    名：",
                     .place = {1560, 2520, 1815, 495},
                     .tabIndex = 6}),
      Label4(*this, {.name = u"Label4",
                     .caption = u"成    绩：",
                     .place = {1560, 3120, 1815, 495},
                     .tabIndex = 7}),
      Label8(*this, {.name = u"Label8",
                     .caption = u"禾县人社局办公室制",
                     .place = {6360, 4680, 2655, 375},
                     .font = kSongTi14,
                     .tabIndex = 14}),
      Text1(*this, kText1),
      Command3(*this, {.name = u"Command3",
                       .caption = u"确    定",
                       .place = {2760, 2880, 3255, 615},
                       .tabIndex = 10}),
      Command1(*this, {.name = u"Command1",
                       .caption = u"继续查询",
                       .place = {1680, 3960, 2295, 615},
                       .tabIndex = 8}),
      Command2(*this, {.name = u"Command2",
                       .caption = u"退    出",
                       .place = {5040, 3960, 2295, 615},
                       .tabIndex = 9}),
      Command4(*this, {.name = u"Command4",
                       .caption = u"软件使用说明",
                       .place = {8760, 1560, 375, 1575},
                       .font = kSongTi12,
                       .tabIndex = 15}),
      Timer1(*this, u"Timer1", 50)
{
    onLoad([this] { Form_Load(); });
    onUnload([this](std::int16_t &cancel) { Form_Unload(cancel); });
    Command3.onClick([this] { Command3_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Timer1.onTick([this] { Timer1_Timer(); });
}

} // namespace app
