#pragma once
// Test support of the preview: the output of a command line run by the
// shell (the oracles iconv, grep, pdftotext), a file of given bytes, and a
// wait for the preview control's loaded report.

#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <string>

#include "core/registry/Registry.h"
#include "core/xml/Guid.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/preview/FilePreview.h"

namespace qel::testing {

// The standard output of the command; empty when it cannot run.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), read);
  ::pclose(pipe);
  return output;
}

inline bool HaveCommand(const std::string& name) {
  return !CommandOutput("command -v " + name + " 2>/dev/null").empty();
}

// Counts the control's loaded reports and keeps the last.
struct TLoadedReports {
  explicit TLoadedReports(TQelFilePreview& preview) {
    preview.OnLoadedPreview = [this](TQelFilePreview&, const TQelFilePreviewLoadedEventArgs& args) {
      ++Count;
      Last = args;
    };
  }
  bool WaitFor(int count) {
    return ProcessEventsUntil([&] { return Count >= count; });
  }
  int Count = 0;
  TQelFilePreviewLoadedEventArgs Last;
};

// A registry of the test's own, with class keys written under the user's
// Classes (which HKEY_CLASSES_ROOT reads first).
class TClassesHive {
 public:
  void Write(const std::string& key, const std::string& name, const std::string& value) {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey("Software\\Classes\\" + key, true));
    registry.WriteString(name, value);
  }
  void Shellex(const std::string& owner, std::string_view interfaceId, const TGUID& guid) {
    Write(owner + "\\shellex\\" + std::string(interfaceId), "", GUIDToString(guid));
  }
  void RegisterClass(const TGUID& guid) { Write("CLSID\\" + GUIDToString(guid), "", "class"); }

 private:
  platform::testing::TScopedRegistryRoot fRoot;
};

}  // namespace qel::testing
