/*
 * Turns the text of a thumbnailer entry into a TThumbnailer and its Exec line into an argument
 * list. ParseThumbnailer reads line by line and takes keys from the "[Thumbnailer Entry]" group;
 * ThumbnailerArguments later splits the Exec value in one pass, expanding field codes as it meets
 * them. Nothing is kept between calls.
 */
#include "shell/ThumbnailerEntry.h"

namespace qel {

namespace {

// Returns a view into the caller's text, without copying. '\r' is trimmed at the end so that files
// with CRLF line ends parse too.
std::string_view ThumbnailerTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The word of the Exec line with its field codes expanded.
void ThumbnailerExpandField(const char code, const TThumbnailerFields& fields, std::string& word) {
  // The value is appended to the current word and not scanned again, so an input of "/a b.bin"
  // stays one argument and a '%' in it stays as it is.
  switch (code) {
    case 'i': word += fields.Input; break;
    case 'u': word += fields.Uri; break;
    case 'o': word += fields.Output; break;
    case 's': word += std::to_string(fields.Size); break;
    case '%': word += '%'; break;
    default: break;
  }
}

}  // namespace

std::optional<TThumbnailer> ParseThumbnailer(const std::string_view text) {
  TThumbnailer thumbnailer;
  bool inEntry = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = ThumbnailerTrimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Another group's header switches this off again, so its keys are ignored.
      inEntry = line == "[Thumbnailer Entry]";
      continue;
    }
    // Splits at the first '=', so a value may contain more of them.
    const std::size_t equals = line.find('=');
    if (!inEntry || equals == std::string_view::npos) continue;
    const std::string_view key = ThumbnailerTrimmed(line.substr(0, equals));
    const std::string_view value = ThumbnailerTrimmed(line.substr(equals + 1));
    // A repeated Exec or TryExec replaces the earlier value, while a repeated MimeType adds to the
    // list.
    if (key == "Exec") thumbnailer.Exec = value;
    else if (key == "TryExec") thumbnailer.TryExec = value;
    else if (key == "MimeType") {
      std::size_t from = 0;
      while (from < value.size()) {
        std::size_t to = value.find(';', from);
        if (to == std::string_view::npos) to = value.size();
        if (const std::string_view type = ThumbnailerTrimmed(value.substr(from, to - from)); !type.empty())
          thumbnailer.MimeTypes.emplace_back(type);
        from = to + 1;
      }
    }
  }
  if (thumbnailer.Exec.empty() || thumbnailer.MimeTypes.empty()) return std::nullopt;
  return thumbnailer;
}

std::vector<std::string> ThumbnailerArguments(const std::string_view exec, const TThumbnailerFields& fields) {
  std::vector<std::string> arguments;
  std::string word;
  // Kept apart from word.empty() so that a quoted empty argument counts: prog "" x gives three
  // arguments.
  bool inWord = false;
  bool quoted = false;
  for (std::size_t index = 0; index < exec.size(); ++index) {
    const char c = exec[index];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && index + 1 < exec.size()) word += exec[++index];
      else if (c == '%' && index + 1 < exec.size()) ThumbnailerExpandField(exec[++index], fields, word);
      else word += c;
    } else if (c == ' ' || c == '\t') {
      if (inWord) arguments.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before reuse.
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == '"') quoted = true;
      else if (c == '%' && index + 1 < exec.size()) ThumbnailerExpandField(exec[++index], fields, word);
      else word += c;
    }
  }
  if (quoted) return {};
  if (inWord) arguments.push_back(std::move(word));
  if (arguments.empty() || arguments.front().empty()) return {};
  return arguments;
}

}  // namespace qel
