/*
 * Copies and pastes through the IClipboard that the caller passes in. A write first gathers a
 * whole TClipboardContent and hands it over in one SetContent call, because that call replaces
 * everything the clipboard held. Reads of files prefer the file list formats and fall back to
 * plain text. A failure that outlasts the retry ends in a dialog for opening, for SetContent and
 * for SetFileNames, while the other operations let the exception reach the caller. A caller starts
 * with GetClipboardWithRetry and has to check its result for null.
 */
#include "ui/kit/Clipboard.h"

#include <algorithm>
#include <utility>

#include "core/Translate.h"
#include "core/logging/MessageManager.h"
#include "core/logging/TaskDialog.h"
#include "core/text/Format.h"
#include "model/DragData.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

// A copied text is quoted in the error message up to this many characters.
constexpr std::size_t kClipboardQuotedCharacters = 200;

// The reason is joined with one space, and only where both parts have text and the message does
// not already end in a space or line break: "clipboard" and "busy" give "clipboard busy",
// "clipboard " and "busy" give the same.
void ShowClipboardError(std::string message, const std::exception& error) {
  const std::string_view reason = error.what();
  if (!message.empty() && !reason.empty() && message.back() != ' ' && message.back() != '\n') message += ' ';
  message += reason;
  // Logged before the dialog is filled, since the message is moved away there.
  TMessageManager::Write("Clipboard: " + message, TMessageLevel::mlDebug);
  TTaskDialogProperties dialog;
  dialog.DialogCaption = Translate("Clipboard");
  dialog.MessageText = std::move(message);
  dialog.IconType = TQelDialogIcon::diError;
  dialog.CommonButtons = {TQelDialogButton::dbClose};
  dialog.DefaultButton = mrClose;
  (void)ShowTaskDialog(std::as_const(dialog));
}

// The copied text as the error message quotes it: shortened, since a copied
// list may be megabytes long.
std::string ClipboardQuotedText(std::string_view text) {
  // The result serves as a byte offset into the text, so the cut falls between characters and may
  // lie beyond byte 200. The ellipsis appears only when something was cut off.
  const std::size_t end = Utf8Advance(text, 0, kClipboardQuotedCharacters);
  return end < text.size() ? std::string(text.substr(0, end)) + "…" : std::string(text);
}

// Writes the content; a busy clipboard gets one more try after the retry
// delay, and a second failure is shown with the quoted text.
void WriteClipboardWithRetry(IClipboard& clipboard, const TClipboardContent& content, std::string_view quoted) {
  // Only EClipboardException counts as a busy clipboard; an exception of another kind leaves at
  // once, without a second try or a dialog.
  try {
    clipboard.SetContent(content);
    return;
  } catch (const EClipboardException&) {
  }
  ClipboardWait(kClipboardRetryDelay);
  try {
    clipboard.SetContent(content);
  } catch (const EClipboardException& error) {
    const std::string message = Format(Translate("An error occurred while copying text to the clipboard \"%s\". "),
                                       {ClipboardQuotedText(quoted)});
    ShowClipboardError(message, error);
  }
}

}  // namespace

// The second try is a call of itself with retry off, so Open runs at most twice and the dialog
// appears once, after the last failure. That call asks for the installed clipboard anew.
std::shared_ptr<IClipboard> GetClipboardWithRetry(bool retry) {
  std::shared_ptr<IClipboard> clipboard = GetInstalledClipboard();
  try {
    clipboard->Open();
    return clipboard;
  } catch (const EClipboardException& error) {
    if (retry) {
      ClipboardWait(kClipboardRetryDelay);
      return GetClipboardWithRetry(false);
    }
    ShowClipboardError(Translate("An error occurred while trying to open the clipboard"), error);
    return nullptr;
  }
}

// The first format that can be decoded decides. Our own format wins even when its value means no
// effect; when it is absent or shorter than four bytes, the first line of the file managers'
// format is tried.
TQelDropEffect GetPreferredDropEffect(IClipboard& clipboard) {
  if (const auto data = clipboard.GetFormat(kClipboardDropEffectMimeType)) {
    if (const auto effect = DecodeClipboardDropEffect(*data)) return DropEffectToQelDropEffect(*effect);
  }
  if (const auto files = clipboard.GetFormat(kClipboardGnomeCopiedFilesMimeType)) {
    if (const auto effect = GnomeCopiedFilesEffect(*files)) return *effect;
  }
  return TQelDropEffect::deNone;
}

