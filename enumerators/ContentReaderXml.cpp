/*
 * Turns blocks of bytes into a stream of XML tokens, one per call of Next. Fill takes a block from
 * the source, settles the encoding on the first one and appends UTF-8 to fBuffer, of which the
 * bytes before fPosition are consumed. Next looks at the bytes at fPosition and passes control to
 * the method for that construct, which leaves its result in fName, fAttributes, fText and fDepth.
 * fOpenElements replaces recursion: start tags push, end tags must match the top. A Fill may move
 * the buffer, so code keeps offsets across it and takes views only afterwards.
 */
#include "enumerators/ContentReaderXml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::string_view kXmlBlanks = " \t\r\n";

bool IsXmlBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsXmlBlankOnly(std::string_view text) noexcept { return text.find_first_not_of(kXmlBlanks) == text.npos; }

// The lead byte holds the length mark and the top bits, each later byte six more bits: U+00FC
// becomes 0xC0 | 3 and 0x80 | 0x3C, that is C3 BC. Callers pass nothing above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the reference at the start of the text ("&amp;", "&#x41;") into
// out; the length it took, 0 when it is none that XML defines.
std::size_t DecodeXmlReference(std::string_view text, std::string& out) {
  const std::size_t semicolon = text.find(';', 1);
  // The limit keeps a bare "&" from pairing with a semicolon much further on. For "&#x41;" the
  // semicolon is at 5, the name is "#x41", the digits "41" in base 16 give 65, and the length
  // returned is 6.
  if (semicolon == text.npos || semicolon > 12) return 0;
  const std::string_view name = text.substr(1, semicolon - 1);
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [entity, character] : kEntities) {
    if (name == entity) {
      out += character;
      return semicolon + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  // The digits must be used up to the last one, so "&#12z;" is no reference; neither is a number
  // that overflows or lies above the last Unicode code point.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF) return 0;
  AppendUtf8(out, code);
  return semicolon + 1;
}

// Text or an attribute value as read: references decoded, line ends as "\n"
// (in attribute values every blank character as a blank).
void DecodeXmlText(std::string_view raw, bool references, bool attribute, std::string& out) {
  out.clear();
  out.reserve(raw.size());
  // Only these characters need work; the runs between them are copied whole. A line end written as
  // a reference is not among them: the attribute value "a\r\nb&#10;c" becomes "a b\nc", the first
  // line end turned into one blank and the second kept.
  const char* specials = attribute ? "&\r\n\t" : (references ? "&\r" : "\r");
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t special = raw.find_first_of(specials, at);
    if (special == raw.npos) {
      out.append(raw.substr(at));
      return;
    }
    out.append(raw.substr(at, special - at));
    at = special;
    const char c = raw[at];
    if (c == '&') {
      const std::size_t taken = DecodeXmlReference(raw.substr(at), out);
      if (taken == 0) {
        out += '&';
        ++at;
      } else {
        at += taken;
      }
    } else {
      if (c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') ++at;
      out += attribute ? ' ' : '\n';
      ++at;
    }
  }
}

}  // namespace

TContentXmlReader::TContentXmlReader(TContentXmlSource pSource, std::string pPartName)
    : fSource(std::move(pSource)), fPartName(std::move(pPartName)) {}

void TContentXmlReader::Fail(std::string_view pWhat) const {
  throw EOSError(fPartName + ": " + std::string(pWhat), platform::winerror::ERROR_INVALID_DATA);
}

