#pragma once
// The index of a raw NTFS volume image given by its file name: the image is
// read as the volume whose root is the image's own path, so its entries are
// named below that path ("/data/win.img/Users/ann/report.txt"). An image does
// not change under the index: there is no change journal to follow and no
// folder to watch; a refresh reads the image again.

#include <atomic>
#include <memory>
#include <string>

#include "ntfs/roots/MftRoot.h"

namespace qel {

class TNtfsImageMftRoot : public THierarchicalMftRoot {
 public:
  // Maps pImagePath as the volume of the same name (process-wide) until the
  // root is disposed or destroyed; the mapping ends with the last root of
  // the image.
  TNtfsImageMftRoot(const std::string& pImagePath, TNotifyEvent pWorkDoneEvent, bool pFillAsync = true);
  ~TNtfsImageMftRoot() override;
  TNtfsImageMftRoot(const TNtfsImageMftRoot&) = delete;
  TNtfsImageMftRoot& operator=(const TNtfsImageMftRoot&) = delete;

  // Also ends the mapping: the path reads as a plain file again.
  void Dispose() override;

 private:
  const std::string fImagePath;
  std::atomic<bool> fMapped{true};
};

}  // namespace qel
