#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/PathsTesting.h"

namespace qel {
namespace {

// The standard output of a command line.
std::string ShellProbeRun(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, read);
  return output;
}

std::string ShellProbeQuote(const std::string& text) { return "'" + text + "'"; }

std::string ShellProbeReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The output with what differs from one run to the next left out: the
// temporary folder's path becomes "$ROOT"; ids and parents above the home
// folder (the temporary folder's own, /tmp's and the mount's) become one
// line each; a file-system id's creation and access times become
// placeholders (neither can be fixed beforehand, and listing a folder may
// stamp its access time).
std::string ShellProbeNormalise(const std::string& output, const std::string& root, const int rootDepth) {
  static const std::regex fileSystemId(R"(^(    \S+ \S+ \S+ \S+ )\S+ \S+ (.*)$)");
  std::istringstream lines(ShellProbeReplaceAll(output, root, "$ROOT"));
  std::string result;
  std::string line;
  bool underHome = false;
  int idIndex = 0;
  std::string skipped;
  while (std::getline(lines, line)) {
    if (line.starts_with("item ")) {
      idIndex = 0;
      underHome = false;
    } else if (line.starts_with("  path: ")) {
      underHome = line.starts_with("  path: \"$ROOT/home");
    } else if (line.starts_with("    ") && !line.starts_with("    \"")) {
      if (underHome && idIndex++ < rootDepth) {
        if (skipped != "ids") result += "    <ids up to $ROOT>\n";
        skipped = "ids";
        continue;
      }
      line = std::regex_replace(line, fileSystemId, "$1<created> <accessed> $2");
    } else if (line.starts_with("    \"") && !line.starts_with("    \"\"") && !line.starts_with("    \"$ROOT/home")) {
      if (skipped != "parents") result += "    <parents above $ROOT/home>\n";
      skipped = "parents";
      continue;
    }
    skipped.clear();
    result += line + "\n";
  }
  return result;
}

// A home folder with documents, downloads, a hidden file, an archive and a
// link, all stamped with one time, probed with that home.
TEST(ShellProbeTest, OutputOverATemporaryTreeMatchesTheGoldenFile) {
  const testing::TTemporaryFolder root;
  for (const char* folder : {"home/.config", "home/Documents/sub", "home/Downloads"})
    std::filesystem::create_directories(root / folder);
  root.WriteFile("home/.config/user-dirs.dirs",
                 "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
  root.WriteFile("home/Documents/a b \xC3\xA4.txt", "hello");
  root.WriteFile("home/Downloads/archive.zip", "PK");
  root.WriteFile("home/.hidden", "");
  std::filesystem::create_symlink("Documents", root / "home/link");
  ASSERT_EQ(std::system(("cd " + ShellProbeQuote(root.Path()) + " && find home -depth -exec touch -h -d @1715000000 {} +")
                            .c_str()),
            0);

  const std::string program = std::string("HOME=") + ShellProbeQuote(root / "home") +
                              " XDG_CONFIG_HOME= XDG_DATA_HOME= " + SHELL_PROBE_PROGRAM;
  const std::string rootOutput = ShellProbeRun(program + " " + ShellProbeQuote(root.Path()));
  std::smatch depth;
  ASSERT_TRUE(std::regex_search(rootOutput, depth, std::regex(R"(  ids: (\d+))"))) << rootOutput;

  std::string arguments;
  for (const char* argument : {"home", "home/Documents", "home/Documents/a b \xC3\xA4.txt", "home/Documents/sub/",
                               "home/Downloads/archive.zip", "home/.hidden", "home/link", "home/missing"})
    arguments += " " + ShellProbeQuote(root / argument);
  arguments += " shell:Downloads '' '::{20D04FE0-3AEA-1069-A2D8-08002B30309D}'";
  const std::string output = ShellProbeNormalise(ShellProbeRun(program + arguments), root.Path(), std::stoi(depth[1]));

  if (std::getenv("SHELL_PROBE_WRITE_GOLDEN") != nullptr) std::ofstream(SHELL_PROBE_GOLDEN) << output;
  std::ifstream golden(SHELL_PROBE_GOLDEN);
  ASSERT_TRUE(golden) << SHELL_PROBE_GOLDEN;
  EXPECT_EQ(output, std::string(std::istreambuf_iterator<char>(golden), std::istreambuf_iterator<char>()));
}

}  // namespace
}  // namespace qel
