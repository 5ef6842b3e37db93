/*
 * Escapes and links text for HTML pages, and turns the pictures of a page into data held by the
 * page itself. TEmbeddedImageStore works in two phases: ProcessLine runs over the lines as they
 * are written and numbers each distinct source, and GetCSSDeclaration afterwards emits one rule
 * per number, so it has to be called once the last line has been processed. Both phases build the
 * class name through ClassName from the same number and the same fTicks, which is what ties a tag
 * to its rule. Picture files are opened only in the second phase.
 */
#include "export/HtmlUtils.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Exceptions.h"
#include "core/paths/URL.h"
#include "export/ExportQtServices.h"

namespace qel {

namespace {

constexpr std::string_view kTransparentPixel =
    "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
constexpr std::string_view kSourceStart = " src=\"";

// Turns three bytes into four characters and pads the last group, so the length is a multiple of 4
// and empty input gives an empty text. "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string Base64(std::string_view pBytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((pBytes.size() + 2) / 3 * 4);
  std::size_t index = 0;
  for (; index + 2 < pBytes.size(); index += 3) {
    // The step through unsigned char matters where char is signed: a byte from 0x80 up would
    // otherwise be sign-extended and spoil the bits of its neighbours.
    const auto bits = static_cast<std::uint32_t>(static_cast<unsigned char>(pBytes[index])) << 16 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(pBytes[index + 1])) << 8 |
                      static_cast<unsigned char>(pBytes[index + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(bits >> shift) & 63];
  }
  const std::size_t rest = pBytes.size() - index;
  if (rest > 0) {
    // One or two bytes are left over, placed at the top of the 24 bits with zeros below. For "M"
    // (77) the top six bits are 19, "T", and the next six are 16, "Q".
    std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(pBytes[index])) << 16;
    if (rest == 2) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(pBytes[index + 1])) << 8;
    text += kAlphabet[(bits >> 18) & 63];
    text += kAlphabet[(bits >> 12) & 63];
    text += rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

// Undoes THTMLUtils::Encode in a single pass. Text that was just produced is not looked at again,
// so "&amp;lt;" becomes "&lt;" and not "<". Other entities and a lone "&" are copied as they are.
std::string HtmlDecode(std::string_view pText) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
  std::string text;
  for (std::size_t index = 0; index < pText.size(); ++index) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities)
      if (pText.substr(index).starts_with(entity)) {
        text += character;
        // One less than the entity's length, because the loop adds the last step itself.
        index += entity.size() - 1;
        replaced = true;
        break;
      }
    if (!replaced) text += pText[index];
  }
  return text;
}

// The millisecond tick count, made unique per store, so that two pages
// written into one file in the same millisecond keep their classes apart.
std::string UniqueTicks() {
  static std::atomic<std::int64_t> last{0};
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::int64_t previous = last.load();
  std::int64_t ticks = 0;
  // When another thread stores first, the failed exchange reloads previous and the value is worked
  // out again. With 1000 stored and a clock still at 1000 the result is 1001.
  do ticks = std::max(now, previous + 1);
  while (!last.compare_exchange_weak(previous, ticks));
  return std::to_string(ticks);
}

}  // namespace

std::string THTMLUtils::Encode(std::string_view pText) {
  std::string text;
  text.reserve(pText.size());
  for (const char c : pText) switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      default: text += c;
    }
  return text;
}

// Works byte by byte, so a UTF-8 character of two bytes becomes two %XX groups. The slash is kept
// because it separates the folders, and "%" itself is encoded, which lets PercentDecode restore
// the exact name.
std::string THTMLUtils::PercentEncodePath(std::string_view pPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : pPath) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      text += c;
    } else {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  return text;
}

// A "%" without two hex digits after it is copied unchanged: "a%20b" gives "a b", while "100%" and
// "%zz" stay as they are. The result is bytes, in whatever encoding the text had.
std::string THTMLUtils::PercentDecode(std::string_view pText) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string text;
  for (std::size_t index = 0; index < pText.size(); ++index) {
    if (pText[index] == '%' && index + 2 < pText.size() &&
        digit(pText[index + 1]) >= 0 && digit(pText[index + 2]) >= 0) {
      text += static_cast<char>(digit(pText[index + 1]) * 16 + digit(pText[index + 2]));
      index += 2;
    } else {
      text += pText[index];
    }
  }
  return text;
}

