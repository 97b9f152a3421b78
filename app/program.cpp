#include "program.h"

#include "forms.h"

#include "toolkit/program.h"

namespace app {

int run(int &argc, char **argv)
{
    return toolkit::start(argc, argv, kApplicationTitle, Form1);
}

} // namespace app