std::string TClipboardHelper::GetAsTextWithRetry(IClipboard& clipboard) {
  // The loop has no end condition of its own: it leaves by returning the text or by raising the
  // last error again. Each failure is followed by a wait, the tenth too, so a clipboard that stays
  // busy costs 10 × 100 ms of waiting.
  for (int attempt = 1;; ++attempt) {
    try {
      return clipboard.GetText();
    } catch (const EClipboardException&) {
      ClipboardWait(kClipboardTextReadDelay);
      if (attempt == kClipboardTextReadAttempts) throw;
    }
  }
}

void TClipboardHelper::SetContent(IClipboard& clipboard, std::string_view text, const TClipboardFormats& formats) {
  // One content holds the text and the formats together, so that neither
  // replaces the other and both tries write the same.
  TClipboardContent content = ClipboardContentFromFormats(formats);
  // An empty text must not replace a "CF_Text" entry that the formats brought along.
  if (!text.empty()) SetClipboardFormat(content, kClipboardTextMimeType, std::string(text));
  // Writing an empty content would wipe what the clipboard holds now.
  if (content.empty()) return;
  const auto textEntry = std::find_if(formats.begin(), formats.end(),
                                      [](const auto& entry) { return entry.first == kClipboardTextFormat; });
  // The view points into the formats or into the caller's text, and both outlive the write.
  const std::string_view quoted = textEntry != formats.end() ? std::string_view(textEntry->second) : text;
  WriteClipboardWithRetry(clipboard, content, quoted);
}

// Tried once, with no dialog. Formats that store nothing still replace the old content with an
// empty one.
void TClipboardHelper::SetFormats(IClipboard& clipboard, const TClipboardFormats& formats) {
  clipboard.SetContent(ClipboardContentFromFormats(formats));
}

void TClipboardHelper::SetFileNames(IClipboard& clipboard, const std::vector<std::string>& paths) {
  const std::string uriList = TDragData{paths}.ToUriList();
  const TClipboardContent content = {
      {std::string(kClipboardUriListMimeType), uriList},
      {std::string(kClipboardGnomeCopiedFilesMimeType), GnomeCopiedFilesText(TQelDropEffect::deCopy, uriList)}};
  // Only for the error message: the paths "/a" and "/b" are quoted on two lines.
  std::string quoted;
  for (const std::string& path : paths) quoted.append(quoted.empty() ? "" : "\n").append(path);
  WriteClipboardWithRetry(clipboard, content, quoted);
}

// The first type that yields at least one local path wins, so the result is either nothing or a
// list that is not empty.
std::optional<std::vector<std::string>> TClipboardHelper::GetFileList(IClipboard& clipboard) {
  for (const std::string_view type : {kClipboardUriListMimeType, kClipboardGnomeCopiedFilesMimeType}) {
    const auto data = clipboard.GetFormat(type);
    if (!data) continue;
    // A list of web addresses (a copied link) is no file list.
    if (auto paths = ClipboardLocalPaths(*data); !paths.empty()) return paths;
  }
  return std::nullopt;
}

// The text is read only when there is no file list, and an error from its tenth failed read passes
// to the caller.
std::vector<std::string> TClipboardHelper::GetFileNames(IClipboard& clipboard) {
  if (auto files = GetFileList(clipboard)) return std::move(*files);
  return ClipboardFileNamesFromText(GetAsTextWithRetry(clipboard));
}

// SetContent replaces everything, so the formats there are read back first and written again
// together with the effect.
void TClipboardHelper::SetPreferredDropEffect(IClipboard& clipboard, TQelDropEffect effect) {
  TClipboardContent content;
  for (const std::string& type : clipboard.GetFormats()) {
    // A format that is gone by the time its bytes are read is left out.
    if (auto data = clipboard.GetFormat(type)) content.push_back({type, std::move(*data)});
  }
  SetClipboardFormat(content, kClipboardDropEffectMimeType,
                     EncodeClipboardDropEffect(QelDropEffectToDropEffect(effect)));
  // The pointer leads into content. The new text is built from it before SetClipboardFormat may
  // append an entry and so invalidate it.
  if (const std::string* const uriList = FindClipboardFormat(content, kClipboardUriListMimeType))
    SetClipboardFormat(content, kClipboardGnomeCopiedFilesMimeType, GnomeCopiedFilesText(effect, *uriList));
  // The cut mark stands only beside a cut file list; a copy drops an older one.
  std::erase_if(content, [](const TClipboardFormat& format) { return format.MimeType == kClipboardKdeCutSelectionMimeType; });
  if (effect == TQelDropEffect::deMove && FindClipboardFormat(content, kClipboardUriListMimeType) != nullptr)
    SetClipboardFormat(content, kClipboardKdeCutSelectionMimeType, "1");
  clipboard.SetContent(content);
}

}  // namespace qel
