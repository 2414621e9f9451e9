// kvtool's command line: the command table, the argument parser over it, the
// help texts, and the man page and shell completion made from the same table.
#pragma once

#include <string>
#include <vector>

#include "tools/kvtool/commands.h"

// Every command in the order the help lists them.
std::vector<const Command*> cli_Commands();

// Parses the command line and runs the command: the process's exit code.
int cli_Main(int argc, char** argv);

// The help of one command (synopsis, description, options, examples).
std::string cli_CommandHelp(const Command& c);
// The command list of `kvtool --help`.
std::string cli_Overview();
// The man page kvtool(1) in roff.
std::string cli_ManPage();
// A bash completion script for kvtool.
std::string cli_BashCompletion();
