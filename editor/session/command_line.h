// The editor's command line: the mission file it names.
#pragma once

#include <string>

// The mission file named on the command line (without the program name):
// the words "/SHOWALL" and "/16" are left out wherever they stand, and one
// pair of enclosing double quotes is removed. Empty when none is given.
std::string shell_CommandLineMission(const char* command_line);