// True says that a block was taken, not that fBuffer grew: half a UTF-16 unit goes to fUtf16Carry
// alone. Code that needs more bytes therefore tests for them in a loop.
bool TContentXmlReader::Fill() {
  while (!fSourceEnded) {
    std::string_view block = fSource();
    if (block.empty()) {
      fSourceEnded = true;
      if (!fUtf16Carry.empty()) Fail("the text ends inside a character");
      return false;
    }
    if (!fEncodingChecked) {
      // The encoding by the byte-order mark or by the first "<".
      fEncodingChecked = true;
      // Only the first block is examined. A byte-order mark is removed, while a "<" that gave the
      // encoding away stays as the start of the markup. The zero byte in the patterns is why their
      // length is given explicitly.
      if (block.starts_with("\xEF\xBB\xBF")) {
        block.remove_prefix(3);
      } else if (block.starts_with("\xFF\xFE") || block.starts_with(std::string_view("<\0", 2))) {
        fUtf16 = true;
        if (block[0] != '<') block.remove_prefix(2);
      } else if (block.starts_with("\xFE\xFF") || block.starts_with(std::string_view("\0<", 2))) {
        fUtf16 = fUtf16BigEndian = true;
        if (block[1] != '<') block.remove_prefix(2);
      }
    }
    if (!fUtf16) {
      fBuffer.append(block);
    } else {
      fUtf16Carry.append(block);
      const std::string_view units = fUtf16Carry;
      const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(units[at]);
        const auto second = static_cast<unsigned char>(units[at + 1]);
        return static_cast<std::uint32_t>(fUtf16BigEndian ? (first << 8) | second : (second << 8) | first);
      };
      std::size_t at = 0;
      while (at + 2 <= units.size()) {
        std::uint32_t code = unit(at);
        if (code >= 0xD800 && code < 0xDC00) {
          // A high surrogate at the end of the bytes waits in the carry until the next block
          // brings its partner.
          if (at + 4 > units.size()) break;
          const std::uint32_t low = unit(at + 2);
          if (low >= 0xDC00 && low < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. This step of 2 and the
            // one after the append consume both units.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
          } else {
            code = 0xFFFD;
          }
        } else if (code >= 0xDC00 && code < 0xE000) {
          code = 0xFFFD;
        }
        AppendUtf8(fBuffer, code);
        at += 2;
      }
      fUtf16Carry.erase(0, at);
    }
    // A first block that held just a byte-order mark is empty by now, so another one is read.
    if (!block.empty()) return true;
  }
  return false;
}

void TContentXmlReader::EnsureAhead(std::size_t pCount) {
  while (fBuffer.size() - fPosition < pCount)
    if (!Fill()) Fail("the part ends inside markup");
}

std::size_t TContentXmlReader::FindAhead(std::string_view pDelimiter, std::size_t pFrom) {
  for (;;) {
    const std::size_t found = fBuffer.find(pDelimiter, pFrom);
    if (found != std::string::npos) return found;
    // The search resumes one byte less than the delimiter's length before the old end, which finds
    // a delimiter split between blocks: with 100 bytes held, "-->" is sought again from 98. The
    // maximum keeps it from going back before the caller's start.
    pFrom = std::max(pFrom, fBuffer.size() >= pDelimiter.size() ? fBuffer.size() - pDelimiter.size() + 1 : 0);
    if (!Fill()) Fail("the part ends inside markup");
  }
}

void TContentXmlReader::Compact() {
  // Erasing moves the rest of the buffer, so it waits until a good amount is consumed or nothing
  // is left to move. It makes earlier offsets worthless, which is why Next calls it before a token
  // is begun.
  if (fPosition >= kTextPieceSize || fPosition == fBuffer.size()) {
    fBuffer.erase(0, fPosition);
    fPosition = 0;
  }
}

// False means there was nothing to hand out, and Next goes on with what follows. A text longer
// than one piece leaves fInTextNode set, which brings control back here even when the next byte is
// a "<".
bool TContentXmlReader::ReadText() {
  std::size_t end = std::string::npos;
  std::size_t scanned = fPosition;
  for (;;) {
    const void* less = std::memchr(fBuffer.data() + scanned, '<', fBuffer.size() - scanned);
    if (less != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(less) - fBuffer.data());
      break;
    }
    scanned = fBuffer.size();
    if (fBuffer.size() - fPosition >= kTextPieceSize) break;
    if (!Fill()) {
      end = fBuffer.size();
      break;
    }
  }
  // Saved before the flag changes: blanks are dropped when they are the whole text between two
  // tags, but not when they are the last piece of a longer text.
  const bool continued = fInTextNode;
  std::size_t cut = end;
  if (end == std::string::npos) {
    // A piece of a long text: a line end or reference stays whole for the next piece.
    cut = fBuffer.size();
    if (fBuffer[cut - 1] == '\r') --cut;
    // When the last "&" is close to the cut and its semicolon has not arrived, the piece ends
    // before it: "...&am" leaves "&am" for the next call. Nearly kTextPieceSize bytes still go
    // out, so reading moves on.
    const std::size_t ampersand = fBuffer.rfind('&', cut - 1);
    if (ampersand != std::string::npos && ampersand + 12 > cut && fBuffer.find(';', ampersand) >= cut)
      cut = ampersand;
    fInTextNode = true;
  } else {
    fInTextNode = false;
  }
  const std::string_view raw = std::string_view(fBuffer).substr(fPosition, cut - fPosition);
  fPosition = cut;
  // Text outside the root element, and blanks between two tags, are no text.
  if (fOpenElements.empty() || raw.empty() || (!continued && !fInTextNode && IsXmlBlankOnly(raw))) return false;
  DecodeXmlText(raw, true, false, fText);
  fDepth = fOpenElements.size();
  return true;
}

