/*
 * Turns a drag over a folder into file transfers and tells the roots about the results. DragEnter
 * keeps the dragged paths because DragOver gets no data object, and DragLeave or Drop clears them.
 * The effect parameter carries the offered effects in and the chosen one out. Drop narrows the
 * offer to what the paths permit, asks the user if several effects remain, then runs the transfer
 * loop.
 */
#include "enumerators/ShellRootOperationsDropTarget.h"

#include <bit>

#include "core/Translate.h"
#include "enumerators/RootOperations.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/CommandMenu.h"

namespace qel {

namespace {

// The effect the user picks from those offered; none when the menu closes.
std::uint32_t AskForDropEffect(const std::uint32_t pOffered, const TPoint pPoint) {
  std::uint32_t chosen = kDropEffectNone;
  TCommandMenu menu;
  const auto add = [&](const std::uint32_t pEffect, const char* pCaption) {
    if ((pOffered & pEffect) == 0) return;
    TCommandMenuItem item;
    item.Caption = Translate(pCaption);
    item.OnClick = [&chosen, pEffect] { chosen = pEffect; };
    menu.push_back(std::move(item));
  };
  add(kDropEffectCopy, "&Copy Here");
  add(kDropEffectMove, "&Move Here");
  add(kDropEffectLink, "Create &Link Here");
  menu.push_back(TCommandMenuItem::Separator());
  TCommandMenuItem cancel;
  cancel.Caption = Translate("Cancel");
  // Cancel has no click handler, so choosing it leaves the result at none, just like closing the
  // menu.
  menu.push_back(std::move(cancel));
  (void)ShowCommandMenu(menu, pPoint);
  return chosen;
}

}  // namespace

void TransferPathsIntoFolder(const std::vector<std::string>& pPaths, const std::string& pFolder,
                             const TPathTransfer pTransfer) {
  // An exception from one path ends the loop: earlier paths stay transferred and reported, later
  // ones are not tried.
  for (const std::string& path : pPaths) {
    const std::string target = TransferPathIntoFolder(path, pFolder, pTransfer);
    TBaseRootOperations::NotifyViaRoot(target, TElementOperation::tvoAdd);
    if (pTransfer == TPathTransfer::Move) TBaseRootOperations::NotifyViaRoot(path, TElementOperation::tvoRemove);
  }
}

bool TFolderDropTarget::DragEnter(const std::shared_ptr<IDataObject>& pDataObject, const std::uint32_t pKeyState,
                                  const TPoint pPoint, std::uint32_t& pEffect) {
  fPaths = pDataObject ? pDataObject->GetDragData().Paths : std::vector<std::string>{};
  if (fPaths.empty()) {
    pEffect = kDropEffectNone;
    return false;
  }
  return DragOver(pKeyState, pPoint, pEffect);
}

bool TFolderDropTarget::DragOver(const std::uint32_t pKeyState, TPoint, std::uint32_t& pEffect) {
  pEffect = ChooseDropEffect(pEffect, pKeyState, fPaths, fFolder);
  return true;
}

void TFolderDropTarget::DragLeave() { fPaths.clear(); }

bool TFolderDropTarget::Drop(const std::shared_ptr<IDataObject>& pDataObject, std::uint32_t /*pKeyState*/,
                             const TPoint pPoint, std::uint32_t& pEffect) {
  const std::vector<std::string> paths = pDataObject ? pDataObject->GetDragData().Paths : fPaths;
  // Cleared after the copy above and before the transfer, so a transfer that throws leaves no old
  // paths behind.
  fPaths.clear();
  // The effects this drop can carry out at all.
  const std::uint32_t possible = ChooseDropEffect(kDropEffectCopy, 0, paths, fFolder) |
                                 ChooseDropEffect(kDropEffectMove, 0, paths, fFolder) |
                                 ChooseDropEffect(kDropEffectLink, 0, paths, fFolder);
  // Each effect was tested alone and without keys, so the answer is that effect or none. Files
  // already in this folder give none for move, so an offer of copy and move shrinks to copy and no
  // menu appears.
  std::uint32_t effect = pEffect & possible;
  pEffect = kDropEffectNone;
  if (effect == kDropEffectNone) return false;
  if (std::popcount(effect) > 1) effect = AskForDropEffect(effect, pPoint);
  // A dismissed menu still counts as a handled drop, with no effect reported.
  if (effect == kDropEffectNone) return true;
  const TPathTransfer transfer = effect == kDropEffectCopy   ? TPathTransfer::Copy
                                 : effect == kDropEffectMove ? TPathTransfer::Move
                                                             : TPathTransfer::Link;
  TransferPathsIntoFolder(paths, fFolder, transfer);
  // Set only once every path is through; an exception leaves none.
  pEffect = effect;
  return true;
}

}  // namespace qel
