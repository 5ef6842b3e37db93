#pragma once
// What an export asks of a presenter that shows no list (a chart, a panel):
// its content as text for a file type, or a picture of itself in a file.
// Exports call these on their own thread; a presenter whose content lives in
// widgets takes it on the main thread, as the exporters' icons are made.

#include <string>

#include "core/Object.h"
#include "model/ExportRecords.h"
#include "model/ResultModelTypes.h"

namespace qel {

class IHasTextualRepresentation : public virtual IInterface {
 public:
  // The content as it would be written into a file of pFileType.
  [[nodiscard]] virtual std::string GetTextualRepresentation(TFileFilter pFileType) = 0;
};

class IImageFileExportable : public virtual IInterface {
 public:
  // Saves the picture into pOptions.FilePath; false when it wrote nothing.
  virtual bool ExportImage(const TExportOptions& pOptions) = 0;
};

}  // namespace qel
