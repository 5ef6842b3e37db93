/*
 * Hands each message to the sink in gSink, or to standard error and syslog while that is null.
 */
#include "contextmenu/DebugMessages.h"

#include <syslog.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace qel::contextmenu {
namespace {

std::atomic<TDebugMessageSink> gSink{nullptr};

}  // namespace

void SetDebugMessageSink(TDebugMessageSink sink) { gSink.store(sink); }

void DebugMessage(std::string_view text) {
  if (const auto sink = gSink.load()) {
    sink(text);
    return;
  }
  // A string_view need not end in a zero byte, which %s relies on.
  const std::string line(text);
  std::fprintf(stderr, "tolvane-contextmenu: %s\n", line.c_str());
  ::syslog(LOG_USER | LOG_DEBUG, "tolvane-contextmenu: %s", line.c_str());
}

}  // namespace qel::contextmenu
