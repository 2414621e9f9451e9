// Messages for the user, behind a small interface so the portable core has no
// Windows code: the editor shows them in message boxes owned by its main
// window, kvtool prints them.
#pragma once

#include <functional>

enum class MessageKind { kInfo, kWarning, kError };

using MessageSink = std::function<void(MessageKind kind, const char* caption, const char* text)>;

// Installs the sink; returns the previous one. The default sink writes to stderr.
MessageSink ui_SetMessageSink(MessageSink sink);
void ui_ShowMessage(MessageKind kind, const char* caption, const char* text);