bool TContentXmlReader::ReadCData() {
  for (;;) {
    const std::size_t close = fBuffer.find("]]>", fPosition);
    std::size_t cut = close;
    if (close == std::string::npos) {
      if (fBuffer.size() - fPosition < kTextPieceSize) {
        if (!Fill()) Fail("the part ends inside a CDATA section");
        continue;
      }
      // A piece of a long section: a possible "]]" and a line end stay for the next one.
      cut = fBuffer.size() - 2;
      if (fBuffer[cut - 1] == '\r') --cut;
    }
    const std::string_view raw = std::string_view(fBuffer).substr(fPosition, cut - fPosition);
    fPosition = close == std::string::npos ? cut : close + 3;
    fInCData = close == std::string::npos;
    // Blanks alone are handed out here, unlike between two tags.
    if (fOpenElements.empty() || raw.empty()) return false;
    DecodeXmlText(raw, false, false, fText);
    fDepth = fOpenElements.size();
    return true;
  }
}

void TContentXmlReader::SkipDocumentType() {
  // Nine is the length of "<!DOCTYPE". In "<!DOCTYPE d [ <!ENTITY e "x"> ]>" the first ">" is met
  // with brackets at 1 and passed over; the last one, at 0, ends the skipping.
  std::size_t at = fPosition + 9;
  int brackets = 0;
  for (;;) {
    while (at == fBuffer.size())
      if (!Fill()) Fail("the part ends inside the document type");
    const char c = fBuffer[at++];
    if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '>' && brackets <= 0) {
      fPosition = at;
      return;
    }
  }
}

