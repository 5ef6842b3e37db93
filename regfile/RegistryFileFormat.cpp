/*
 * Converts between REGEDIT4 text and a tree of TRegKeyNode. Reading runs line by line through
 * TRegFileParser, where a section selects the key that the values after it go into. Syntax errors
 * travel as TSyntaxError up to Run, which turns them into a message with the line number. Writing
 * walks the tree in FormatKey and picks a quoted, dword or hex form for each value. The two
 * directions must stay in step: ParseQuoted undoes Quote, and JoinContinuations undoes the line
 * breaks of FormatHex.
 */
#include "regfile/RegistryFileFormat.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "regfile/RegistryText.h"
#include "regfile/Utf8.h"

namespace qel::platform {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
// Hex data lines stay within 80 columns, as regedit keeps them.
constexpr std::size_t kHexLineWidth = 77;

struct TSyntaxError {
  std::string Reason;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // The casts matter: tolower is undefined for the negative values that bytes above 0x7F have
  // where char is signed.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The lines are views into text, which must outlive them. A final line break adds no empty line:
// "a\n" gives just "a".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Keeps empty parts, so a doubled backslash shows up as an empty name that ReadSection can reject.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  while (true) {
    const auto end = path.find('\\');
    parts.emplace_back(path.substr(0, end));
    if (end == std::string_view::npos) return parts;
    path.remove_prefix(end + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of 1 to maxDigits hexadecimal digits, the whole text.
std::uint32_t ParseHexNumber(std::string_view text, std::size_t maxDigits, std::string_view what) {
  // The callers allow at most 8 digits, so the shifts below lose no bits. "2a" goes from 0 to 2 to
  // 0x2a, which is 42.
  if (text.empty() || text.size() > maxDigits) throw TSyntaxError{"bad " + std::string(what)};
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) throw TSyntaxError{"bad " + std::string(what)};
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Comma-separated bytes of one or two hexadecimal digits; a trailing comma is allowed.
std::vector<std::uint8_t> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  text = Trim(text);
  // For "0a," the first round stores 10 and leaves nothing, which ends the loop. In "1,,2" the
  // empty item makes ParseHexNumber throw.
  while (!text.empty()) {
    const auto end = text.find(',');
    const auto item = Trim(text.substr(0, end));
    bytes.push_back(static_cast<std::uint8_t>(ParseHexNumber(item, 2, "hex byte")));
    if (end == std::string_view::npos) break;
    text = Trim(text.substr(end + 1));
  }
  return bytes;
}

// The content of the quoted text that starts at pos (on the opening quote);
// moves pos behind the closing quote.
std::string ParseQuoted(std::string_view line, std::size_t& pos) {
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c == '\\') {
      // The size test comes first so that a backslash at the end of the line does not lead to a
      // read past it.
      if (pos + 1 >= line.size() || (line[pos + 1] != '"' && line[pos + 1] != '\\'))
        throw TSyntaxError{"bad escape in quoted text"};
      text += line[++pos];
    } else {
      text += c;
    }
  }
  throw TSyntaxError{"quoted text not closed"};
}

class TRegFileParser {
 public:
  TRegFileParser(std::string_view text, std::string_view rootName, TRegKeyNode& root)
      : fLines(SplitLines(text)), fRootPath(SplitKeyPath(rootName)), fRoot(root) {}

  std::optional<std::string> Run() {
    try {
      ReadAll();
      return std::nullopt;
    } catch (const TSyntaxError& error) {
      return "line " + std::to_string(fLine + 1) + ": " + error.Reason;
    }
  }

 private:
  void ReadAll() {
    if (!fLines.empty() && fLines[0].starts_with(kUtf8ByteOrderMark))
      fLines[0].remove_prefix(kUtf8ByteOrderMark.size());
    bool headerSeen = false;
    // The index is a member because JoinContinuations advances it; the loop then resumes behind
    // the lines consumed there.
    for (fLine = 0; fLine < fLines.size(); ++fLine) {
      const auto line = Trim(fLines[fLine]);
      if (line.empty()) continue;
      // This comes before the comment check, so a comment above the header is an error, while a
      // text of nothing but blank lines passes.
      if (!headerSeen) {
        if (line != kHeader) throw TSyntaxError{"the file does not begin with " + std::string(kHeader)};
        headerSeen = true;
      } else if (line.front() == ';') {
        continue;
      } else if (line.front() == '[') {
        ReadSection(line);
      } else if (line.front() == '"' || line.front() == '@') {
        ReadValue(line);
      } else {
        throw TSyntaxError{"neither a section nor a value"};
      }
    }
  }

  void ReadSection(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') throw TSyntaxError{"section not closed"};
    const auto path = SplitKeyPath(line.substr(1, line.size() - 2));
    // The length check protects the indexing of path below. The root itself may have several
    // parts: "HKEY_USERS\.DEFAULT" has two.
    if (path.size() < fRootPath.size()) throw TSyntaxError{"section outside this hive"};
    for (std::size_t i = 0; i < fRootPath.size(); ++i)
      if (!SameRegistryName(path[i], fRootPath[i])) throw TSyntaxError{"section outside this hive"};
    for (const auto& name : path)
      if (name.empty()) throw TSyntaxError{"empty key name"};
    // A section that names the root leaves an empty rest, for which Create returns the root. A
    // repeated section reopens the same key.
    fCurrent = &fRoot.Create(std::span(path).subspan(fRootPath.size()));
  }

