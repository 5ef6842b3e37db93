/*
 * Carries the program's clipboard operations to the system clipboard, each as one helper call on a
 * freshly opened clipboard. Reads and writes share one template that switches threads, opens and
 * passes the result back. Nothing is held between calls, so an effect must be set after the file
 * list it belongs to.
 */
#include "ui/kit/ClipboardInstallation.h"

#include <utility>

#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "ui/kit/Clipboard.h"

namespace qel {

namespace {

// Runs the call on the GUI thread with the opened clipboard; the retries'
// waits then keep that thread processing events.
template <class TResult, class TCall>
TResult WithOpenedClipboard(TCall&& call) {
  // Filled by reference from the GUI thread; this works because the synchronizing call returns
  // only once the lambda has run.
  std::optional<TResult> result;
  SynchronizeWithMainThread([&] {
    const auto clipboard = GetClipboardWithRetry(true);
    if (!clipboard) throw EClipboardException(Translate("An error occurred while trying to open the clipboard"));
    result.emplace(call(*clipboard));
  });
  // Reached only with a value, as a failed open or call leaves by exception.
  return std::move(*result);
}

}  // namespace

void TQtClipboardAccess::SetText(const std::string& pText) {
  // Through the "CF_Text" entry, so that an empty text empties the clipboard too.
  (void)WithOpenedClipboard<bool>([&](IClipboard& clipboard) {
    TClipboardHelper::SetContent(clipboard, {}, {{std::string(kClipboardTextFormat), pText}});
    // A dummy result: std::optional cannot hold void.
    return true;
  });
}

void TQtClipboardAccess::SetFileList(const std::vector<std::string>& pPaths) {
  (void)WithOpenedClipboard<bool>([&](IClipboard& clipboard) {
    TClipboardHelper::SetFileNames(clipboard, pPaths);
    return true;
  });
}

void TQtClipboardAccess::SetPreferredDropEffect(std::uint32_t pEffect) {
  (void)WithOpenedClipboard<bool>([&](IClipboard& clipboard) {
    TClipboardHelper::SetPreferredDropEffect(clipboard, DropEffectToQelDropEffect(pEffect));
    return true;
  });
}

std::string TQtClipboardAccess::GetText() {
  return WithOpenedClipboard<std::string>(
      [](IClipboard& clipboard) { return TClipboardHelper::GetAsTextWithRetry(clipboard); });
}

std::optional<std::vector<std::string>> TQtClipboardAccess::GetFileList() {
  return WithOpenedClipboard<std::optional<std::vector<std::string>>>(
      [](IClipboard& clipboard) { return TClipboardHelper::GetFileList(clipboard); });
}

std::uint32_t TQtClipboardAccess::GetPreferredDropEffect() {
  // The qualifier is needed because the member of the same name hides the free function.
  return WithOpenedClipboard<std::uint32_t>(
      [](IClipboard& clipboard) { return QelDropEffectToDropEffect(qel::GetPreferredDropEffect(clipboard)); });
}

void InstallSystemClipboard() { SetClipboardAccess(New<TQtClipboardAccess>()); }

}  // namespace qel
