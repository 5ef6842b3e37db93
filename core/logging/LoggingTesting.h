#pragma once
// Stand-ins for the tests of the log files and the console: captured
// standard streams and the command line of one test (a private folder is
// tests/PathsTesting.h's TTemporaryFolder).

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/logging/Console.h"
#include "core/logging/Debug.h"
#include "core/logging/LogFileServices.h"
#include "core/logging/MessageManager.h"
#include "platform/OsError.h"
#include "platform/StandardStreams.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of a log file without its byte-order mark and line ends.
inline std::vector<std::string> ReadLines(const std::string& path) {
  std::string text = ReadFile(path);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// A file of the given size that takes no disk space.
inline void MakeSparseFile(const std::string& path, std::uintmax_t size) {
  std::ofstream(path, std::ios::binary) << "x";
  std::filesystem::resize_file(path, size);
}

// Standard output and error as byte strings, each a terminal or not.
class TFakeStandardStreams : public platform::IStandardStreams {
 public:
  TFakeStandardStreams(bool outputIsTerminal, bool errorIsTerminal)
      : fTerminal{{platform::TStandardStream::Output, outputIsTerminal},
                  {platform::TStandardStream::Error, errorIsTerminal}} {}

  bool IsOpen(platform::TStandardStream) const override { return true; }
  bool IsTerminal(platform::TStandardStream stream) const override { return fTerminal.at(stream); }
  std::uint32_t Write(platform::TStandardStream stream, std::string_view bytes) override {
    std::lock_guard lock(fLock);
    if (fFailWrites) return platform::winerror::ERROR_DISK_FULL;
    fWritten[stream] += bytes;
    return 0;
  }

  std::string Output() const { return Written(platform::TStandardStream::Output); }
  std::string Error() const { return Written(platform::TStandardStream::Error); }
  void FailWrites() { fFailWrites = true; }

 private:
  std::string Written(platform::TStandardStream stream) const {
    std::lock_guard lock(fLock);
    const auto found = fWritten.find(stream);
    return found == fWritten.end() ? std::string() : found->second;
  }

  std::map<platform::TStandardStream, bool> fTerminal;
  mutable std::mutex fLock;
  std::map<platform::TStandardStream, std::string> fWritten;
  bool fFailWrites = false;
};

// Captured console streams for one scope.
class TScopedConsole {
 public:
  explicit TScopedConsole(bool outputIsTerminal = true, bool errorIsTerminal = true)
      : fStreams(std::make_shared<TFakeStandardStreams>(outputIsTerminal, errorIsTerminal)) {
    TConsole::SetStandardStreams(fStreams);
  }
  ~TScopedConsole() { TConsole::SetStandardStreams(nullptr); }
  TScopedConsole(const TScopedConsole&) = delete;
  TScopedConsole& operator=(const TScopedConsole&) = delete;

  TFakeStandardStreams& Streams() { return *fStreams; }

 private:
  std::shared_ptr<TFakeStandardStreams> fStreams;
};

// The process's arguments for one scope.
class TScopedArguments {
 public:
  explicit TScopedArguments(std::vector<std::string> arguments) : fPrevious(ProcessArguments()) {
    SetProcessArguments(std::move(arguments));
  }
  ~TScopedArguments() { SetProcessArguments(fPrevious); }
  TScopedArguments(const TScopedArguments&) = delete;
  TScopedArguments& operator=(const TScopedArguments&) = delete;

 private:
  std::vector<std::string> fPrevious;
};

// Log-file services for one scope; the defaults come back afterwards.
class TScopedLogFileServices {
 public:
  explicit TScopedLogFileServices(TLogFileServices services) { SetLogFileServices(std::move(services)); }
  ~TScopedLogFileServices() { SetLogFileServices({}); }
  TScopedLogFileServices(const TScopedLogFileServices&) = delete;
  TScopedLogFileServices& operator=(const TScopedLogFileServices&) = delete;
};

// The debug log on for one scope, into a folder of its own, with its
// messages kept; off again afterwards.
class TCapturedDebugLog {
 public:
  TCapturedDebugLog()
      : fServices([this] {
          TLogFileServices services;
          services.DesktopFolder = [this] { return fFolder.Path(); };
          return services;
        }()) {
    TDebug::Restart();
    TDebug::SetDebugLogActive(true);
    fMessages->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fMessages);
  }
  ~TCapturedDebugLog() {
    TMessageManager::Deregister(fMessages);
    TDebug::Restart();
  }
  TCapturedDebugLog(const TCapturedDebugLog&) = delete;
  TCapturedDebugLog& operator=(const TCapturedDebugLog&) = delete;

  [[nodiscard]] std::vector<std::string> Messages() const { return fMessages->Messages(); }

 private:
  TTemporaryFolder fFolder;
  TScopedLogFileServices fServices;
  std::shared_ptr<TTestMessageHandler> fMessages = New<TTestMessageHandler>();
};

}  // namespace qel::testing