std::string THTMLUtils::GetDataURIBase64(const std::string& pFilePath) {
  std::ifstream file(pFilePath, std::ios::binary);
  if (!file) throw EInOutError("Cannot open file \"" + pFilePath + "\".");
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string extension = std::filesystem::path(pFilePath).extension().string();
  // The lookup takes the extension without its dot, "png" for "icon.png".
  if (!extension.empty()) extension.erase(0, 1);
  return "data:" + ExportMimeTypeOfExtension(extension) + ";base64," + Base64(content);
}

std::string THTMLUtils::FormatAsHyperLink(std::string_view pPath, std::string_view pCaption,
                                          std::string_view pAdditionalAttributes) {
  const std::string target = TURL::IsURL(pPath) ? Encode(pPath) : "file://" + PercentEncodePath(pPath);
  std::string link = "<a href=\"" + target + "\" ";
  link += pAdditionalAttributes;
  link += ">";
  link += pCaption;
  link += "</a>";
  return link;
}

TEmbeddedImageStore::TEmbeddedImageStore(const std::string& pPath, bool pEnabled)
    : fEnabled(pEnabled),
      fTicks(UniqueTicks()),
      fDocumentFolder(std::filesystem::path(pPath).parent_path().string()) {}

std::string TEmbeddedImageStore::ClassName(std::size_t pNumber) const {
  return "embedded" + std::to_string(pNumber) + "_" + fTicks;
}

// Copies the tag and swaps each non-empty source. The copy stops right after the opening quote and
// resumes at the closing one, so that quote ends up closing the added class attribute. An unclosed
// value ends the search and the rest is copied as it stands.
std::string TEmbeddedImageStore::ProcessTag(std::string_view pTag) {
  std::string tag;
  std::size_t position = 0;
  while (true) {
    const std::size_t start = pTag.find(kSourceStart, position);
    if (start == std::string_view::npos) break;
    const std::size_t valueStart = start + kSourceStart.size();
    const std::size_t valueEnd = pTag.find('"', valueStart);
    if (valueEnd == std::string_view::npos) break;
    tag += pTag.substr(position, valueStart - position);
    position = valueEnd;
    const std::string source(pTag.substr(valueStart, valueEnd - valueStart));
    // An empty source stays as it is.
    if (source.empty()) continue;
    // Numbers start at 1 and follow the order of fSources. A source met again keeps its first
    // number, so its data is embedded once however often it is shown.
    auto [entry, added] = fNumbers.try_emplace(source, fSources.size() + 1);
    if (added) fSources.push_back(source);
    tag += kTransparentPixel;
    tag += "\" class=\"" + ClassName(entry->second);
  }
  tag += pTag.substr(position);
  return tag;
}

std::string TEmbeddedImageStore::ProcessLine(std::string_view pLine) {
  if (!fEnabled) return std::string(pLine);
  std::string line;
  std::size_t position = 0;
  while (true) {
    const std::size_t start = pLine.find("<img ", position);
    if (start == std::string_view::npos) break;
    // The tag ends at the first ">", so one inside an attribute value has to be written as an
    // entity, as Encode does.
    const std::size_t end = pLine.find('>', start);
    if (end == std::string_view::npos) break;
    line += pLine.substr(position, start - position);
    line += ProcessTag(pLine.substr(start, end + 1 - start));
    position = end + 1;
  }
  line += pLine.substr(position);
  return line;
}

std::string TEmbeddedImageStore::GetCSSDeclaration() const {
  if (!fEnabled) return {};
  std::string rules;
  for (std::size_t index = 0; index < fSources.size(); ++index) {
    // Sources are written escaped and percent-encoded; the file has the plain name.
    std::filesystem::path file(THTMLUtils::PercentDecode(HtmlDecode(fSources[index])));
    // When the document path has no folder part, fDocumentFolder is empty and the name stays
    // relative to the working directory.
    if (file.is_relative()) file = std::filesystem::path(fDocumentFolder) / file;
    const auto size = ExportImageSize(file.string());
    if (!size) throw EInOutError("Cannot load the picture \"" + file.string() + "\".");
    // index + 1 gives back the number that ProcessTag handed out for this source.
    rules += "." + ClassName(index + 1) + " {  background: url(" + THTMLUtils::GetDataURIBase64(file.string()) +
             ");  width: " + std::to_string(size->Width) + "px;  height: " + std::to_string(size->Height) + "px; }";
  }
  return "<style type=\"text/css\">" + rules + "</style>";
}

}  // namespace qel
