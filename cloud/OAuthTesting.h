#pragma once
// Test support for the browser sign-ins: a stand-in browser, an xdg-open
// script first on PATH that records the address it is asked to open and
// answers the redirect the way a consenting user's browser would, by curl
// with the code and the state of the request; and the debug log of a test,
// to look for secrets in afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/logging/Debug.h"
#include "core/logging/LoggingTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// What the stand-in browser sends to the redirect before the good answer.
enum class TBrowserPrelude { None, EmptyCode, WrongState, Silent };

class TFakeBrowser {
 public:
  explicit TFakeBrowser(const std::string& code, TBrowserPrelude prelude = TBrowserPrelude::None)
      : fPath("PATH", fBin.Path() + ":" + CurrentPath()) {
    std::string script =
        "#!/bin/bash\n"
        "url=\"$1\"\n"
        "printf '%s\\n' \"$url\" >> \"$0.urls\"\n";
    if (prelude == TBrowserPrelude::Silent) script += "exit 0\n";
    script +=
        "query=\"${url#*\\?}\"\n"
        "param() { local v; v=$(printf '%s' \"$query\" | tr '&' '\\n' | sed -n \"s/^$1=//p\" | head -n1);"
        " v=\"${v//+/ }\"; printf '%b' \"${v//%/\\\\x}\"; }\n"
        "redirect=$(param redirect_uri); state=$(param state)\n"
        "ask() { curl -s --noproxy '*' -o \"$0.page$1\" \"${redirect}?code=$2&state=$3\"; }\n";
    if (prelude == TBrowserPrelude::EmptyCode) script += "ask 1 '' \"$state\"\n";
    if (prelude == TBrowserPrelude::WrongState) script += "ask 1 forged-code not-the-state\n";
    script += "ask 2 '" + code + "' \"$state\"\n";
    const std::string file = fBin.WriteFile("xdg-open", script);
    ::chmod(file.c_str(), 0755);
  }

  // The addresses the browser was asked to open.
  [[nodiscard]] std::vector<std::string> Addresses() const {
    std::vector<std::string> lines;
    std::ifstream in(fBin / "xdg-open.urls");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The page the listener showed for the prelude (1) and the good answer (2).
  [[nodiscard]] std::string Page(int number) const {
    return ReadFile(fBin / ("xdg-open.page" + std::to_string(number)));
  }
  // Waits a while for the page, which curl writes after the sign-in may have gone on.
  [[nodiscard]] std::string WaitForPage(int number) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(fBin / ("xdg-open.page" + std::to_string(number))) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Page(number);
  }

 private:
  static std::string CurrentPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }

  TTemporaryFolder fBin;
  TScopedEnvironment fPath;
};

// The debug log of one test, written to a file of its own; Text() ends the
// log and gives what it holds.
class TTestDebugLog {
 public:
  TTestDebugLog() { TDebug::Restart(); }
  ~TTestDebugLog() { TDebug::Restart(); }
  TTestDebugLog(const TTestDebugLog&) = delete;
  TTestDebugLog& operator=(const TTestDebugLog&) = delete;

  // The switches that make the log write to this test's file.
  [[nodiscard]] std::vector<std::string> Switches() const { return {"/DEBUGLOG", File()}; }
  [[nodiscard]] std::string File() const { return fFolder / "debug.txt"; }
  void Start() const { TDebug::EnsureInitialized(); }
  [[nodiscard]] std::string Text() const {
    TDebug::Finalize();
    return ReadFile(File());
  }

 private:
  TTemporaryFolder fFolder;
};

}  // namespace qel::testing
