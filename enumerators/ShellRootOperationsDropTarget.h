#pragma once
// The drop target of a local folder: dropped paths are copied, moved or
// linked into it (ChooseDropEffect says which), and the roots that show the
// folder and the sources hear of the change. A drop that offers several
// effects (a drag with the right mouse button) lets the user choose from a
// menu.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/DragData.h"

namespace qel {

// Transfers the paths into the folder one after the other and tells the
// roots that show them: each new path added, each moved source removed.
// Drops and pastes both go through here.
void TransferPathsIntoFolder(const std::vector<std::string>& pPaths, const std::string& pFolder,
                             TPathTransfer pTransfer);

class TFolderDropTarget : public TInterfacedObject, public virtual IDropTarget {
 public:
  explicit TFolderDropTarget(std::string pFolder) : fFolder(std::move(pFolder)) {}

  // False for data without paths.
  bool DragEnter(const std::shared_ptr<IDataObject>& pDataObject, std::uint32_t pKeyState, TPoint pPoint,
                 std::uint32_t& pEffect) override;
  bool DragOver(std::uint32_t pKeyState, TPoint pPoint, std::uint32_t& pEffect) override;
  void DragLeave() override;
  // Transfers the paths with the one effect offered, or the one the user
  // chose among several (none chosen: nothing happens, pEffect none).
  // False when the drop cannot be carried out (no paths, a path into
  // itself); errors of the transfer raise EOSError.
  bool Drop(const std::shared_ptr<IDataObject>& pDataObject, std::uint32_t pKeyState, TPoint pPoint,
            std::uint32_t& pEffect) override;

  [[nodiscard]] const std::string& Folder() const noexcept { return fFolder; }

 private:
  const std::string fFolder;
  std::vector<std::string> fPaths;
};

}  // namespace qel
