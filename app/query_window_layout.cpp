// Form1 made from its design (query_window_design.h), and the events the
// window handles.

#include "query_window.h"

#include "icon.h"
#include "query_window_design.h"

namespace app {

namespace {

// Only the address of kIcon is stored, so the picture itself is neither copied nor read here.
constexpr toolkit::WindowDesign withIcon(toolkit::WindowDesign design)
{
    design.icon = &kIcon;
    return design;
}

} // namespace

// Members are built in the order the class declares them, whatever the order here; keep both lists
// and kControls in step. The base window comes first, so each control can be given *this.
QueryWindow::QueryWindow()
    : toolkit::Window(withIcon(form1::kWindow)),
      Label5(*this, form1::kLabel5),
      Label1(*this, form1::kLabel1),
      Label6(*this, form1::kLabel6),
      Label2(*this, form1::kLabel2),
      Label7(*this, form1::kLabel7),
      Label3(*this, form1::kLabel3),
      Label4(*this, form1::kLabel4),
      Label8(*this, form1::kLabel8),
      Text1(*this, form1::kText1),
      Command3(*this, form1::kCommand3),
      Command1(*this, form1::kCommand1),
      Command2(*this, form1::kCommand2),
      Command4(*this, form1::kCommand4),
      Timer1(*this, form1::kTimer1, form1::kTimer1IntervalMs)
{
    // The handlers capture this, so the window must stay at one address while they can be called.
    onLoad([this] { Form_Load(); });
    // cancel passes by reference, so a value set in Form_Unload would reach the caller.
    onUnload([this](std::int16_t &cancel) { Form_Unload(cancel); });
    Command3.onClick([this] { Command3_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Timer1.onTick([this] { Timer1_Timer(); });
}

} // namespace app
