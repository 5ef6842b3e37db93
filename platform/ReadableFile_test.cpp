#include "platform/ReadableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FifoTesting.h"

namespace qel::platform {
namespace {

TEST(ReadableFile, OnlyRegularFilesCountAndAFifoAnswersAtOnce) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tolvane-readable-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "document.pdf") << "%PDF";
  std::filesystem::create_directories(folder / "folder.pdf");
  ASSERT_EQ(::mkfifo((folder / "fifo.pdf").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "document.pdf", folder / "link.pdf");
  const struct {
    const char* Name;
    bool Readable;
  } cases[] = {
      {"document.pdf", true}, {"link.pdf", true}, {"folder.pdf", false}, {"fifo.pdf", false}, {"missing.pdf", false},
  };
  for (const auto& c : cases) {
    const std::string path = (folder / c.Name).string();
    EXPECT_EQ(testing::CallBesideFifo(path, [&path] { return IsReadableRegularFile(path); }), c.Readable) << c.Name;
  }
  EXPECT_FALSE(IsReadableRegularFile(""));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qel::platform
