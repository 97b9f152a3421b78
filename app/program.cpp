#include "program.h"

#include "windows.h"

#include "candidate_table.h"
#include "toolkit/built_in_data.h"
#include "toolkit/program.h"

namespace app {

int run(int &argc, char **argv)
{
    candidates::installList(candidates::decodeList(toolkit::builtInData(kCandidateListName)).list);
    return toolkit::start(argc, argv, kApplicationTitle, Form1);
}

} // namespace app
