/*
 * Takes the program from its built-in list to the running query window through steps that each
 * depend on the one before: start the sealing library, decode the list, install it, hand over
 * Form1. A failure in the first two returns through refuseToStart, whose result becomes the exit
 * status, and leaves nothing installed.
 */
#include "program.h"

#include "forms.h"

#include "candidate_table.h"
#include "toolkit/built_in_data.h"
#include "toolkit/program.h"

namespace app {

std::u16string listFaultPrompt(std::u16string_view fault)
{
    std::u16string prompt = u"本程序文件中的考生名单无法读出：";
    prompt += fault;
    prompt += u"。\r\n程序文件已损坏或被改动过，请重新获取本程序。";
    return prompt;
}

int runWithList(int &argc, char **argv, std::span<const std::uint8_t> list)
{
    if (!candidates::startSealing())
        return toolkit::refuseToStart(argc, argv, kApplicationTitle, kSealingFaultPrompt);
    // Checked in full before the query window exists, so that it never
    // opens with part of a table.
    const candidates::DecodedList decoded = candidates::decodeList(list);
    if (decoded.fault != candidates::ListFault::None)
        return toolkit::refuseToStart(argc, argv, kApplicationTitle,
                                      listFaultPrompt(candidates::faultMessage(decoded.fault)));
    // Has to come before start(): the help panel's constructor reads the telephone number from the
    // installed list.
    candidates::installList(decoded.list);
    return toolkit::start(argc, argv, kApplicationTitle, Form1);
}

int run(int &argc, char **argv)
{
    return runWithList(argc, argv, toolkit::builtInData(candidates::kListResourceName));
}

} // namespace app
