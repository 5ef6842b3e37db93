/*
 * Converts between the callers' named formats, the MIME-typed content, and the texts and bytes
 * that other programs put on the clipboard. The line-based parsers share ClipboardNextLine, which
 * moves a position through the text until it is used up. Content changed through
 * SetClipboardFormat keeps at most one entry per type, and the lookups by type rely on that.
 * Unknown names are skipped, and a drop effect that cannot be decoded comes back as nothing.
 */
#include "ui/kit/ClipboardFormats.h"

#include <algorithm>

#include "core/paths/Path.h"
#include "model/DragData.h"

namespace qel {

namespace {

constexpr std::string_view kClipboardCutWord = "cut";
constexpr std::string_view kClipboardCopyWord = "copy";

// The next line of text from position on, without its end (LF, CR LF or a
// lone CR); position moves past the end.
std::string_view ClipboardNextLine(std::string_view text, std::size_t& position) {
  // From position 0, "a\r\nb" gives "a" and moves position to 3; the next call gives "b" and moves
  // it to 4, the size. An empty line still uses up its line end, so loops that run while position
  // is below the size come to an end.
  const std::size_t start = position;
  const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
  position = end;
  if (position < text.size() && text[position] == '\r') ++position;
  if (position < text.size() && text[position] == '\n') ++position;
  return text.substr(start, end - start);
}

// "Name:value" with a name of ASCII letters and no markup in the value: a line
// of the Windows HTML clipboard header.
bool IsClipboardHtmlHeaderLine(std::string_view line) {
  // "StartHTML:97" passes. A line without a colon, or with nothing before it, fails, and so does
  // markup such as "<p style=\"color:red\">", whose text before the colon is not all letters.
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  const bool letters = std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return letters && line.find('<') == std::string_view::npos;
}

bool IsClipboardPathCandidate(std::string_view candidate) {
  // Repairing keeps every character but leading blanks in place, so only a
  // text whose first other character is "/" can become a path.
  const std::size_t first = candidate.find_first_not_of(' ');
  if (first == std::string_view::npos || candidate[first] != '/') return false;
  // The repaired form only answers whether the candidate can be a path; it is then dropped.
  return TPath::IsPath(candidate) || TPath::IsPath(TPath::GetValidDirectoryPath(candidate, U'_'));
}

}  // namespace

// Names are compared exactly, so "csv" stores nothing. The views returned point to constants and
// stay valid.
std::string_view ClipboardMimeTypeOf(std::string_view formatName) {
  if (formatName == kClipboardTextFormat) return kClipboardTextMimeType;
  if (formatName == kClipboardCsvFormat) return kClipboardCsvMimeType;
  if (formatName == kClipboardHtmlFormat) return kClipboardHtmlMimeType;
  return {};
}

// Traced for "Version:0.9\r\nStartHTML:97\r\n<html>": the first line moves position to 13, the
// second to 27, and "<html>" ends the loop, so the text from 27 on is returned. The offsets in the
// header are not used.
std::string StripClipboardHtmlHeader(std::string_view html) {
  if (!html.starts_with("Version:")) return std::string(html);
  std::size_t position = 0;
  bool hasStartHtml = false;
  while (position < html.size()) {
    // A copy, so that position stays at the start of the line that ends the header and that line
    // is kept.
    std::size_t next = position;
    const std::string_view line = ClipboardNextLine(html, next);
    if (!IsClipboardHtmlHeaderLine(line)) break;
    hasStartHtml = hasStartHtml || line.starts_with("StartHTML:");
    position = next;
  }
  // Without its offsets block the text is no such header, only text that
  // happens to begin with "Version:".
  return std::string(hasStartHtml ? html.substr(position) : html);
}

TClipboardContent ClipboardContentFromFormats(const TClipboardFormats& formats) {
  TClipboardContent content;
  for (const auto& [name, text] : formats) {
    const std::string_view mimeType = ClipboardMimeTypeOf(name);
    if (mimeType.empty()) continue;
    SetClipboardFormat(content, mimeType, mimeType == kClipboardHtmlMimeType ? StripClipboardHtmlHeader(text) : text);
  }
  return content;
}

// A replaced entry keeps its place in the order; a new type goes to the end.
void SetClipboardFormat(TClipboardContent& content, std::string_view mimeType, std::string data) {
  const auto found = std::find_if(content.begin(), content.end(),
                                  [&](const TClipboardFormat& format) { return format.MimeType == mimeType; });
  if (found != content.end()) {
    found->Data = std::move(data);
  } else {
    content.push_back({std::string(mimeType), std::move(data)});
  }
}

// The pointer leads into content and holds only until content is changed.
const std::string* FindClipboardFormat(const TClipboardContent& content, std::string_view mimeType) {
  const auto found = std::find_if(content.begin(), content.end(),
                                  [&](const TClipboardFormat& format) { return format.MimeType == mimeType; });
  return found != content.end() ? &found->Data : nullptr;
}

std::string EncodeClipboardDropEffect(DROPEFFECT effect) {
  std::string data(4, '\0');
  // The lowest byte goes first: an effect of 2 becomes the bytes 02 00 00 00.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((effect >> (8 * i)) & 0xFF);
  return data;
}

std::optional<DROPEFFECT> DecodeClipboardDropEffect(std::string_view data) {
  if (data.size() < 4) return std::nullopt;
  DROPEFFECT effect = 0;
  // Without the step through unsigned char, a byte such as 0x80 could be widened as a negative
  // number and set all the higher bits. Bytes after the fourth are ignored.
  for (std::size_t i = 0; i < 4; ++i) effect |= static_cast<DROPEFFECT>(static_cast<unsigned char>(data[i])) << (8 * i);
  return effect;
}

std::string GnomeCopiedFilesText(TQelDropEffect effect, std::string_view uriList) {
  std::string text(effect == TQelDropEffect::deMove ? kClipboardCutWord : kClipboardCopyWord);
  std::size_t position = 0;
  while (position < uriList.size()) {
    const std::string_view line = ClipboardNextLine(uriList, position);
    if (line.empty() || line.front() == '#') continue;
    text.append("\n").append(line);
  }
  return text;
}

std::optional<TQelDropEffect> GnomeCopiedFilesEffect(std::string_view text) {
  std::size_t position = 0;
  const std::string_view first = ClipboardNextLine(text, position);
  // The whole line must match, so "cut " or an empty text says nothing about the effect.
  if (first == kClipboardCutWord) return TQelDropEffect::deMove;
  if (first == kClipboardCopyWord) return TQelDropEffect::deCopy;
  return std::nullopt;
}

std::vector<std::string> ClipboardLocalPaths(std::string_view uriList) {
  std::vector<std::string> paths = TDragData::FromUriList(uriList).Paths;
  // File functions that take C strings would stop at the NUL and so reach a different, shorter
  // path.
  std::erase_if(paths, [](const std::string& path) { return path.find('\0') != std::string::npos; });
  return paths;
}

// "/a\t/b\nnote" gives "/a" and "/b"; "note" does not begin with "/" and is left out. Duplicates
// are kept.
std::vector<std::string> ClipboardFileNamesFromText(std::string_view text) {
  std::vector<std::string> paths;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::string_view line = ClipboardNextLine(text, position);
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = line.find('\t', start);
      // After the last tab the count is npos, which takes the rest of the line.
      const std::string_view candidate = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
      if (IsClipboardPathCandidate(candidate)) paths.emplace_back(candidate);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }
  return paths;
}

}  // namespace qel
