/*
 * Fills numbered placeholders in a text. The FormatPlaceholders overloads gather their arguments
 * as views, integers first being written out in decimal, and end in Fill, which unfolds the text's
 * escapes before it inserts anything. The views need to last only for the call, because Fill
 * copies their text into the string it returns.
 */
#include "core/text/Placeholders.h"

#include <span>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// Fills "{i}" (i below args.size(), at most 9 arguments) in one left-to-right
// pass, so that inserted text is never looked at again.
std::string Fill(std::string_view text, std::span<const std::string_view> args) {
  std::string result = UnfoldEscapes(text);
  // Without a brace nothing can be filled, but the escapes are unfolded already.
  if (result.find('{') == std::string::npos) return result;
  std::string filled;
  filled.reserve(result.size() + 16 * args.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    // Just one digit fits between the braces: in {10} the character after the 1 is 0, not a
    // closing brace, so it stays as text. The length test must come before the read at i + 2.
    if (result[i] == '{' && i + 2 < result.size() && result[i + 2] == '}' && result[i + 1] >= '0' &&
        result[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(result[i + 1] - '0');
      if (index < args.size()) {
        filled += args[index];
        // With the loop's own step this skips all three characters. An index out of range falls
        // through instead and copies the opening brace, the rest following as plain text.
        i += 2;
        continue;
      }
    }
    filled += result[i];
  }
  return filled;
}

[[noreturn]] void RaiseCount() { throw ENotSupportedException("Only 1 - 9 placeholders are supported."); }

}  // namespace

std::string UnfoldEscapes(std::string_view text) {
  std::string result(text);
  if (result.find('\\') == std::string::npos) return result;
  // Each step works on the result of the one before, so the order matters: backslash backslash n
  // becomes backslash LF, because the LF step takes the second backslash before the last step
  // could pair the two.
  result = StringReplace(result, "\\t", "\t", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\\r", "\r", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\\n", "\n", {TReplaceFlag::rfReplaceAll});
  result = StringReplace(result, "\\\\", "\\", {TReplaceFlag::rfReplaceAll});
  return result;
}

std::string FormatPlaceholders(std::string_view text, std::string_view arg0) {
  const std::string_view args[] = {arg0};
  return Fill(text, args);
}

std::string FormatPlaceholders(std::string_view text, std::string_view arg0, std::string_view arg1) {
  const std::string_view args[] = {arg0, arg1};
  return Fill(text, args);
}

std::string FormatPlaceholders(std::string_view text, std::string_view arg0, std::string_view arg1,
                               std::string_view arg2) {
  const std::string_view args[] = {arg0, arg1, arg2};
  return Fill(text, args);
}

std::string FormatPlaceholders(std::string_view text, std::string_view arg0, std::string_view arg1,
                               std::string_view arg2, std::string_view arg3) {
  const std::string_view args[] = {arg0, arg1, arg2, arg3};
  return Fill(text, args);
}

std::string FormatPlaceholders(std::string_view text, const std::vector<std::string>& args) {
  // Checked first, since views has nine slots.
  if (args.empty() || args.size() > 9) RaiseCount();
  std::string_view views[9];
  for (std::size_t i = 0; i < args.size(); ++i) views[i] = args[i];
  return Fill(text, std::span<const std::string_view>(views, args.size()));
}

std::string FormatPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  if (args.size() == 0 || args.size() > 9) RaiseCount();
  return Fill(text, std::span<const std::string_view>(args.begin(), args.size()));
}

std::string FormatPlaceholders(std::string_view text, std::int64_t arg0) {
  // The temporary string lives until the end of the full expression, so the view stays valid
  // through the call.
  return FormatPlaceholders(text, std::string_view(std::to_string(arg0)));
}

std::string FormatPlaceholders(std::string_view text, std::int64_t arg0, std::int64_t arg1) {
  return FormatPlaceholders(text, std::string_view(std::to_string(arg0)), std::string_view(std::to_string(arg1)));
}

std::string FormatPlaceholders(std::string_view text, std::string_view arg0, std::int64_t arg1) {
  return FormatPlaceholders(text, arg0, std::string_view(std::to_string(arg1)));
}

}  // namespace qel
