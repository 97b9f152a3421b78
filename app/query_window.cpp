// Form1's handlers: the load steps, confirm, continue, exit and close.

#include "query_window.h"

#include "forms.h"

#include "toolkit/program.h"

namespace app {

void QueryWindow::Form_Load()
{
    const toolkit::Twips width = Form1->width();
    // On the primary monitor's own rectangle, which under X11 need not
    // start at the desktop's corner.
    Form1->setLeft(toolkit::screenLeft() + (toolkit::screenWidth() - width) / 2);
    const toolkit::Twips height = Form1->height();
    Form1->setTop(toolkit::screenTop() + (toolkit::screenHeight() - height) / 2);

    emptyBoxesAndHideResult();

    candidates::chushi(table);
    candidates::chushi1(table);
}

// Both the load steps and continue leave the entry state this way.
void QueryWindow::emptyBoxesAndHideResult()
{
    for (int index = 0; index <= 3; ++index)
        Text1(index).setText(u"");

    Text1(2).setVisible(false);
    Text1(3).setVisible(false);
    Label3.setVisible(false);
    Label4.setVisible(false);
    Command1.setVisible(false);
    Command2.setVisible(false);
}

void QueryWindow::Form_Unload(std::int16_t & /*cancel*/)
{
    toolkit::end();
}

void QueryWindow::Command3_Click()
{
    candidates::Found found;
    try {
        found = candidates::chaxun(table, Text1(0).text(), Text1(1).text());
    } catch (const candidates::SealingOutOfMemory &) {
        toolkit::messageBox(kOutOfMemoryMessage);
        return;
    }
    if (found.position > candidates::RecordCount()) {
        toolkit::messageBox(kMissMessage);
        Text1(0).setText(u"");
        Text1(1).setText(u"");
        return;
    }

    Command3.setVisible(false);
    Command2.setVisible(true);
    Command1.setVisible(true);
    Text1(2).setText(found.xingming);
    Text1(2).setVisible(true);
    Text1(2).setEnabled(false);
    Text1(3).setText(found.chengji);
    Text1(3).setVisible(true);
    Text1(3).setEnabled(false);
    Label3.setVisible(true);
    Label4.setVisible(true);
}

void QueryWindow::Command1_Click()
{
    emptyBoxesAndHideResult();
    Command3.setVisible(true);
}

void QueryWindow::Command2_Click()
{
    toolkit::end();
}

} // namespace app
