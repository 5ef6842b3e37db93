/*
 * Sends entries to an event log through a replaceable sink, under a named source. The Write
 * methods of TQELEventLog differ in the event type and meet in WriteEntry, which joins text and
 * raw data, masks secrets and reports. LogError composes its text first and then, holding
 * gEventLogLock, reuses, replaces or creates the one shared log and writes to it. Changing the
 * sink or ending the program drops that log under the same lock.
 */
#include "core/logging/WindowsEventLog.h"

#include <exception>
#include <mutex>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/logging/SecretMask.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using platform::TEventType;

constexpr int kCallStackFirstLine = 1;
constexpr int kCallStackLines = 51;

std::mutex gEventLogLock;
std::shared_ptr<platform::IEventLogSink> gSink;
std::unique_ptr<TQELEventLog> gSharedLog;
std::string gSourceName;

// Call with gEventLogLock held. It must not take the lock itself, as LogError already owns it and
// std::mutex is not recursive.
std::shared_ptr<platform::IEventLogSink> Sink() {
  if (!gSink) gSink = platform::SyslogEventLog();
  return gSink;
}

// The stack of the exception being handled, else of the caller.
std::string CurrentCallStack() {
  if (const auto current = std::current_exception()) {
    try {
      // Rethrowing is the way to reach the exception object behind the pointer. Whatever does not
      // derive from std::exception ends in the empty handler and gets the caller's stack.
      std::rethrow_exception(current);
    } catch (const std::exception& exception) {
      return TExceptionLogUtils::GetExceptionStackTrace(&exception, kCallStackFirstLine, kCallStackLines);
    } catch (...) {
    }
  }
  return TExceptionLogUtils::GetExceptionStackTrace(nullptr, kCallStackFirstLine, kCallStackLines);
}

}  // namespace

TQELEventLog::TQELEventLog(std::string_view logName, std::string_view source,
                           std::shared_ptr<platform::IEventLogSink> sink)
    : fSink(std::move(sink)), fLogName(logName) {
  // Tests the member, because sink is empty after the move; it has to come before OpenSource,
  // which calls the sink.
  if (!fSink) throw EArgumentNilException("pSink");
  OpenSource(source);
}

void TQELEventLog::OpenSource(std::string_view source) {
  fEventSourceName = source.empty() ? TProductInfo::ProductName() : std::string(source);
  fEventSource = fSink->RegisterSource(fLogName, fEventSourceName);
  // A refused registration is logged, not thrown: the log then exists without a source, and
  // WriteEntry tries again.
  if (!fEventSource)
    TCommonMessageManager::WriteDebug("Could not register Event source for Windows Eventlog: " +
                                      platform::SystemErrorText(platform::LastOSError()));
}

void TQELEventLog::SetEventSourceName(std::string_view value) {
  // The old source goes first, so that two are never open at once for this log.
  fEventSource.reset();
  OpenSource(value);
}

bool TQELEventLog::WriteInformation(std::string_view message, std::string_view rawData, std::uint16_t category,
                                    std::uint16_t eventId) {
  return WriteEntry(TEventType::Information, message, rawData, category, eventId);
}

bool TQELEventLog::WriteWarning(std::string_view message, std::string_view rawData, std::uint16_t category,
                                std::uint16_t eventId) {
  return WriteEntry(TEventType::Warning, message, rawData, category, eventId);
}

bool TQELEventLog::WriteError(std::string_view message, std::string_view rawData, std::uint16_t category,
                              std::uint16_t eventId) {
  return WriteEntry(TEventType::Error, message, rawData, category, eventId);
}

bool TQELEventLog::WriteSuccessAudit(std::string_view message, std::string_view rawData, std::uint16_t category,
                                     std::uint16_t eventId) {
  return WriteEntry(TEventType::SuccessAudit, message, rawData, category, eventId);
}

bool TQELEventLog::WriteFailureAudit(std::string_view message, std::string_view rawData, std::uint16_t category,
                                     std::uint16_t eventId) {
  return WriteEntry(TEventType::FailureAudit, message, rawData, category, eventId);
}

bool TQELEventLog::WriteEntry(TEventType type, std::string_view message, std::string_view rawData,
                              std::uint16_t category, std::uint16_t eventId) {
  if (message.empty()) throw EArgumentException("The event log message must not be empty");
  if (!fEventSource) OpenSource({});
  if (!fEventSource) return false;
  // Both parts are joined before masking, so one pass covers them.
  std::string text(message);
  if (!rawData.empty()) text += "\r\n" + std::string(rawData);
  // The system log is read by others: it gets the text the debug log gets.
  if (fEventSource->Report(type, category, eventId, MaskSecrets(text))) return true;
  TCommonMessageManager::WriteDebug("Could not Create Event");
  return false;
}

bool TWindowsEventLog::LogError(std::string_view errorText, TEventType eventType, std::uint16_t eventId,
                                std::string_view eventSource, bool logCallStack) {
  const std::string source = eventSource.empty() ? TExceptionLogUtils::GetProductName() : std::string(eventSource);
  std::string text = Trim(errorText);
  if (logCallStack) text += "\r\n\r\nCall Stack: " + CurrentCallStack();
  // With the version line the text is never empty, so an error text of blanks alone does not run
  // into the exception in WriteEntry.
  text += "\r\n(Version: " + TProductInfo::Version() + ")";

  std::lock_guard lock(gEventLogLock);
  gSourceName = source;
  // A name that differs only in case keeps the open source and its first spelling.
  if (gSharedLog && !SameTextFolded(gSharedLog->EventSourceName(), gSourceName)) gSharedLog.reset();
  if (!gSharedLog) gSharedLog = std::make_unique<TQELEventLog>(kApplicationEventLog, gSourceName, Sink());
  return gSharedLog->WriteEntry(eventType, text, {}, 0, eventId);
}

void TWindowsEventLog::SetEventLogSink(std::shared_ptr<platform::IEventLogSink> sink) {
  std::lock_guard lock(gEventLogLock);
  // The shared log holds the old sink by its own pointer, so it has to go for the next entry to
  // reach the new one.
  gSharedLog.reset();
  gSink = std::move(sink);
}

void TWindowsEventLog::Finalize() {
  std::lock_guard lock(gEventLogLock);
  gSharedLog.reset();
}

}  // namespace qel
