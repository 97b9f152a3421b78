// The help panel's three handlers: its own load, and Command4 and Timer1 of
// the query window, which show it and keep it docked.

#include "help_panel.h"

#include "forms.h"

namespace app {

void HelpPanel::Form_Load()
{
    Form2->setVisible(false);
    Form2->setHeight(Form1->height());
    Form2->setWidth(Form1->width() / 2.0f);
    Form2->setLeft(Form1->left() + Form1->width());
    Form2->setTop(Form1->top());
}

void QueryWindow::Command4_Click()
{
    if (Form2->isVisible())
        Form2->setVisible(false);
    else
        Form2->setVisible(true);
}

// Polled rather than told: the panel follows the query window within a tick
// however it was moved, and a hidden panel is already in place when shown.
void QueryWindow::Timer1_Timer()
{
    // Read the query window before the panel is used: the first tick's use
    // is what loads it.
    const toolkit::Twips left = Form1->left() + Form1->width();
    Form2->setLeft(left);
    Form2->setTop(Form1->top());
}

} // namespace app
