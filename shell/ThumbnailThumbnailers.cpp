/*
 * Finds an installed program that can make a thumbnail of a file and runs it under a time-out.
 * FindThumbnailer walks the data folders in order of precedence and returns the first entry that
 * parses, handles the file's MIME type and has its TryExec program; RunThumbnailer expands that
 * entry's Exec line, starts the program with an output path in a temporary folder and decodes the
 * picture found there. Threads share one process-wide set of paths under a mutex, so a file has at
 * most one thumbnailer running.
 */
#include "shell/ThumbnailThumbnailers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <mutex>
#include <set>

#include "core/logging/DebugLog.h"
#include "platform/Process.h"
#include "shell/ThumbnailDecoding.h"

namespace qel {

namespace {

// The files whose thumbnailers run: a second request for one of them is told
// to come back later instead of starting the program twice.
class TRunningThumbnailers {
 public:
  bool TryAdd(const std::string& path) {
    const std::lock_guard lock(fLock);
    // Test and insertion are one step under the lock: of two threads asking for the same path, one
    // gets true and the other false.
    return fPaths.insert(path).second;
  }
  void Remove(const std::string& path) {
    const std::lock_guard lock(fLock);
    fPaths.erase(path);
  }

 private:
  std::mutex fLock;
  std::set<std::string> fPaths;
};

TRunningThumbnailers& RunningThumbnailers() {
  static TRunningThumbnailers running;
  return running;
}

bool ThumbnailerHandles(const TThumbnailer& thumbnailer, const QMimeType& type) {
  // allAncestors() leaves out the type itself, hence the prepend. A thumbnailer for text/plain so
  // also serves a text/x-csrc file.
  QStringList names = type.allAncestors();
  names.prepend(type.name());
  for (const std::string& handled : thumbnailer.MimeTypes)
    if (names.contains(QString::fromStdString(handled))) return true;
  return false;
}

}  // namespace

std::optional<TThumbnailer> FindThumbnailer(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path));
  // Earlier data folders (the user's first) win; a file name seen once hides later ones.
  QStringList seen;
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QDir thumbnailers(folder + QStringLiteral("/thumbnailers"));
    for (const QString& name : thumbnailers.entryList({QStringLiteral("*.thumbnailer")}, QDir::Files, QDir::Name)) {
      if (seen.contains(name)) continue;
      // The name is noted before the file is read, so a user's entry that is unreadable or for
      // other types still hides its namesake in a later folder.
      seen.append(name);
      QFile file(thumbnailers.filePath(name));
      // A thumbnailer file is a few lines; a huge one is not read whole.
      if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024) continue;
      const std::optional<TThumbnailer> thumbnailer = ParseThumbnailer(file.readAll().toStdString());
      if (!thumbnailer || !ThumbnailerHandles(*thumbnailer, type)) continue;
      if (!thumbnailer->TryExec.empty() && platform::FindProgramInPath(thumbnailer->TryExec).empty()) continue;
      return thumbnailer;
    }
  }
  return std::nullopt;
}

TThumbnailerRun RunThumbnailer(const TThumbnailer& thumbnailer, const TThumbnailSource& source, const int size,
                               const std::chrono::milliseconds timeout) {
  TThumbnailerRun run;
  if (!RunningThumbnailers().TryAdd(source.Path)) {
    run.Outcome = TThumbnailerOutcome::Pending;
    return run;
  }
  // Created after TryAdd succeeded, so a Pending return leaves the other thread's mark alone,
  // while the returns below release the path.
  struct TRunningGuard {
    const std::string& Path;
    ~TRunningGuard() { RunningThumbnailers().Remove(Path); }
  } guard{source.Path};
  // Declared after the guard and so destroyed before it: the output is deleted before the path is
  // released.
  const QTemporaryDir folder;
  if (!folder.isValid()) return run;
  const std::string output = folder.filePath(QStringLiteral("thumbnail.png")).toStdString();
  std::vector<std::string> arguments = ThumbnailerArguments(thumbnailer.Exec, {source.Path, source.Uri, output, size});
  if (arguments.empty()) return run;
  const std::string program = platform::FindProgramInPath(arguments.front());
  if (program.empty()) return run;
  // The program is passed separately, so its name leaves the argument list.
  arguments.erase(arguments.begin());
  int exitCode = -1;
  if (const std::uint32_t error = platform::RunProcessWithTimeout(program, arguments, timeout, &exitCode); error != 0) {
    TDebugLog::LogDebugMessage("Thumbnailer " + program + " for file " + source.Path + " failed with error " +
                               std::to_string(error));
    return run;
  }
  if (exitCode != 0) return run;
  // The original's size stays unknown: the program's picture is not the original.
  run.Image = DecodeThumbnailSource(output, {size, size});
  // Exit code 0 is not enough: without a decodable picture the outcome stays Failed.
  if (!run.Image.isNull()) run.Outcome = TThumbnailerOutcome::Done;
  return run;
}

}  // namespace qel
