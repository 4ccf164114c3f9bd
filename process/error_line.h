#pragma once

#include <string>

// Tells the user of a fault in one line on stderr, prefixed with the
// program's name ("gui_1280_400_random_dial: ..."), as libgpiod's tools do.
// One write per line, so that lines of different threads do not interleave.
void printErrorLine(const std::string &line);
