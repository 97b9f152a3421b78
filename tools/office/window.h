#pragma once

namespace office {

// The clerk's window: choose the list, type the telephone number, read what
// is wrong with them or how many rows there are, save the new program and
// try it. Returns the exit status.
int runWindow();

} // namespace office
