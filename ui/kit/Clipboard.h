#pragma once
// Every copy and paste of the program goes through these operations. Another
// program often holds the clipboard for a moment, so opening and writing are
// tried once more after 2 seconds and reading text up to ten times 100 ms
// apart before the user sees an error. The waits keep the GUI thread
// processing events. Main-thread code: the system clipboard's operations
// hand themselves to the GUI thread, and so the waits should run there too.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/DropEffects.h"
#include "ui/kit/ClipboardBackend.h"
#include "ui/kit/ClipboardFormats.h"

namespace qel {

// How long a busy clipboard gets before opening or writing is tried again.
inline constexpr std::uint32_t kClipboardRetryDelay = 2000;
// Reading text: attempts, and the wait after each failed one.
inline constexpr int kClipboardTextReadAttempts = 10;
inline constexpr std::uint32_t kClipboardTextReadDelay = 100;

// The clipboard, ready for use. When it cannot be opened: with retry, one
// more try after kClipboardRetryDelay; without (or when that fails too) an
// error dialog titled "Clipboard" and nothing.
[[nodiscard]] std::shared_ptr<IClipboard> GetClipboardWithRetry(bool retry);

// The effect the content asks pasted files to be carried out with: our own
// drop-effect format, else the file managers' "cut" or "copy"; deNone when
// the content says nothing.
[[nodiscard]] TQelDropEffect GetPreferredDropEffect(IClipboard& clipboard);

class TClipboardHelper {
 public:
  // The content's text. A busy clipboard is read up to ten times; after the
  // tenth failure its error is raised. Errors of other kinds pass at once.
  [[nodiscard]] static std::string GetAsTextWithRetry(IClipboard& clipboard);

  // Puts the text and the named formats on the clipboard as one content (the
  // text in place of a "CF_Text" entry). A busy clipboard gets one more try
  // after kClipboardRetryDelay; when that fails too the user sees a copy
  // error dialog and nothing is raised. Nothing to put: nothing happens.
  static void SetContent(IClipboard& clipboard, std::string_view text, const TClipboardFormats& formats = {});

  // The named formats as one content, in one step; names of other formats
  // store nothing. Raises EClipboardException.
  static void SetFormats(IClipboard& clipboard, const TClipboardFormats& formats);

  // A file list as file managers paste it, to be copied; tried like SetContent.
  static void SetFileNames(IClipboard& clipboard, const std::vector<std::string>& paths);

  // The local paths of the content's file list; nothing when it holds none.
  [[nodiscard]] static std::optional<std::vector<std::string>> GetFileList(IClipboard& clipboard);

  // The file list's paths when there is one, else the paths in the text
  // (see ClipboardFileNamesFromText).
  [[nodiscard]] static std::vector<std::string> GetFileNames(IClipboard& clipboard);

  // Adds the effect to the content there: the other formats stay, and a
  // file list is marked cut (deMove) or copied for the file managers.
  // Raises EClipboardException.
  static void SetPreferredDropEffect(IClipboard& clipboard, TQelDropEffect effect);
};

}  // namespace qel
