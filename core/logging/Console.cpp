#include "core/logging/Console.h"

#include <mutex>
#include <string>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/logging/SecretMask.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using platform::TStandardStream;

constexpr std::string_view kBrightRed = "\x1B[91m";
constexpr std::string_view kResetColour = "\x1B[0m";

struct TConsoleState {
  std::shared_ptr<platform::IStandardStreams> Streams;
  bool Prepared = false;
  bool OutputRedirected = false;
  bool ErrorRedirected = false;
};

std::recursive_mutex gConsoleLock;
TConsoleState gState;

platform::IStandardStreams& Streams() {
  if (!gState.Streams) gState.Streams = platform::ProcessStandardStreams();
  return *gState.Streams;
}

bool IsRedirected(TStandardStream stream) {
  return Streams().IsOpen(stream) && !Streams().IsTerminal(stream);
}

// A failed write to a redirected stream costs nothing, unless the debug log
// is on: then the failure is raised so that it shows where it came from.
void RaiseWhileDebugging(std::uint32_t error) {
  if (error && TDebug::IsDebugLogActive()) throw EOSError(error);
}

// Notes where the streams go. Nothing is written ahead of the text: Linux
// terminals and the programs reading a pipe take UTF-8 without a byte-order
// mark, and would show or pass one on as part of the first line.
void Prepare() {
  if (gState.Prepared) return;
  gState.Prepared = true;
  gState.OutputRedirected = IsRedirected(TStandardStream::Output);
  gState.ErrorRedirected = IsRedirected(TStandardStream::Error);
}

}  // namespace

bool TConsole::IsOutputRedirected() {
  std::lock_guard lock(gConsoleLock);
  Prepare();
  return gState.OutputRedirected || gState.ErrorRedirected;
}

void TConsole::Write(std::string_view message) { WriteConsole(TStandardStream::Output, message); }

// Error texts often carry what an exception held, a refused password among
// them: they are masked as in the logs.
void TConsole::WriteError(std::string_view message) {
  WriteConsole(TStandardStream::Error, MaskSecrets(message) + "\r\n");
}

void TConsole::WriteError(std::uint32_t errorCode, std::string_view path) {
  WriteError(SysErrorMessage(errorCode) + ". " + Translate("Path") + ": \"" + std::string(path) + "\"  (Error Code " +
             std::to_string(errorCode) + ")");
}

void TConsole::SetStandardStreams(std::shared_ptr<platform::IStandardStreams> streams) {
  std::lock_guard lock(gConsoleLock);
  gState = TConsoleState{};
  gState.Streams = std::move(streams);
}

void TConsole::WriteConsole(TStandardStream stream, std::string_view message) {
  if (!IsMainThread()) {
    QueueToMainThread([stream, text = std::string(message)] { WriteConsole(stream, text); });
    return;
  }
  std::lock_guard lock(gConsoleLock);
  Prepare();
  std::string text(message);
  if (stream == TStandardStream::Error && gState.OutputRedirected && !gState.ErrorRedirected)
    text = std::string(kBrightRed) + text + std::string(kResetColour);
  const bool redirected = stream == TStandardStream::Output ? gState.OutputRedirected : gState.ErrorRedirected;
  const auto error = Streams().Write(stream, text);
  if (redirected) RaiseWhileDebugging(error);
}

}  // namespace qel
