/*
 * Brings the file managers' own files in line with a list of entries: current ones are written and
 * the program's others removed, so an empty list clears them. A change of an entry reaches this
 * code through the installed handler, which refreshes at once or on a queued worker. A refresh
 * loads the entries from the user's hive and passes them to the key-file, Nautilus and Thunar
 * writers in turn. A file that cannot be written is logged and makes the result false, while the
 * rest is still tried. Two mutexes, refresh before writer, keep passes in this process apart.
 */
#include "product/FileManagerActions.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "contextmenu/DebugMessages.h"
#include "contextmenu/UserHive.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/Debug.h"
#include "core/paths/KnownFolders.h"
#include "core/system/SysUtils.h"
#include "core/threading/AsyncProcedure.h"
#include "product/ExplorerVerbs.h"
#include "product/FileManagerActionFormats.h"
#include "product/ThunarActions.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using qel::contextmenu::TEntryDescription;

// Marks a key file as the program's own: WriteKeyFiles deletes files with this prefix and the
// kind's extension that belong to no current entry.
constexpr std::string_view kFilePrefix = "tolvane-contextmenu-";

// Trivially destructible: a refresh still running on a worker while the
// program ends must not meet destroyed tables.
struct TKeyFileKind {
  std::string_view Folder;  // below the data folder
  std::string_view Extension;
  // A plain function pointer; a std::function here would have a destructor and break the rule
  // above.
  std::string (*Text)(const TEntryDescription&, std::string_view);
  fs::perms Mode;
};

constexpr std::array<TKeyFileKind, 3> kKeyFileKinds{{
    {"applications", ".desktop", &ApplicationEntryText, fs::perms(0644)},
    // Dolphin runs service menus outside the system's folders only when executable.
    {"kio/servicemenus", ".desktop", &DolphinServiceMenuText, fs::perms(0755)},
    {"nemo/actions", ".nemo_action", &NemoActionText, fs::perms(0644)},
}};

// Writes through a new file renamed over the old one; each writer has a
// name of its own, so that a refresh on a worker and one on the main thread
// never mix their texts.
void WriteWholeFile(const fs::path& path, const std::string& text, fs::perms mode) {
  static std::atomic<unsigned> counter{0};
  fs::create_directories(path.parent_path());
  // The temporary file lies beside its target, so the rename stays within one folder. Its name
  // ends in a number and not in a kind's extension, so the cleanup in WriteKeyFiles does not match
  // it.
  const fs::path temporary =
      path.string() + ".tolvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    // Flushing here brings a write error, such as a full disk, to light while the old file is
    // still in place.
    if (!file.flush())
      throw fs::filesystem_error("The file cannot be written", temporary, std::make_error_code(std::errc::io_error));
  }
  // The mode is set before the rename, so the file never stands under its final name with the
  // wrong permissions.
  fs::permissions(temporary, mode);
  fs::rename(temporary, path);
}

// A file that is missing or has fewer than two lines leaves the second string empty and does not
// count as the program's.
bool IsOurNautilusScript(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string first;
  std::string second;
  std::getline(file, first);
  std::getline(file, second);
  return second == kNautilusScriptMarker;
}

void LogFailure(const std::string& what, const std::exception* error = nullptr) {
  qel::TCommonMessageManager::WriteWarning(error == nullptr ? what : what + ": " + error->what());
}

bool WriteKeyFiles(const TFileManagerFolders& folders, std::span<const TEntryDescription> entries,
                   const std::string& launcher) {
  bool complete = true;
  for (const auto& kind : kKeyFileKinds) {
    const fs::path folder = fs::path(folders.DataHome) / kind.Folder;
    std::set<std::string> current;
    for (const auto& entry : entries) {
      const fs::path path =
          folder / (std::string(kFilePrefix) + ActionFileId(entry.Name) + std::string(kind.Extension));
      // Noted before the write is tried, so that a failed write leaves the entry's previous file
      // in place instead of having the cleanup delete it.
      current.insert(path.filename().string());
      try {
        WriteWholeFile(path, kind.Text(entry, launcher), kind.Mode);
      } catch (const std::exception& error) {
        LogFailure("The file manager's action " + path.string() + " was not written", &error);
        complete = false;
      }
    }
    std::error_code ignored;
    // With an error code the iterator of a missing folder is simply empty, which is normal when no
    // entry was ever written there.
    for (const auto& file : fs::directory_iterator(folder, ignored)) {
      const std::string name = file.path().filename().string();
      if (name.starts_with(kFilePrefix) && name.ends_with(kind.Extension) && !current.contains(name))
        fs::remove(file.path(), ignored);
    }
  }
  return complete;
}

