#pragma once
// What the context-menu command reports while it works: to standard error
// and, at debug level, to syslog, since the file manager that runs the
// launcher shows neither.

#include <string_view>

namespace qel::contextmenu {

void DebugMessage(std::string_view text);

// The program that reads the entries itself sends the messages to its own
// debug log instead; empty: standard error and syslog again.
using TDebugMessageSink = void (*)(std::string_view text);
void SetDebugMessageSink(TDebugMessageSink sink);

}  // namespace qel::contextmenu
