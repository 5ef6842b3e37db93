/*
 * Answers questions about pattern rows by scanning characters and comparing column ids. The
 * functions keep no state and compile no pattern, so each can be called alone and in any order.
 */
#include "ui/filters/PatternRowRules.h"

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"

namespace qel {

bool LooksLikeRegularExpression(std::string_view text) {
  if (text.find('|') != std::string_view::npos) return true;
  // The last pair is enough: when it starts at 0 there is no other, so \\server\share stays plain
  // text.
  const std::size_t pair = text.rfind("\\\\");
  if (pair != std::string_view::npos && pair > 0) return true;
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')');
  return open != std::string_view::npos && close != std::string_view::npos && open < close;
}

bool HasUnescapedBackslash(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (i + 1 >= text.size() || text[i + 1] != '\\') return true;
    ++i;  // the pair is complete: go on after it
  }
  return false;
}

bool ShouldFollowGuessedTarget(const TShellColumnId& selected, const TShellColumnId& guessed) {
  const TShellColumnId path = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFullPath);
  const bool selectedIsNameOrPath = selected == TViewTypeHelper::ToMetaData(TViewType::vt_Name) || selected == path;
  const bool guessedIsPath = guessed == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath) || guessed == path;
  return selectedIsNameOrPath != guessedIsPath;
}

std::string CleanTypedPath(std::string_view text) {
  // Quotes go first, so that a slash just inside them is at the end for the next step. A lone
  // quote is shorter than two characters and stays.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace qel
