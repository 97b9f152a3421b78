/*
 * Defines the two shared window references that the windows' handlers use.
 */
#include "forms.h"

namespace app {

toolkit::WindowRef<QueryWindow> Form1;
toolkit::WindowRef<HelpPanel> Form2;

} // namespace app
