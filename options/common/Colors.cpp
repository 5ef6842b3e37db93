/*
 * Maps any int to a position in a colour list and keeps colour lists and named colours in options
 * sections. Item and SetItem share Position, so both mean the same colour by an index. Reading
 * empties the list only after its section has been found.
 */
#include "options/common/Colors.h"

#include <cstdlib>

#include "core/Exceptions.h"
#include "core/xml/XmlValueText.h"

namespace qel {

// The sign is dropped before the remainder is taken: with three colours, -5 gives 5 % 3 = 2, the
// last colour.
std::size_t TQelColorList::Position(int index) const {
  if (fColors.empty()) throw EArgumentOutOfRangeException(ClassName() + " is empty");
  // In 64 bits, so that the smallest int has a magnitude too.
  return static_cast<std::size_t>(std::llabs(static_cast<long long>(index)) % static_cast<long long>(fColors.size()));
}

TColor TQelColorList::Item(int index) const { return fColors[Position(index)]; }

void TQelColorList::SetItem(int index, TColor color) { fColors[Position(index)] = color; }

void TQelColorList::WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) {
  const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
  writer.WriteObjectType(ClassName());
  // Without this, items of an earlier write would remain beside the new ones.
  writer.EraseCurrentSection();
  for (const auto color : fColors) {
    writer.MoveToChildSection("Item", TCreationOption::coAlways);
    writer.WriteString("", std::to_string(color));
    writer.MoveToParentSection();
  }
}

bool TQelColorList::ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) {
  const TSectionScope section(reader, prefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  fColors.clear();
  bool read = false;
  if (reader.MoveToFirstChild()) {
    do {
      std::string text;
      // In a do-while loop, continue goes to the condition, so the next sibling is still visited.
      if (!reader.ReadString("", text)) continue;
      fColors.push_back(XmlTextToInt32(text));
      read = true;
    } while (reader.MoveToNextSibling());
    reader.MoveToParentSection();
  }
  return read;
}

bool TCustomColorDictionary::ReadValue(std::string_view valueID, const std::string& /*key*/, TColor& value,
                                       IOptionsReaderWriter& reader) {
  std::int64_t number = 0;
  if (!reader.ReadInt64(valueID, number)) return false;
  // 4278190093 is 0xFF00000D; its low 32 bits, taken as signed, are -16777203, which is
  // clHighlight.
  value = static_cast<TColor>(static_cast<std::uint32_t>(number));
  return true;
}

void TCustomColorDictionary::WriteValue(std::string_view valueID, const TColor& value, IOptionsReaderWriter& writer) {
  writer.WriteInt64(valueID, value);
}

}  // namespace qel
