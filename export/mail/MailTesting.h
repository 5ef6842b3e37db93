#pragma once
// For tests: a recording "xdg-email" first on PATH, which writes its
// arguments NUL-separated into a file and copies every attached file beside
// it, so that a test sees what the mail program was given.

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"

namespace qel::testing {

class TRecordingMailProgram {
 public:
  // pExitCode: what the program answers.
  explicit TRecordingMailProgram(int pExitCode = 0) : fPath("PATH", fFolder.Path() + ":" + CurrentPath()) {
    const std::string script =
        "#!/bin/sh\n"
        ": > '" +
        RecordFile() +
        "'\n"
        "n=0; attach=0\n"
        "for a in \"$@\"; do\n"
        "  printf '%s\\0' \"$a\" >> '" +
        RecordFile() +
        "'\n"
        "  if [ $attach = 1 ]; then n=$((n+1)); cp \"$a\" '" +
        fFolder.Path() +
        "/attachment'$n; fi\n"
        "  if [ \"$a\" = --attach ]; then attach=1; else attach=0; fi\n"
        "done\n"
        "exit " +
        std::to_string(pExitCode) + "\n";
    const std::string program = fFolder.WriteFile("xdg-email", script);
    ::chmod(program.c_str(), 0755);
  }

  [[nodiscard]] std::string RecordFile() const { return fFolder / "arguments"; }
  // The recorded arguments; nullopt when the program did not run.
  [[nodiscard]] std::optional<std::vector<std::string>> Arguments() const {
    std::ifstream file(RecordFile(), std::ios::binary);
    if (!file) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : text) {
      if (c == '\0') {
        arguments.push_back(current);
        current.clear();
      } else {
        current += c;
      }
    }
    return arguments;
  }
  // The content of the n-th attached file (from 1) as it was when attached.
  [[nodiscard]] std::string Attachment(int pNumber) const {
    std::ifstream file(fFolder / ("attachment" + std::to_string(pNumber)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

 private:
  static std::string CurrentPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
  }

  TTemporaryFolder fFolder;
  TScopedEnvironment fPath;
};

}  // namespace qel::testing
