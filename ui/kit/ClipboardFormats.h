#pragma once
// The clipboard's content as the program names it and as other programs on
// this desktop read it. Callers name formats the way the program always has
// ("CF_Text", "CSV", "HTML Format"); each is stored under a MIME type. File
// lists travel as a text/uri-list and as the file managers' own
// "x-special/gnome-copied-files", which also says whether the files were cut.
// Everything here is pure: clipboard content is outside input and is only
// ever read as data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/DropEffects.h"

namespace qel {

// The names callers use for formats.
inline constexpr std::string_view kClipboardTextFormat = "CF_Text";
inline constexpr std::string_view kClipboardCsvFormat = "CSV";
inline constexpr std::string_view kClipboardHtmlFormat = "HTML Format";

// The MIME types the content is stored under.
inline constexpr std::string_view kClipboardTextMimeType = "text/plain";
inline constexpr std::string_view kClipboardCsvMimeType = "text/csv";
inline constexpr std::string_view kClipboardHtmlMimeType = "text/html";
inline constexpr std::string_view kClipboardUriListMimeType = "text/uri-list";
// The drop effect as four bytes, little-endian, as the shell's value.
inline constexpr std::string_view kClipboardDropEffectMimeType = "application/x-tolvane-preferred-dropeffect";
// "cut" or "copy", then one file URI per line: what file managers paste.
inline constexpr std::string_view kClipboardGnomeCopiedFilesMimeType = "x-special/gnome-copied-files";
// "1" while the file list was cut (KDE's file managers read the cut mark
// here); absent for copied files.
inline constexpr std::string_view kClipboardKdeCutSelectionMimeType = "application/x-kde-cutselection";

// One format of a clipboard content.
struct TClipboardFormat {
  std::string MimeType;
  std::string Data;
  friend bool operator==(const TClipboardFormat&, const TClipboardFormat&) = default;
};
// A whole clipboard content, in the order offered.
using TClipboardContent = std::vector<TClipboardFormat>;

// Named formats in the caller's order: format name and its text.
using TClipboardFormats = std::vector<std::pair<std::string, std::string>>;

// The MIME type of a named format; empty for names that store nothing.
[[nodiscard]] std::string_view ClipboardMimeTypeOf(std::string_view formatName);

// An HTML text without a leading Windows clipboard header ("Version:…",
// "StartHTML:…" and the other "Name:value" lines before the markup), which
// readers here would show as text; any other text unchanged.
[[nodiscard]] std::string StripClipboardHtmlHeader(std::string_view html);

// The content that named formats store; names that store nothing are left
// out, and a later entry of one type replaces an earlier one.
[[nodiscard]] TClipboardContent ClipboardContentFromFormats(const TClipboardFormats& formats);

// Replaces the format of that type, or appends it.
void SetClipboardFormat(TClipboardContent& content, std::string_view mimeType, std::string data);
// Null when the content has no such format.
[[nodiscard]] const std::string* FindClipboardFormat(const TClipboardContent& content, std::string_view mimeType);

// Four bytes, little-endian.
[[nodiscard]] std::string EncodeClipboardDropEffect(DROPEFFECT effect);
// Nothing when fewer than four bytes are given.
[[nodiscard]] std::optional<DROPEFFECT> DecodeClipboardDropEffect(std::string_view data);

// "cut" for deMove, else "copy", then the file URIs of the uri-list, each on
// a line of its own.
[[nodiscard]] std::string GnomeCopiedFilesText(TQelDropEffect effect, std::string_view uriList);
// deMove for "cut", deCopy for "copy" on the first line; nothing otherwise.
[[nodiscard]] std::optional<TQelDropEffect> GnomeCopiedFilesEffect(std::string_view text);

// The local paths of the file URIs of a uri-list (or of the lines of a
// gnome-copied-files text): other schemes, other hosts and malformed escapes
// are left out, and so are paths that no file system allows (a NUL byte).
[[nodiscard]] std::vector<std::string> ClipboardLocalPaths(std::string_view uriList);

// The paths in a text: each line is one candidate, or one per field when it
// holds tabs. A candidate is taken unchanged when it, or its form with
// invalid characters replaced by "_", is a path. In the text's order; nothing
// checks that they exist.
[[nodiscard]] std::vector<std::string> ClipboardFileNamesFromText(std::string_view text);

}  // namespace qel
