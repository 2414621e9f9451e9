/*
 * Works on the C runtime descriptor beneath the stream, since text mode would write \n as \r\n.
 */
#include "tools/kvtool/console.h"

#include <fcntl.h>
#include <io.h>

bool console_IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

void console_SetBinary(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }
