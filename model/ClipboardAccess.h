#pragma once
// The clipboard as the file commands use it: text, a file list and the
// preferred drop effect (whether pasted files are moved). The user interface
// installs the system clipboard; until then (tests, console) one clipboard
// inside the process stands in, so that a copy can be pasted in the same run.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/DragData.h"

namespace qel {

// The clipboard could not be opened or read.
QEL_EXCEPTION_CLASS(EClipboardException, Exception);

class IClipboardAccess : public virtual IInterface {
 public:
  // Each replaces the whole content.
  virtual void SetText(const std::string& pText) = 0;
  virtual void SetFileList(const std::vector<std::string>& pPaths) = 0;
  // Added to the content that is there.
  virtual void SetPreferredDropEffect(std::uint32_t pEffect) = 0;
  // Empty when there is no text. EClipboardException when unreadable.
  [[nodiscard]] virtual std::string GetText() = 0;
  // Nothing when the content holds no file list. EClipboardException when unreadable.
  [[nodiscard]] virtual std::optional<std::vector<std::string>> GetFileList() = 0;
  // The preferred drop effect of the content (kDropEffectMove after a cut);
  // 0 when there is none. EClipboardException when unreadable.
  [[nodiscard]] virtual std::uint32_t GetPreferredDropEffect() = 0;
};

// Installs the system clipboard; empty brings the in-process one back.
void SetClipboardAccess(std::shared_ptr<IClipboardAccess> pClipboard);
// The installed clipboard, else the process's own.
[[nodiscard]] std::shared_ptr<IClipboardAccess> GetClipboardAccess();

// A clipboard that lives in the process; every thread may use it.
class TInProcessClipboard : public TInterfacedObject, public virtual IClipboardAccess {
 public:
  void SetText(const std::string& pText) override;
  void SetFileList(const std::vector<std::string>& pPaths) override;
  void SetPreferredDropEffect(std::uint32_t pEffect) override;
  [[nodiscard]] std::string GetText() override;
  [[nodiscard]] std::optional<std::vector<std::string>> GetFileList() override;
  // 0 until set; content set afterwards clears it.
  [[nodiscard]] std::uint32_t GetPreferredDropEffect() override;

 private:
  mutable std::mutex fLock;
  std::string fText;
  std::optional<std::vector<std::string>> fFiles;
  std::uint32_t fDropEffect = 0;
};

}  // namespace qel
