#include "platform/EventLog.h"

#include <syslog.h>

#include <mutex>

namespace qel::platform {
namespace {

// openlog keeps the ident pointer, and the ident is process-wide: every source
// switches it under this lock before it writes.
std::mutex gSyslogLock;
std::string gOpenIdent;
bool gOpened = false;

// Syslog lines end at a line feed; the program's texts break lines with CR LF.
std::string WithoutCarriageReturns(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}

class TSyslogSource final : public IEventSource {
 public:
  explicit TSyslogSource(std::string name) : fName(std::move(name)) {}

  std::string Name() const override { return fName; }

  bool Report(TEventType type, std::uint16_t /*category*/, std::uint32_t /*eventId*/,
              std::string_view message) override {
    const std::string text = WithoutCarriageReturns(message);
    std::lock_guard lock(gSyslogLock);
    if (!gOpened || gOpenIdent != fName) {
      if (gOpened) closelog();
      gOpenIdent = fName;
      openlog(gOpenIdent.c_str(), LOG_PID, LOG_USER);
      gOpened = true;
    }
    syslog(SyslogPriorityOf(type), "%s", text.c_str());
    return true;
  }

 private:
  std::string fName;
};

class TSyslogSink final : public IEventLogSink {
 public:
  std::unique_ptr<IEventSource> RegisterSource(std::string_view /*logName*/, std::string_view sourceName) override {
    return std::make_unique<TSyslogSource>(std::string(sourceName));
  }
};

}  // namespace

int SyslogPriorityOf(TEventType type) noexcept {
  switch (type) {
    case TEventType::Error:
      return LOG_USER | LOG_ERR;
    case TEventType::Warning:
      return LOG_USER | LOG_WARNING;
    case TEventType::Information:
      return LOG_USER | LOG_INFO;
    case TEventType::SuccessAudit:
      return LOG_AUTHPRIV | LOG_INFO;
    case TEventType::FailureAudit:
      return LOG_AUTHPRIV | LOG_WARNING;
  }
  return LOG_USER | LOG_NOTICE;
}

std::shared_ptr<IEventLogSink> SyslogEventLog() {
  static const auto sink = std::make_shared<TSyslogSink>();
  return sink;
}

}  // namespace qel::platform
