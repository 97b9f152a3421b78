// The office tool: with arguments a command, without them the clerk's window.

#include "command.h"
#include "window.h"

int wmain(int argc, wchar_t **argv)
{
    return argc > 1 ? office::runCommand(argc, argv) : office::runWindow();
}