bool WriteNautilusScripts(const TFileManagerFolders& folders, std::span<const TEntryDescription> entries,
                          const std::string& launcher) {
  const fs::path folder = fs::path(folders.DataHome) / "nautilus" / "scripts";
  std::error_code ignored;
  // Script names come from captions, so a changed caption would leave the old script behind. All
  // marked scripts go first, and the current ones are then written anew.
  for (const auto& file : fs::directory_iterator(folder, ignored))
    if (file.is_regular_file(ignored) && IsOurNautilusScript(file.path())) fs::remove(file.path(), ignored);
  bool complete = true;
  for (const auto& entry : entries) {
    std::string name = ActionCaption(entry.Title);
    // A slash would be taken as a folder separator: "Copy/Move" becomes "Copy-Move".
    for (char& c : name)
      if (c == '/') c = '-';
    // These captions cannot serve as file names, so the entry's name is used instead.
    if (name.empty() || name == "." || name == "..") name = ActionFileId(entry.Name);
    const fs::path path = folder / name;
    if (fs::exists(path, ignored)) {
      // Someone else's script of that name stays.
      LogFailure("The Nautilus script " + path.string() + " exists and is not the program's; it was left as it is");
      complete = false;
      continue;
    }
    try {
      WriteWholeFile(path, NautilusScriptText(entry, launcher), fs::perms(0755));
    } catch (const std::exception& error) {
      LogFailure("The Nautilus script " + path.string() + " was not written", &error);
      complete = false;
    }
  }
  return complete;
}

bool WriteThunarActions(const TFileManagerFolders& folders, std::span<const TEntryDescription> entries,
                        const std::string& launcher) {
  const std::string path = (fs::path(folders.ConfigHome) / "Thunar" / "uca.xml").string();
  try {
    std::string failure;
    // The merge can fail in two ways, by answering false with a text or by throwing; both are
    // logged and end in false.
    if (MergeThunarActions(path, entries, launcher, failure)) return true;
    LogFailure("Thunar's custom actions were left as they are: " + failure);
  } catch (const std::exception& error) {
    LogFailure("Thunar's custom actions " + path + " were not written", &error);
  }
  return false;
}

void ToDebugLog(std::string_view text) { qel::TDebug::DebugLog(text); }

// The mutex is created on first use, which C++ makes thread-safe for a local static.
std::mutex& WriterTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace

TFileManagerFolders TFileManagerFolders::OfCurrentUser() {
  const qel::TXdgFolders folders = qel::ReadXdgFolders();
  return {folders.DataHome, folders.ConfigHome};
}

std::string ContextMenuLauncherPath() {
  // The launcher is expected in the program's own folder, whatever the current directory is.
  return (fs::path(qel::TSystem::GetExecutingFile()).parent_path() / "tolvane-contextmenu").string();
}

bool WriteFileManagerActions(const TFileManagerFolders& folders, std::span<const TEntryDescription> entries,
                             const std::string& launcher) {
  // An empty folder would turn the paths below into relative ones, and the files would land in the
  // current directory.
  if (folders.DataHome.empty() || folders.ConfigHome.empty()) {
    LogFailure("The file managers' actions were not written: the user has no data or configuration folder");
    return false;
  }
  const std::lock_guard turn(WriterTurn());
  // The results are collected before they are combined; calling the writers inside the "&&" would
  // skip the later ones after a failure.
  const bool keyFiles = WriteKeyFiles(folders, entries, launcher);
  const bool scripts = WriteNautilusScripts(folders, entries, launcher);
  const bool thunar = WriteThunarActions(folders, entries, launcher);
  return keyFiles && scripts && thunar;
}

std::vector<TEntryDescription> CurrentContextMenuEntries() {
  const auto hive = qel::contextmenu::TUserHive::Load();
  return qel::contextmenu::DescribeEntries(qel::contextmenu::ProductCommandFactory(), *hive);
}

bool RefreshFileManagerActions() {
  // Refreshes take turns and read the entries in their turn: the last one
  // reads the last change.
  static std::mutex refreshTurn;
  // This must be a different mutex from WriterTurn, which the call below locks as well: a
  // std::mutex cannot be locked twice by one thread.
  const std::lock_guard turn(refreshTurn);
  return WriteFileManagerActions(TFileManagerFolders::OfCurrentUser(), CurrentContextMenuEntries(),
                                 ContextMenuLauncherPath());
}

bool RemoveFileManagerActions() {
  // Without entries the writing loops have nothing to do, and the cleanups delete the program's
  // key files and scripts.
  return WriteFileManagerActions(TFileManagerFolders::OfCurrentUser(), {}, ContextMenuLauncherPath());
}

// With the worker pool a change of an entry returns without waiting for the files; otherwise the
// refresh has finished when the handler returns. The result is dropped in both cases, since
// failures are already logged.
void InstallFileManagerActions(bool pOnWorkerPool) {
  qel::contextmenu::SetDebugMessageSink(&ToDebugLog);
  if (pOnWorkerPool)
    qel::SetContextMenuChangeHandler(
        [] { qel::TAsyncProcedure::CreateAndQueue([] { static_cast<void>(RefreshFileManagerActions()); }); });
  else
    qel::SetContextMenuChangeHandler([] { static_cast<void>(RefreshFileManagerActions()); });
}

}  // namespace tolvane
