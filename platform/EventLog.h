#pragma once
// The system log in place of the Windows event log: entries go to syslog(3)
// with the event source as ident. A source is registered for as long as its
// object lives; the sink is an interface so that tests need no log daemon.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qel::platform {

// The entry types of the event log.
enum class TEventType : std::uint16_t {
  Error = 1,
  Warning = 2,
  Information = 4,
  SuccessAudit = 8,
  FailureAudit = 16,
};

// The syslog priority (facility and level) of an entry type: ordinary entries
// go to the user facility, audits to the private authorisation facility.
[[nodiscard]] int SyslogPriorityOf(TEventType type) noexcept;

// One registered event source.
class IEventSource {
 public:
  virtual ~IEventSource() = default;
  [[nodiscard]] virtual std::string Name() const = 0;
  // True when the entry was handed to the log.
  [[nodiscard]] virtual bool Report(TEventType type, std::uint16_t category, std::uint32_t eventId,
                                    std::string_view message) = 0;
};

class IEventLogSink {
 public:
  virtual ~IEventLogSink() = default;
  // Registers the source for the log; empty when that is not possible.
  [[nodiscard]] virtual std::unique_ptr<IEventSource> RegisterSource(std::string_view logName,
                                                                     std::string_view sourceName) = 0;
};

// The system log (syslog(3)).
std::shared_ptr<IEventLogSink> SyslogEventLog();

}  // namespace qel::platform
