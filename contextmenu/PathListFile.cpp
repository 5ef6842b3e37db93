/*
 * Writes the selected paths into a new private list file and answers its name. WritePathListFile
 * checks the paths first, then has PathListFolder create or verify the folder, and only then
 * creates and fills the file, so a path that cannot be listed leaves nothing on disk. Failures are
 * raised as EPathListError.
 */
#include "contextmenu/PathListFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qel::contextmenu {
namespace {

// Owns the descriptor, so it is closed also when WriteAll throws.
class TFileCloser {
 public:
  explicit TFileCloser(int descriptor) : fDescriptor(descriptor) {}
  ~TFileCloser() { ::close(fDescriptor); }
  TFileCloser(const TFileCloser&) = delete;
  TFileCloser& operator=(const TFileCloser&) = delete;

 private:
  int fDescriptor;
};

// Reads errno when called, so no other system call may come between the failure and this.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string BaseFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
    return std::string(runtime) + "/tolvane";
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  // The temporary folder is shared between users, so the user number keeps their folders apart:
  // user 1000 gets "/tmp/tolvane-1000" when TMPDIR is not set.
  return base + "/tolvane-" + std::to_string(::geteuid());
}

void WriteAll(int descriptor, const std::string& text, const std::string& path) {
  std::size_t done = 0;
  // One write may take only part of the text: if 6 of 10 bytes go out, the next round starts at
  // offset 6 with 4 left.
  while (done < text.size()) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw EPathListError(SystemError("The path list " + path + " could not be written"));
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

std::string PathListFolder() {
  const std::string folder = BaseFolder();
  // An existing folder is the normal case after the first list; the checks below decide whether it
  // may be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw EPathListError(SystemError("The folder " + folder + " could not be created"));
  struct stat facts {};
  // lstat does not follow a symbolic link, so a link under this name fails the folder test.
  if (::lstat(folder.c_str(), &facts) != 0)
    throw EPathListError(SystemError("The folder " + folder + " could not be read"));
  if (!S_ISDIR(facts.st_mode)) throw EPathListError("The path list folder " + folder + " is not a folder");
  if (facts.st_uid != ::geteuid())
    throw EPathListError("The path list folder " + folder + " belongs to another user and is not used");
  // Mode 0755 leaves 055 under the mask and is narrowed to 0700.
  if ((facts.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    throw EPathListError(SystemError("The folder " + folder + " could not be made private"));
  return folder;
}

void CheckListablePaths(std::span<const std::string> paths) {
  for (const auto& path : paths)
    if (path.find_first_of("\r\n") != std::string::npos)
      throw EPathListError("A selected path holds a line break, which a path list cannot carry: " + path);
}

std::string WritePathListFile(std::span<const std::string> paths) {
  CheckListablePaths(paths);
  std::string text;
  for (const auto& path : paths) text += "\"" + path + "\"\r\n";
  std::string name = PathListFolder() + "/_pathList-XXXXXX";
  // Replaces the X's inside name itself, so name holds the real path from here on.
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) throw EPathListError(SystemError("File " + name + " could not be created"));
  const TFileCloser closer(descriptor);
  WriteAll(descriptor, text, name);
  return name;
}

}  // namespace qel::contextmenu
