#pragma once
// The file commands on the items of a ZIP archive root: open (a program
// inside the archive only after a warning), copy out or into another
// archive, paste files and folders in, rename, new folder and delete, all through the
// archive's storage service. Use from the main thread only.

#include <functional>
#include <memory>
#include <string>

#include "enumerators/RemoteStorageRootOperations.h"
#include "enumerators/ZipStorageService.h"

namespace qel {

// The answers of the warning before a program inside an archive is opened.
inline constexpr int kZipExtractFilesChoice = 100;
inline constexpr int kZipRunAnywayChoice = 101;

class TZipOperations : public TBaseRemoteStorageRootOperations {
 public:
  using TBaseRemoteStorageRootOperations::TBaseRemoteStorageRootOperations;

  // Open extracts the item into a new temporary folder and opens it there:
  // a program (".exe") only after the user chose to extract all files or to
  // run it anyway. Copy, rename and new folder go to the archive; the rest
  // as the base does it. EInvalidOperation when the root's service is no
  // archive service.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // True for no item and for the archive itself, else whether the archive
  // has an entry of the item's path.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  // An archive takes folders with everything in them.
  [[nodiscard]] bool CanUploadFolders() const override { return true; }
  // The content of a file item, whatever its size; nil for anything else.
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;

 protected:
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) override;

 private:
  [[nodiscard]] std::shared_ptr<IZipStorageService> RequireZipService();
  void OpenItem(const std::shared_ptr<IHierarchicalObject>& pItem);
  void CreateFolderInItem(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pName);
};

// Opens a local file with the program the desktop associates with it.
using TZipOpenFileHandler = std::function<void(const std::string& pPath)>;
// Installed by the layer that starts programs; without one, opening only
// writes a debug line. An empty handler brings that default back.
void SetZipOpenFileHandler(TZipOpenFileHandler pHandler);

// Registers the operations as "IRootOperations" followed by "zip:", made for
// the root. Runs while the library's units initialise; callable again.
void RegisterZipOperations();

}  // namespace qel
