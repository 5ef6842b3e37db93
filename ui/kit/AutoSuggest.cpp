#include "ui/kit/AutoSuggest.h"

#include <algorithm>

namespace qel {

QString AutoSuggestText(const QString& text, int selStart, int selLength, const QString& typed) {
  int start = std::clamp(selStart, 0, static_cast<int>(text.size()));
  int length = std::clamp(selLength, 0, static_cast<int>(text.size()) - start);
  if (typed.size() == 1 && typed.front() == kAutoSuggestBackspace) {
    if (start > 0 && length == 0) {
      --start;
      length = 1;
    }
    return text.left(start) + text.mid(start + length);
  }
  return text.left(start) + typed + text.mid(start + length);
}

QStringList FirstEntries(const QStringList& entries, const int maxCount) {
  return maxCount <= 0 ? QStringList() : entries.mid(0, maxCount);
}

QStringList AutoSuggestEntries(const QStringList& entries, const QString& typed, const int maxCount) {
  QStringList result;
  if (typed.isEmpty()) return result;
  const QString prefix = typed.toUpper();
  for (const QString& entry : entries) {
    if (result.size() >= maxCount) break;
    if (entry.toUpper().startsWith(prefix)) result.append(entry);
  }
  return result;
}

int IndexOfIgnoringCase(const QStringList& entries, const QString& text) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace qel
