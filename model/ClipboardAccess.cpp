/*
 * Hands out the installed clipboard, or else a single in-process one, made on first need and then
 * shared by later callers. That one keeps text, files and drop effect under one lock; storing text
 * or files resets the effect to 0, so the effect must be set after the files.
 */
#include "model/ClipboardAccess.h"

#include <utility>

#include "core/Slot.h"

namespace qel {

namespace {

constinit TSlot<std::shared_ptr<IClipboardAccess>> gClipboardAccess;

}  // namespace

void SetClipboardAccess(std::shared_ptr<IClipboardAccess> pClipboard) {
  gClipboardAccess.Install(std::move(pClipboard));
}

std::shared_ptr<IClipboardAccess> GetClipboardAccess() {
  if (auto installed = gClipboardAccess.Get()) return installed;
  static const std::shared_ptr<IClipboardAccess> processClipboard = New<TInProcessClipboard>();
  return processClipboard;
}

void TInProcessClipboard::SetText(const std::string& pText) {
  const std::lock_guard lock(fLock);
  fText = pText;
  // Reset rather than emptied: GetFileList then returns nothing, whereas SetFileList with no paths
  // leaves a list that is present but empty.
  fFiles.reset();
  fDropEffect = 0;
}

void TInProcessClipboard::SetFileList(const std::vector<std::string>& pPaths) {
  const std::lock_guard lock(fLock);
  fText.clear();
  fFiles = pPaths;
  fDropEffect = 0;
}

void TInProcessClipboard::SetPreferredDropEffect(const std::uint32_t pEffect) {
  const std::lock_guard lock(fLock);
  fDropEffect = pEffect;
}

std::string TInProcessClipboard::GetText() {
  const std::lock_guard lock(fLock);
  return fText;
}

std::optional<std::vector<std::string>> TInProcessClipboard::GetFileList() {
  const std::lock_guard lock(fLock);
  return fFiles;
}

std::uint32_t TInProcessClipboard::GetPreferredDropEffect() {
  const std::lock_guard lock(fLock);
  return fDropEffect;
}

}  // namespace qel
