#include "core/logging/Debug.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/logging/LogFileServices.h"
#include "core/logging/SecretMask.h"
#include "core/text/StringUtils.h"
#include "platform/OperatingSystem.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

constexpr int kMaxIndentDepth = 20;
constexpr int kActiveUnknown = -1;

// Read from the command line on first use rather than at static
// initialisation, where the command line's own state may not exist yet.
std::atomic<int> gActive{kActiveUnknown};
// Set once the handler is registered and its opening lines are written.
std::atomic<bool> gDebugLogReady{false};
std::atomic<int> gIndentDepth{0};

// Held by the thread that sets the debug log up; other threads' first lines
// wait on it, since they would find no handler yet and be lost.
std::mutex gDebugSetUpLock;
// The thread that sets the debug log up: a line it writes meanwhile must not
// wait for itself.
std::atomic<std::thread::id> gDebugSetUpThread{};

std::mutex gDebugLogLock;
std::shared_ptr<TFileMessageHandler> gHandler;
std::string gDefaultPath;
TDebug::TChangeCallback gChangeCallback;

bool ActiveFromCommandLine() { return HasSwitch("DEBUGLOG") || HasSwitch("DEBUGMODE"); }

std::string WithSlash(std::string folder) {
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  return folder;
}

std::string ProductNameForLog() {
  std::string name = Trim(TProductInfo::ProductName(TProductInfo::piEdition));
  if (!name.empty()) return name;
  name = platform::ExecutableFilePath();
  name = name.substr(name.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

std::string EditionText(bool is64Bit) { return Translate(is64Bit ? "64-bit Edition" : "32-bit Edition"); }

std::string OperatingSystemDescription() {
  const auto release = platform::ReadOsRelease();
  const auto kernel = platform::RunningKernel();
  const auto value = [&release](const char* key) {
    const auto found = release.find(key);
    return found == release.end() ? std::string{} : found->second;
  };
  std::string name = value("PRETTY_NAME");
  if (name.empty()) name = value("NAME");
  if (name.empty()) name = kernel.Name;
  const std::string version = value("VERSION_ID");
  const bool is64Bit = kernel.Machine.ends_with("64");
  if (version.empty())
    return Format(Translate("%s (Kernel %s, %s)"), {name, kernel.Release, EditionText(is64Bit)});
  return Format(Translate("%s (Version %s, Kernel %s, %s)"), {name, version, kernel.Release, EditionText(is64Bit)});
}

// Secret switch values never reach the file; arguments with blanks are quoted
// so that the line reads as the command line it was.
std::string MaskedCommandLine() {
  std::vector<std::string> parts{platform::ExecutableFilePath()};
  for (auto& argument : MaskSecretArguments(ProcessArguments())) parts.push_back(std::move(argument));
  std::string line;
  for (const auto& part : parts) {
    if (!line.empty()) line += ' ';
    const bool quote = part.empty() || part.find_first_of(" \t") != std::string::npos;
    line += quote ? "\"" + part + "\"" : part;
  }
  return line;
}

std::string PathAfterDebugSwitch() {
  std::string path = FindPathAfterSwitch("DEBUGLOG");
  if (path.empty()) path = FindPathAfterSwitch("DEBUGMODE");
  return path;
}

void WriteOpeningLines() {
  TCommonMessageManager::WriteDebug("Qel.Debug.TDebug.Create: ACTIVE via CmdLineSwitch");
  TCommonMessageManager::WriteDebug("Application title: %s", {TProductInfo::Title()});
  TCommonMessageManager::WriteDebug("Application version: %s %s on %s",
                                    {TProductInfo::Version(), EditionText(sizeof(void*) == 8),
                                     OperatingSystemDescription()});
  TCommonMessageManager::WriteDebug("Command line: %s", {MaskedCommandLine()});
}

}  // namespace

bool TDebug::IsDebugLogActive() noexcept {
  int active = gActive.load();
  if (active == kActiveUnknown) {
    bool fromCommandLine = false;
    try {
      fromCommandLine = ActiveFromCommandLine();
    } catch (...) {
    }
    gActive.compare_exchange_strong(active, fromCommandLine ? 1 : 0);
    active = gActive.load();
  }
  return active == 1;
}

// Switched off, the handler also leaves the message manager, so that writing
// costs nothing and IsDebugLogOn tells the truth.
void TDebug::SetDebugLogActive(bool active) {
  if (IsDebugLogActive() == active) return;
  TChangeCallback callback;
  {
    std::lock_guard lock(gDebugLogLock);
    // Asked again under the lock: two threads switching on at once would
    // otherwise register the handler twice and write every line twice.
    if ((gActive.load() == 1) == active) return;
    gActive = active ? 1 : 0;
    if (gHandler) {
      if (active) {
        gHandler->SetMessageLevel(TMessageLevel::mlDebug);
        TMessageManager::Enregister(gHandler);
      } else {
        gHandler->SetMessageLevel(TMessageLevel::mlSilent);
        TMessageManager::Deregister(gHandler);
      }
    }
    callback = gChangeCallback;
  }
  if (callback) callback(active);
}

void TDebug::SetChangeCallback(TChangeCallback callback) {
  std::lock_guard lock(gDebugLogLock);
  gChangeCallback = std::move(callback);
}

void TDebug::EnsureInitialized() {
  // Every debug line passes here; a plain load spares it the lock.
  if (gDebugLogReady.load(std::memory_order_acquire)) return;
  if (gDebugSetUpThread.load() == std::this_thread::get_id()) return;
  const std::lock_guard setUpLock(gDebugSetUpLock);
  if (gDebugLogReady.load()) return;
  gDebugSetUpThread = std::this_thread::get_id();
  // Only the first call sets up, even when that fails: a second try would
  // register a second handler and write every line twice.
  struct TDebugSetUpEnd {
    ~TDebugSetUpEnd() {
      gDebugLogReady.store(true, std::memory_order_release);
      gDebugSetUpThread = std::thread::id();
    }
  } const setUpEnd;

  auto handler = New<TFileMessageHandler>();
  handler->SetPrintHeader(false);
  handler->SetAppend(TFileMessageHandlerModes::fmhmAppend);
  handler->SetFilePath(DebugLogFilePath(PathAfterDebugSwitch()));
  handler->SetMaxBakFileCount(0);
  // The log shows paths, search words and addresses: its user's only.
  handler->SetCreateMode(0600);
  handler->SetMessageLevel(TMessageLevel::mlSilent);
  {
    std::lock_guard lock(gDebugLogLock);
    gHandler = handler;
    if (IsDebugLogActive()) {
      handler->SetMessageLevel(TMessageLevel::mlDebug);
      TMessageManager::Enregister(handler);
    }
  }
  WriteOpeningLines();
}

std::shared_ptr<IFileMessageHandler> TDebug::DebugHandler() {
  std::lock_guard lock(gDebugLogLock);
  return gHandler;
}

void TDebug::DebugLog(std::string_view message, int indentDelta) {
  if (!IsDebugLogActive()) return;
  EnsureInitialized();
  int depth = gIndentDepth.load();
  if (indentDelta > 0) {
    depth = std::min(kMaxIndentDepth, depth + indentDelta);
    gIndentDepth = depth;
  }
  const std::string line = std::string(static_cast<std::size_t>(depth), ' ') + std::string(message);
  if (indentDelta < 0) gIndentDepth = std::max(0, depth + indentDelta);
  TCommonMessageManager::WriteDebug(line);
}

void TDebug::DebugLogFmt(std::string_view format, std::initializer_list<TFormatArg> parameters, int indentDelta) {
  if (!IsDebugLogActive()) return;
  DebugLog(Format(format, parameters), indentDelta);
}

void TDebug::DebugLogException(std::string_view message, const std::exception* exception, int indentDelta) {
  if (!IsDebugLogActive()) return;
  std::string text;
  if (exception) text = TMessageManager::GetExceptionText(exception) + "\r\n";
  text += message;
  if (exception) text = AppendWithSeparator(text, TExceptionLogUtils::GetThreadStackTrace(), "\r\n");
  DebugLog(text, indentDelta);
}

void TDebug::DebugLogException(const std::exception& exception) { DebugLogException({}, &exception, 0); }

std::string TDebug::DebugLogFileName() {
  return ProductNameForLog() + "-V" + TProductInfo::Version() + "-DebugLog.txt";
}

std::string TDebug::DefaultDebugLogPath() {
  std::lock_guard lock(gDebugLogLock);
  if (gDefaultPath.empty()) {
    const auto services = LogFileServices();
    gDefaultPath = services.ValidFilePath(WithSlash(services.DesktopFolder()) + ProductNameForLog() +
                                          " Debug Logs/" + DebugLogFileName());
  }
  return gDefaultPath;
}

std::string TDebug::DebugLogFilePath(std::string_view pathAfterSwitch) {
  if (pathAfterSwitch.empty()) return DefaultDebugLogPath();
  const auto validFilePath = LogFileServices().ValidFilePath;
  const auto name = pathAfterSwitch.substr(pathAfterSwitch.rfind('/') + 1);
  // Only the exact lower-case extension names a file; "LOG.TXT" is a folder.
  if (name.ends_with(".txt")) return validFilePath(pathAfterSwitch);
  return validFilePath(WithSlash(std::string(pathAfterSwitch)) + DebugLogFileName());
}

void TDebug::Finalize() {
  DebugLogException("Debug Log Terminated", nullptr);
  SetDebugLogActive(false);
  std::lock_guard lock(gDebugLogLock);
  gHandler.reset();
  gDefaultPath.clear();
  gDebugLogReady = false;
}

void TDebug::Restart() {
  SetDebugLogActive(false);
  std::lock_guard lock(gDebugLogLock);
  gHandler.reset();
  gDefaultPath.clear();
  gIndentDepth = 0;
  gDebugLogReady = false;
  gActive = kActiveUnknown;
}

}  // namespace qel
