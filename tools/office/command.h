#pragma once

namespace office {

int runCommand(int argc, wchar_t **argv);

} // namespace office
