/*
 * Keeps one sink for the whole program and passes it each user message; with no sink installed, or
 * after an empty one is installed, messages go to stderr.
 */
#include "core/data/ui_message.h"

#include <cstdio>
#include <utility>

namespace {
void stderrSink(MessageKind, const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}
MessageSink& sink() {
  static MessageSink s = stderrSink;
  return s;
}
}  // namespace

MessageSink ui_SetMessageSink(MessageSink s) {
  MessageSink old = std::move(sink());
  sink() = s ? std::move(s) : MessageSink(stderrSink);
  return old;
}

void ui_ShowMessage(MessageKind kind, const char* caption, const char* text) {
  if (sink()) sink()(kind, caption, text);
}
