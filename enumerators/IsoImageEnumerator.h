#pragma once
// The enumerator of one folder level inside an ISO image, read with
// libarchive like an archive: a path into the image names the image file
// and continues with the folder inside it ("/data/cd.iso/docs"). The image is
// read once, when the first level is listed; the enumerators of its folders
// share what was read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dates/FileTime.h"
#include "enumerators/VisualHierarchicalEnumerator.h"

namespace qel {

struct TIsoImageEntry {
  std::string Path;  // inside the image: "/" between names, none in front or behind
  bool IsFolder = false;
  std::int64_t Size = 0;
  TQelFileTime LastAccess;
  TQelFileTime LastChange;
  TQelFileTime Creation;
};

// Every entry of the image, folders that only occur in entry paths included,
// the entries of each folder together (in the image's order within it).
// EOSError "Unable to open virtual disk." with the system's or libarchive's
// text when the file cannot be read as an ISO image.
[[nodiscard]] std::vector<TIsoImageEntry> ReadIsoImageEntries(const std::string& pImagePath);

class TIsoImageEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // The image's top level.
  TIsoImageEnumerator(std::string pImagePath, const THierarchicalEnumeratorOptions& pOptions);
  // The folder pFolder inside an image whose entries were read.
  TIsoImageEnumerator(std::string pImagePath, const THierarchicalEnumeratorOptions& pOptions, std::string pFolder,
                      std::shared_ptr<const std::vector<TIsoImageEntry>> pEntries);

  [[nodiscard]] static std::string ProtocolPrefix() { return "vdisk:"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // The image path, followed by "/" and the listed folder inside it.
  [[nodiscard]] std::string GetEnumeratedPath() const override;

  // The first Next of the top level reads the image.
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags pFlags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;

 private:
  [[nodiscard]] const TIsoImageEntry& Current() const;

  const std::string fImagePath;
  const std::string fFolder;
  std::shared_ptr<const std::vector<TIsoImageEntry>> fEntries;
  // The current entry and the end of this folder's run of entries.
  std::size_t fIndex = 0;
  std::size_t fEnd = 0;
  bool fStarted = false;
};

}  // namespace qel
