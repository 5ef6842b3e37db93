#pragma once
// The clipboard as the program's clipboard operations see it: one content of
// MIME-typed formats that is read format by format and replaced in one step.
// The system's clipboard sits behind it; tests install one of their own (a
// clipboard that is busy for a while) together with a wait that takes no
// time, so that the retries can be checked without waiting seconds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "model/ClipboardAccess.h"
#include "ui/kit/ClipboardFormats.h"

namespace qel {

// Every operation raises EClipboardException when the clipboard is busy or
// cannot be had.
class IClipboard : public virtual IInterface {
 public:
  // Makes sure the clipboard can be used at all.
  virtual void Open() = 0;
  // The content's text; empty when there is none.
  [[nodiscard]] virtual std::string GetText() = 0;
  // The MIME types the content offers.
  [[nodiscard]] virtual std::vector<std::string> GetFormats() = 0;
  // The bytes of one format; nothing when the content does not offer it.
  [[nodiscard]] virtual std::optional<std::string> GetFormat(std::string_view mimeType) = 0;
  // Replaces the whole content, all formats at once.
  virtual void SetContent(const TClipboardContent& content) = 0;
};

// The system's clipboard through Qt. Usable from any thread: each operation
// runs on the GUI thread.
[[nodiscard]] std::shared_ptr<IClipboard> CreateSystemClipboard();

// Installs the clipboard the operations use; empty brings the system's back.
void SetClipboard(std::shared_ptr<IClipboard> clipboard);
// The installed clipboard, else the system's.
[[nodiscard]] std::shared_ptr<IClipboard> GetInstalledClipboard();

// How the operations wait before they try again; empty brings back
// TSystem::Delay, which keeps the GUI thread processing events.
using TClipboardWait = std::function<void(std::uint32_t milliseconds)>;
void SetClipboardWait(TClipboardWait wait);
void ClipboardWait(std::uint32_t milliseconds);

}  // namespace qel
