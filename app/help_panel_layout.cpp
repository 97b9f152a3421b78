// Form2 as designed: a borderless window without taskbar button that never
// takes the focus, and its one label with the instructions.

#include "help_panel.h"

#include "candidate_table.h"

namespace app {

namespace {

constexpr toolkit::WindowDesign kForm2{
    .name = u"Form2",
    .caption = u"软件使用说明",
    .border = toolkit::BorderStyle::None,
    .clientWidth = 4680,
    .clientHeight = 5190,
    .showInTaskbar = false,
    // It has nothing to type into, so showing it leaves the focus in the
    // query window, where the candidate is typing.
    .takesFocus = false,
};

} // namespace

std::u16string helpText()
{
    std::u16string text = u"软件使用说明：\r\n"
                          u"1、本软件只能查询2020年禾县公开招聘中小学幼儿园教师笔试成绩。\r\n"
                          u"2、查询时，必须输入准考证号和身份证号，二者缺一不可。\r\n"
                          u"3、身份证号如有字母，请输入大写字母。\r\n"
                          u"在查询过程中，如有疑问请致电";
    text += candidates::installedList().telephone();
    text += u"。";
    return text;
}

HelpPanel::HelpPanel()
    : toolkit::Window(kForm2),
      Label1(*this, {.name = u"Label1",
                     .caption = helpText(),
                     .place = {360, 480, 3975, 4575},
                     .font = toolkit::Font{u"宋体", 14.25f}})
{
    onLoad([this] { Form_Load(); });
}

} // namespace app