  void ReadValue(std::string_view line) {
    if (fCurrent == nullptr) throw TSyntaxError{"value before the first section"};
    std::size_t pos = 0;
    std::string name;
    if (line.front() == '@')
      ++pos;
    else
      name = ParseQuoted(line, pos);
    // The "=" is looked for behind the closing quote, so a name may itself contain one.
    auto rest = Trim(line.substr(pos));
    if (rest.empty() || rest.front() != '=') throw TSyntaxError{"\"=\" missing"};
    fCurrent->SetValue(name, ParseData(Trim(rest.substr(1))));
  }

  TRegValue ParseData(std::string_view data) {
    if (!data.empty() && data.front() == '"') {
      std::size_t pos = 0;
      auto text = ParseQuoted(data, pos);
      if (!Trim(data.substr(pos)).empty()) throw TSyntaxError{"text behind the closing quote"};
      return TRegValue::FromString(text);
    }
    if (StartsWithIgnoringCase(data, "dword:"))
      return TRegValue::FromDWord(ParseHexNumber(Trim(data.substr(6)), 8, "dword"));
    if (StartsWithIgnoringCase(data, "hex")) {
      data.remove_prefix(3);
      std::uint32_t type = REG_BINARY;
      if (!data.empty() && data.front() == '(') {
        const auto close = data.find(')');
        if (close == std::string_view::npos) throw TSyntaxError{"bad hex type"};
        // "hex(b)" gives type 11, REG_QWORD; "hex()" fails on the empty number.
        type = ParseHexNumber(data.substr(1, close - 1), 8, "hex type");
        data.remove_prefix(close + 1);
      }
      if (data.empty() || data.front() != ':') throw TSyntaxError{"\":\" missing"};
      // The joined string is a temporary that lives to the end of the full expression, long enough
      // for ParseHexBytes to turn it into bytes of its own.
      return TRegValue::FromBinary(ParseHexBytes(JoinContinuations(data.substr(1))), type);
    }
    throw TSyntaxError{"unknown kind of data"};
  }

  // Hex data whose line ends with "\" goes on in the next line.
  std::string JoinContinuations(std::string_view data) {
    std::string joined(Trim(data));
    // "01,02,\" followed by "  03" becomes "01,02,03". Each line is trimmed first, so blanks
    // behind the backslash do not hide it.
    while (!joined.empty() && joined.back() == '\\') {
      joined.pop_back();
      if (++fLine >= fLines.size()) throw TSyntaxError{"continuation line missing"};
      joined += Trim(fLines[fLine]);
    }
    return joined;
  }

  std::vector<std::string_view> fLines;
  std::vector<std::string> fRootPath;
  TRegKeyNode& fRoot;
  // Null until the first section. It stays valid while more keys are created, because each subkey
  // is a separate heap object.
  TRegKeyNode* fCurrent = nullptr;
  std::size_t fLine = 0;
};

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// A string that reads back to the same bytes from its quoted form.
bool HasQuotableText(const TRegValue& value) {
  if (value.Type != REG_SZ) return false;
  const auto text = value.AsString();
  // Line breaks are tested apart because the parser splits lines before it looks at quotes.
  // Comparing the rebuilt bytes catches other losses, such as a missing terminating NUL.
  return text.find_first_of("\r\n") == std::string::npos && TRegValue::FromString(text).Data == value.Data;
}

std::string FormatHex(const TRegValue& value, std::size_t column) {
  char prefix[32];
  if (value.Type == REG_BINARY)
    std::snprintf(prefix, sizeof prefix, "hex:");
  else
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.Type));
  std::string text = prefix;
  column += text.size();
  for (std::size_t i = 0; i < value.Data.size(); ++i) {
    char item[4];
    std::snprintf(item, sizeof item, i + 1 < value.Data.size() ? "%02x," : "%02x", value.Data[i]);
    const std::string_view piece(item);
    // After "Long"=hex: (11 columns), 22 bytes of 3 columns reach 77 and the backslash makes 78; a
    // continued line starts at 2 and takes 25. The first byte stays beside the prefix even if a
    // long name has passed the limit.
    if (i > 0 && column + piece.size() > kHexLineWidth) {
      text += "\\\n  ";
      column = 2;
    }
    text += piece;
    column += piece.size();
  }
  return text;
}

// A REG_DWORD whose data is not 4 bytes long falls through to hex(4), since the dword form could
// not keep its size.
std::string FormatValue(const TRegKeyNode::TNamedValue& named) {
  std::string line = named.Name.empty() ? "@" : Quote(named.Name);
  line += '=';
  const auto& value = named.Value;
  if (HasQuotableText(value)) {
    line += Quote(value.AsString());
  } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
    char number[16];
    std::snprintf(number, sizeof number, "dword:%08x", static_cast<unsigned>(value.AsDWord()));
    line += number;
  } else {
    line += FormatHex(value, line.size());
  }
  return line + '\n';
}

// A key without values still gets its section, or it would be lost on reading. The root can go
// without one because the reader is given it.
void FormatKey(const TRegKeyNode& key, const std::string& path, bool isRoot, std::string& out) {
  if (!isRoot || key.HasValues()) {
    out += "\n[" + path + "]\n";
    for (const auto* named : key.Values()) out += FormatValue(*named);
  }
  for (const auto* subKey : key.SubKeys()) FormatKey(*subKey, path + '\\' + subKey->Name(), false, out);
}

}  // namespace

std::optional<std::string> ParseRegFile(std::string_view text, std::string_view rootName, TRegKeyNode& root) {
  root.Clear();
  return TRegFileParser(text, rootName, root).Run();
}

std::string FormatRegFile(const TRegKeyNode& root, std::string_view rootName) {
  std::string out(kHeader);
  out += '\n';
  FormatKey(root, std::string(rootName), true, out);
  return out;
}

bool IsStorableRegName(std::string_view name) {
  // The explicit length 3 keeps the NUL in the set; a view made from the bare literal would end
  // before it.
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace qel::platform
