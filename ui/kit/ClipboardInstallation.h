#pragma once
// The program's clipboard slot over the system clipboard: what the file
// commands copy, cut and paste reaches other programs, and what other
// programs copy reaches the program. The start-up calls
// InstallSystemClipboard once the application object exists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "model/ClipboardAccess.h"

namespace qel {

// Each operation runs on the GUI thread (a worker waits for it) and goes
// through the retrying clipboard operations; a clipboard that cannot be
// opened has been reported to the user and then raises EClipboardException.
class TQtClipboardAccess final : public TInterfacedObject, public virtual IClipboardAccess {
 public:
  void SetText(const std::string& pText) override;
  // A file list to be copied, as file managers paste it.
  void SetFileList(const std::vector<std::string>& pPaths) override;
  // Added to the content there; a cut marks its file list as cut.
  void SetPreferredDropEffect(std::uint32_t pEffect) override;
  [[nodiscard]] std::string GetText() override;
  // The local files of the content's file list.
  [[nodiscard]] std::optional<std::vector<std::string>> GetFileList() override;
  [[nodiscard]] std::uint32_t GetPreferredDropEffect() override;
};

// SetClipboardAccess with a TQtClipboardAccess.
void InstallSystemClipboard();

}  // namespace qel
