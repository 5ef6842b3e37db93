/*
 * Reads a folder's children on a worker thread and passes them to the main thread as ready-made
 * entries. StartShellTreeFill queues a work item that steps a navigator through the folder, drops
 * what the show options, the filter and the folder rules exclude, builds a caption for the rest
 * and hands them over in batches. Cancellation is checked before each child, before a batch is
 * queued and again on the main thread before the callback runs. The worker shares only the pause
 * slot, which a mutex guards, and the two desktop names, which are loaded once.
 */
#include "shell/controls/ShellTreeFill.h"

#include <mutex>
#include <utility>

#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/threading/WorkItem.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"
#include "shell/ShellFolder.h"
#include "shell/ShellTexts.h"

namespace qel {

namespace {

struct TShellTreeFillPauseSlot {
  std::mutex Lock;
  std::function<void()> Pause;
};

TShellTreeFillPauseSlot& ShellTreeFillPauseSlot() {
  static TShellTreeFillPauseSlot slot;
  return slot;
}

// Copies the callback under the lock and calls it after the lock is released. A pause may block
// for long, and SetShellTreeFillPause must still be able to take the lock meanwhile.
void ShellTreeFillPause() {
  std::function<void()> pause;
  {
    TShellTreeFillPauseSlot& slot = ShellTreeFillPauseSlot();
    const std::scoped_lock lock(slot.Lock);
    pause = slot.Pause;
  }
  if (pause) pause();
}

// The names of the shell's string table that the desktop hides; the shell
// layer supplies them (empty where it has none).
const std::string& ShellTreeDesktopFileName() {
  // Loaded at first use and kept for the life of the process. Initialising a local static is
  // thread-safe, so several workers may get here at once.
  static const std::string text = LoadStringFromModule(4161, "", kShellTextsShell32);
  return text;
}
const std::string& ShellTreeDesktopHiddenName() {
  static const std::string text = LoadStringFromModule(32012, "", kShellTextsShell32);
  return text;
}

void ShellTreeAppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// The length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t ShellTreeUtf8Length(const std::string& text, std::size_t i) {
  // The caller must pass i < text.size(). Example: C3 A9 gives length 2 and code 3, then (3 << 6)
  // | 0x29 = 0xE9, so 2 is returned; C0 80 decodes to 0, which is below 0x80, and is refused as
  // overlong.
  const auto byte = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (byte < 0x80) return 1;
  if ((byte & 0xE0) == 0xC0) {
    length = 2;
    code = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    length = 3;
    code = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    length = 4;
    code = byte & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // within the string.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no UTF-8.
  if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return 0;
  return length;
}

class TShellTreeFillWorkItem final : public TBasicWorkItem {
 public:
  // The base class is initialised first and gets a copy of the token; only then is the token moved
  // into fToken.
  TShellTreeFillWorkItem(TShellTreeFillRequest request, std::shared_ptr<ICancellationIndicator> token,
                         TShellTreeFillBatch onBatch)
      : TBasicWorkItem(token), fRequest(std::move(request)), fToken(std::move(token)), fOnBatch(std::move(onBatch)) {}

  // Unless stopped, a reading ends with exactly one call that has done set, even for an empty
  // folder. With 1100 children kept, the callback gets 512, 512 and then 76 entries with done;
  // with exactly 512 it gets a full batch and then an empty one with done.
  void DoWork() override {
    std::vector<TShellTreeFillEntry> batch;
    bool failed = false;
    try {
      TPaneview navigator;
      navigator.SetShowErrorMessages(false);
      navigator.SetFileSystemOnly(fRequest.FileSystemOnly);
      navigator.SetFilter(fRequest.Filter);
      navigator.SetFolderIdList(fRequest.Folder);
      while (!Stopped() && navigator.Next()) {
        if (!navigator.ShowObjectAccordingShowOptions(fRequest.ShowOptions) || !navigator.FilterMatch()) continue;
        const bool isFolder = navigator.IsFolder();
        // Only what the folder's rules need is asked: each question may cost
        // the file system a look-up per child.
        const TQelShellFolder kind = fRequest.FolderKind;
        const bool showHidden = fRequest.ShowOptions.Contains(TQelShellShowOption::soShowHidden);
        std::uint32_t wanted = 0;
        if (showHidden || kind == TQelShellFolder::SF_LINKS) wanted |= SFGAO_HIDDEN;
        if (kind == TQelShellFolder::SF_QUICKACCESS) wanted |= SFGAO_STREAM;
        const std::uint32_t attributes = wanted != 0 ? navigator.GetAttributes(wanted) : 0;
        const bool hidden = (attributes & SFGAO_HIDDEN) != 0;
        auto item = navigator.GetAbsoluteItemIdList();
        if (item == nullptr) continue;
        // Only the desktop rules compare this name, so other folders are spared the look-up.
        const std::string inFolderName =
            kind == TQelShellFolder::SF_DESKTOP ? item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder) : "";
        if (!ShellTreeChildPassesFolderRules(kind, fRequest.ShowOptions, inFolderName, isFolder, hidden,
                                             (attributes & SFGAO_STREAM) != 0))
          continue;
        TShellTreeFillEntry entry;
        std::string label;
        if (kind == TQelShellFolder::SF_QUICKACCESS) label = FolderLabel(navigator);
        // A folder inside a file-system folder is named by its file name.
        if (label.empty() && isFolder && kind == TQelShellFolder::SF_FILESYSTEMFOLDER &&
            fRequest.FileNameFormat != TQelFileNameFormat::ExcludeExtensions)
          label = item->Name();
        entry.Caption = EscapeShellTreeCaption(
            !label.empty() ? label
                           : TShellControlHelper::GetDisplayName(
                                 item, fRequest.FileNameFormat,
                                 fRequest.ShowOptions.Contains(TQelShellShowOption::soShowShellNames)));
        // Must come before the move below, which leaves item empty.
        entry.Relative = item->GetLastPart();
        entry.Item = std::move(item);
        entry.IsFolder = isFolder || !fRequest.ShowOptions.Contains(TQelShellShowOption::soShowFiles);
        // Stays false when the hidden attribute was not asked for above, so false does not prove
        // that the item is visible.
        entry.Hidden = hidden;
        batch.push_back(std::move(entry));
        if (batch.size() >= kShellTreeFillBatchSize) {
          ShellTreeFillPause();
          // exchange leaves batch as a known empty vector, ready for the next children; a plain
          // move would leave its contents unspecified.
          Hand(std::exchange(batch, {}), false, false);
        }
      }
    } catch (const EPaneviewError&) {
      failed = true;
      // Drops only the entries not yet handed over. Full batches sent before the error have
      // already been queued, so the receiver may hold some children when failed arrives.
      batch.clear();
    }
    if (!Stopped()) ShellTreeFillPause();
    Hand(std::move(batch), true, failed);
  }