void TContentXmlReader::ReadStartTag() {
  // The tag up to its ">", which may stand inside a quoted value.
  std::size_t close = fPosition + 1;
  char quote = 0;
  for (;; ++close) {
    while (close == fBuffer.size())
      if (!Fill()) Fail("the part ends inside a start tag");
    const char c = fBuffer[close];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  std::string_view tag = std::string_view(fBuffer).substr(fPosition + 1, close - fPosition - 1);
  fPosition = close + 1;
  const bool selfClosing = tag.ends_with('/');
  if (selfClosing) tag.remove_suffix(1);
  const std::size_t nameEnd = std::min(tag.find_first_of(kXmlBlanks), tag.size());
  if (nameEnd == 0) Fail("a start tag without a name");
  fName.assign(tag.substr(0, nameEnd));
  fAttributes.clear();
  std::size_t at = nameEnd;
  for (;;) {
    at = tag.find_first_not_of(kXmlBlanks, at);
    if (at == tag.npos) break;
    // After a value the offset stands right behind its closing quote, so x="1"y="2" is refused
    // here.
    if (at == nameEnd || !IsXmlBlank(tag[at - 1])) Fail("attributes must stand apart");
    const std::size_t equals = tag.find('=', at);
    if (equals == tag.npos) Fail("an attribute without a value");
    std::string_view name = tag.substr(at, equals - at);
    while (!name.empty() && IsXmlBlank(name.back())) name.remove_suffix(1);
    if (name.empty() || name.find_first_of(kXmlBlanks) != name.npos) Fail("an attribute without a name");
    const std::size_t open = tag.find_first_not_of(kXmlBlanks, equals + 1);
    if (open == tag.npos || (tag[open] != '"' && tag[open] != '\'')) Fail("an attribute value without quotes");
    const std::size_t end = tag.find(tag[open], open + 1);
    if (end == tag.npos) Fail("an attribute value without its closing quote");
    std::string value;
    // The value is decoded after its closing quote is found, so a "&quot;" inside does not end it.
    DecodeXmlText(tag.substr(open + 1, end - open - 1), true, true, value);
    fAttributes.emplace_back(std::string(name), std::move(value));
    at = end + 1;
  }
  fSeenRoot = true;
  // A self-closing element is pushed as well. fSelfClosing makes the following call of Next pop it
  // and return its end tag, so "<a/>" gives the same two tokens as "<a></a>".
  fOpenElements.push_back(fName);
  fDepth = fOpenElements.size();
  fSelfClosing = selfClosing;
}

void TContentXmlReader::ReadEndTag() {
  const std::size_t close = FindAhead(">", fPosition + 2);
  std::string_view name = std::string_view(fBuffer).substr(fPosition + 2, close - fPosition - 2);
  while (!name.empty() && IsXmlBlank(name.back())) name.remove_suffix(1);
  if (fOpenElements.empty() || fOpenElements.back() != name) Fail("the end tag does not match the start tag");
  fPosition = close + 1;
  // Taken before the pop, so that the end tag reports the same depth as its start tag.
  fDepth = fOpenElements.size();
  fName = std::move(fOpenElements.back());
  fOpenElements.pop_back();
}

TContentXmlReader::TToken TContentXmlReader::Next() {
  if (fSelfClosing) {
    fSelfClosing = false;
    fDepth = fOpenElements.size();
    fName = std::move(fOpenElements.back());
    fOpenElements.pop_back();
    return TToken::tkEndElement;
  }
  Compact();
  for (;;) {
    if (fInCData) {
      if (ReadCData()) return TToken::tkText;
      continue;
    }
    if (fPosition == fBuffer.size() && !Fill()) {
      if (!fOpenElements.empty()) Fail("the part ends inside an element");
      if (!fSeenRoot) Fail("the part holds no element");
      return TToken::tkEndOfPart;
    }
    if (fInTextNode || fBuffer[fPosition] != '<') {
      if (ReadText()) return TToken::tkText;
      continue;
    }
    EnsureAhead(2);
    const char kind = fBuffer[fPosition + 1];
    if (kind == '?') {
      fPosition = FindAhead("?>", fPosition + 2) + 2;
    } else if (kind == '/') {
      ReadEndTag();
      return TToken::tkEndElement;
    } else if (kind != '!') {
      ReadStartTag();
      return TToken::tkStartElement;
    } else {
      EnsureAhead(4);
      // Comments are tested for with four bytes before nine are demanded: "<!---->" has only seven
      // and may be the last thing in the part. The search starts behind the opening, whose own
      // dashes therefore can't close it.
      if (std::string_view(fBuffer).substr(fPosition, 4) == "<!--") {
        fPosition = FindAhead("-->", fPosition + 4) + 3;
        continue;
      }
      EnsureAhead(9);
      const std::string_view opening = std::string_view(fBuffer).substr(fPosition, 9);
      if (opening == "<![CDATA[") {
        fPosition += 9;
        fInCData = true;
      } else if (opening == "<!DOCTYPE") {
        SkipDocumentType();
      } else {
        Fail("unknown markup");
      }
    }
  }
}

std::string_view TContentXmlReader::LocalName() const {
  // "w:p" gives "p". The view points into fName, so it holds only until the next token is read.
  const std::size_t colon = fName.find(':');
  return colon == std::string::npos ? std::string_view(fName) : std::string_view(fName).substr(colon + 1);
}

std::string_view TContentXmlReader::Attribute(std::string_view pQualifiedName) const {
  // Names are compared as written, without resolving prefixes to namespaces. A missing attribute
  // and one with an empty value look alike to the caller.
  for (const auto& [name, value] : fAttributes)
    if (name == pQualifiedName) return value;
  return {};
}

}  // namespace qel
