#include "tools/kvtool/console.h"

#include <unistd.h>

bool console_IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void console_SetBinary(std::FILE*) {}  // streams carry bytes as they are