 private:
  // The name the folder itself gives its current child (a bookmark's label).
  static std::string FolderLabel(TPaneview& navigator) {
    // An empty result means the folder gave no name, and the caller then falls back to the usual
    // display name.
    std::string label;
    const auto& relative = navigator.GetItemIdList();
    const std::shared_ptr<IShellFolder> folder = navigator.GetShellFolder();
    if (folder == nullptr || relative == nullptr) return label;
    if (const TItemIdList* list = relative->WindowsPointer())
      if (folder->GetDisplayNameOf(*list, SHGDN_INFOLDER, label) < 0) label.clear();
    return label;
  }

  // Either the work item itself or the caller's token can end the reading.
  [[nodiscard]] bool Stopped() const { return IsCancellationRequested() || fToken->IsCancellationRequested(); }

  // After a stop nothing more is queued, not even the call with done set, so a caller that cancels
  // must not wait for it. The token is tested again on the main thread because it may be cancelled
  // while the batch sits in the queue. The lambda holds its own copies of token and callback, so
  // it does not depend on this work item still being alive.
  void Hand(std::vector<TShellTreeFillEntry> entries, bool done, bool failed) {
    if (Stopped()) return;
    QueueToMainThread([token = fToken, onBatch = fOnBatch, entries = std::move(entries), done, failed]() mutable {
      if (!token->IsCancellationRequested()) onBatch(std::move(entries), done, failed);
    });
  }

  const TShellTreeFillRequest fRequest;
  const std::shared_ptr<ICancellationIndicator> fToken;
  const TShellTreeFillBatch fOnBatch;
};

}  // namespace

std::shared_ptr<IWorkItem> StartShellTreeFill(TShellTreeFillRequest request,
                                              std::shared_ptr<ICancellationIndicator> token,
                                              TShellTreeFillBatch onBatch) {
  auto item = New<TShellTreeFillWorkItem>(std::move(request), std::move(token), std::move(onBatch))->AsWorkItem();
  TWorkerThreadPool::Instance()->AddWorkItem(item, TPriority::Normal);
  return item;
}

void SetShellTreeFillPause(std::function<void()> pause) {
  TShellTreeFillPauseSlot& slot = ShellTreeFillPauseSlot();
  const std::scoped_lock lock(slot.Lock);
  // A worker that has already copied the old callback still runs it once; the new one counts from
  // the next batch.
  slot.Pause = std::move(pause);
}

bool ShellTreeChildPassesFolderRules(TQelShellFolder folderKind, TQelShellShowOptions options,
                                     const std::string& inFolderName, bool isFolder, bool hidden, bool isStream) {
  const bool showFiles = options.Contains(TQelShellShowOption::soShowFiles);
  if (!showFiles && !isFolder) return false;
  // An empty name skips both desktop checks. The first string hides only an item that is no
  // folder, the second hides any item of that name.
  if (folderKind == TQelShellFolder::SF_DESKTOP && !inFolderName.empty()) {
    if (inFolderName == ShellTreeDesktopFileName() && !ShellTreeDesktopFileName().empty() && !isFolder) return false;
    if (inFolderName == ShellTreeDesktopHiddenName() && !ShellTreeDesktopHiddenName().empty()) return false;
  }
  if (folderKind == TQelShellFolder::SF_LINKS && hidden) return false;
  // With files hidden, plain files were already refused at the top, so this catches children that
  // count as folder and stream at once.
  if (folderKind == TQelShellFolder::SF_QUICKACCESS && !showFiles && isStream) return false;
  return true;
}

// Walks the name by whole UTF-8 sequences and escapes a bad byte alone, then tries again at the
// next one: 41 FF 42 becomes A\xFF followed by B. A backslash passes unchanged, so the result is
// for display and cannot be turned back into the name.
std::string EscapeShellTreeCaption(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F) {
      if (byte == '\n')
        out += "\\n";
      else if (byte == '\r')
        out += "\\r";
      else if (byte == '\t')
        out += "\\t";
      else
        ShellTreeAppendEscaped(out, byte);
      ++i;
      continue;
    }
    const std::size_t length = ShellTreeUtf8Length(name, i);
    if (length == 0) {
      ShellTreeAppendEscaped(out, byte);
      ++i;
      continue;
    }
    out.append(name, i, length);
    i += length;
  }
  return out;
}

}  // namespace qel
