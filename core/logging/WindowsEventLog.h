#pragma once
// The system log as the program's event log: errors that matter to
// administrators go there under the program's event source. The log is the
// system log (syslog); a source needs no registration there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/EventLog.h"

namespace qel {

inline constexpr std::string_view kApplicationEventLog = "Application";

// One log and one event source of it.
class TQELEventLog {
 public:
  // An empty source means the product's name.
  TQELEventLog(std::string_view logName, std::string_view source,
               std::shared_ptr<platform::IEventLogSink> sink);

  [[nodiscard]] const std::string& LogName() const noexcept { return fLogName; }
  [[nodiscard]] const std::string& EventSourceName() const noexcept { return fEventSourceName; }
  // Releases the current source and opens the given one.
  void SetEventSourceName(std::string_view value);

  // One entry each; true when the log took it. An empty message raises
  // EArgumentException; raw data follow the message on a line of their own.
  // Registered secrets are masked in both.
  bool WriteInformation(std::string_view message, std::string_view rawData = {}, std::uint16_t category = 0,
                        std::uint16_t eventId = 0);
  bool WriteWarning(std::string_view message, std::string_view rawData = {}, std::uint16_t category = 0,
                    std::uint16_t eventId = 0);
  bool WriteError(std::string_view message, std::string_view rawData = {}, std::uint16_t category = 0,
                  std::uint16_t eventId = 0);
  bool WriteSuccessAudit(std::string_view message, std::string_view rawData = {}, std::uint16_t category = 0,
                         std::uint16_t eventId = 0);
  bool WriteFailureAudit(std::string_view message, std::string_view rawData = {}, std::uint16_t category = 0,
                         std::uint16_t eventId = 0);

  bool WriteEntry(platform::TEventType type, std::string_view message, std::string_view rawData,
                  std::uint16_t category, std::uint16_t eventId);

 private:
  void OpenSource(std::string_view source);

  std::shared_ptr<platform::IEventLogSink> fSink;
  std::unique_ptr<platform::IEventSource> fEventSource;
  std::string fLogName;
  std::string fEventSourceName;
};

class TWindowsEventLog {
 public:
  // Writes one entry to the "Application" log under the source (the product
  // name when empty): the text trimmed, with the call stack of the exception
  // being handled (or of the caller) when asked for, and the program's
  // version. True when the log took it. Any thread may call it.
  static bool LogError(std::string_view errorText,
                       platform::TEventType eventType = platform::TEventType::Error, std::uint16_t eventId = 0,
                       std::string_view eventSource = {}, bool logCallStack = false);

  // The sink entries go to; the system log for an empty pointer. Drops the
  // shared log.
  static void SetEventLogSink(std::shared_ptr<platform::IEventLogSink> sink);
  // The program's end: releases the shared log and its source.
  static void Finalize();
};

}  // namespace qel
