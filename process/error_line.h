#pragma once

#include <string>

// The program's one-line messages on stderr, prefixed with its name
// ("gui_1280_400_random_dial: ..."), as libgpiod's tools do. One write per
// line, so that lines of different threads do not interleave.

// A fault the user should know of, and what to do about it.
void printErrorLine(const std::string &line);

// How things stand when they are as they should be, e.g. which screen the
// dashboard shows on: said once, for the journal.
void printStatusLine(const std::string &line);
