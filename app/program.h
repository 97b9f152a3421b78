#pragma once

namespace app {

// Hands the toolkit the start-up window Form1 and runs until the program
// ends; returns the exit status.
int run(int &argc, char **argv);

} // namespace app
