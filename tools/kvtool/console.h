// The standard streams as the system gives them: whether one is a terminal,
// and binary mode, so that bytes read from or written to "-" are exactly the
// file's (per-system files: console_posix.cpp, console_win32.cpp).
#pragma once

#include <cstdio>

// True when the stream shows on a terminal (a console window).
bool console_IsTerminal(std::FILE* stream);
// Puts the stream into binary mode: no line ends translated on the way.
void console_SetBinary(std::FILE* stream);
