// Form2 made from its design (help_panel_design.h), with the instructions.

#include "help_panel.h"

#include "candidate_table.h"
#include "help_panel_design.h"

namespace app {

namespace {

// Works on its own copy, so the shared design constant stays as it is. The caption is only a view:
// the string behind it must outlive the use of the result.
constexpr toolkit::ControlDesign withCaption(toolkit::ControlDesign design,
                                             std::u16string_view caption)
{
    design.caption = caption;
    return design;
}

} // namespace

std::u16string helpText()
{
    std::u16string text = u"软件使用说明：\r\n"
                          u"1、本软件只能查询2020年禾县公开招聘中小学幼儿园教师笔试成绩。\r\n"
                          u"2、查询时，必须输入准考证号和身份证号，二者缺一不可。\r\n"
                          u"3、身份证号如有字母，请输入大写字母。\r\n"
                          u"在查询过程中，如有疑问请致电";
    // Needs the list installed first, since the number comes from it.
    text += candidates::installedList().telephone();
    text += u"。";
    return text;
}

// The string from helpText() lives until Label1's initialiser ends, which covers the view in the
// design.
HelpPanel::HelpPanel()
    : toolkit::Window(form2::kWindow),
      Label1(*this, withCaption(form2::kLabel1, helpText()))
{
    onLoad([this] { Form_Load(); });
}

} // namespace app
