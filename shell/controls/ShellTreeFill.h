#pragma once
// The background reading of one folder for the shell tree: a worker lists
// the folder through a navigator of its own, keeps the children the tree
// shows (its show options, filter and the namespace rules) and hands them to
// the main thread in batches, then once more with done set. The tree never
// reads a folder on the main thread. A batch reaches the callback only while
// the token is not cancelled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/paths/ShellFolder.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShowOptions.h"

namespace qel {

// One child as the tree needs it to make a node.
struct TShellTreeFillEntry {
  std::shared_ptr<IItemIdList> Item;
  std::shared_ptr<IItemIdList> Relative;
  std::string Caption;
  bool IsFolder = false;
  bool Hidden = false;
};

struct TShellTreeFillRequest {
  std::shared_ptr<IItemIdList> Folder;
  TQelShellShowOptions ShowOptions;
  std::string Filter;
  bool FileSystemOnly = false;
  TQelFileNameFormat FileNameFormat = TQelFileNameFormat::Auto;
  // The folder's own kind decides some rules for its children.
  TQelShellFolder FolderKind = TQelShellFolder::SF_FILESYSTEMFOLDER;
};

// done: the last call; failed: the folder could not be read (no entries).
using TShellTreeFillBatch = std::function<void(std::vector<TShellTreeFillEntry> entries, bool done, bool failed)>;

// Entries per batch handed to the main thread.
inline constexpr std::size_t kShellTreeFillBatchSize = 512;

// Queues the reading on the global worker pool; Terminate stops it.
std::shared_ptr<IWorkItem> StartShellTreeFill(TShellTreeFillRequest request,
                                              std::shared_ptr<ICancellationIndicator> token,
                                              TShellTreeFillBatch onBatch);

// Tests hold a reading between batches: called on the worker before each
// batch is handed over (empty: no pause).
void SetShellTreeFillPause(std::function<void()> pause);

// Whether a child passes the tree's rules for its parent folder (the navigator's
// show options and filter are the worker's): hidden items in Links, files and
// pinned files under Quick access while files are hidden, and the desktop's
// two names that the shell layer supplies (an empty one matches nothing).
[[nodiscard]] bool ShellTreeChildPassesFolderRules(TQelShellFolder folderKind, TQelShellShowOptions options,
                                                   const std::string& inFolderName, bool isFolder, bool hidden,
                                                   bool isStream);

// A caption fit for one row: line breaks, other control characters and
// bytes that are no UTF-8 are shown as escapes ("\n", "\x01", "\xFF").
[[nodiscard]] std::string EscapeShellTreeCaption(const std::string& name);

}  // namespace qel
