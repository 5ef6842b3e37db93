#include "model/results/ItemCellText.h"

#include <atomic>
#include <cstddef>

#include "core/Exceptions.h"
#include "options/global/GlobalOptions.h"
#include "regfile/Utf8.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

constexpr std::size_t kItemHintLabelWidth = 30;

std::atomic<TDateFormat> gItemDateTimeFormat{TDateFormat::dfDate};

// C0 and C1 controls and DEL: a view would draw nothing, a box or a line
// break for them, so a name could hide or fake part of itself.
constexpr bool IsItemControlCharacter(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

TDateFormat ItemDateTimeFormat() noexcept { return gItemDateTimeFormat.load(std::memory_order_relaxed); }

void SetItemDateTimeFormat(TDateFormat format) noexcept {
  gItemDateTimeFormat.store(format, std::memory_order_relaxed);
}

TSizeFormat ItemSizeFormat() {
  if (const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance()))
    return options->GetSizeFormat();
  return TSizeFormat::Default();
}

std::string ItemDateText(TQelFileTime time) {
  if (!time.IsValid()) return {};
  // The conversion raises for a time beyond the calendar while the debug log
  // is on; a cell shows nothing for it either way.
  try {
    return time.ToString(ItemDateTimeFormat());
  } catch (const Exception&) {
    return {};
  }
}

std::string ItemShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = Utf8Next(text, pos);
    if (IsUtf8Escape(c) || IsItemControlCharacter(c))
      shown += Utf8Encode(kReplacementChar);
    else
      shown.append(text.substr(start, pos - start));
  }
  return shown;
}

std::string FormatLabeledLine(std::string_view label, std::string_view value) {
  std::string line(label);
  line += " :";
  const std::size_t length = Utf8Length(line);
  if (length < kItemHintLabelWidth) line.append(kItemHintLabelWidth - length, ' ');
  line += value;
  line += '\n';
  return line;
}

}  // namespace qel
