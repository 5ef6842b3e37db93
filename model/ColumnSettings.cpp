/*
 * Keeps one column's display settings for each medium, converts its width between pixel densities
 * and moves the settings to and from an options store. The collection keeps shared settings
 * objects in a map sorted by medium, and lookups hand out those same objects, so a change made
 * through a result reaches the collection. Storing is nested: the collection opens its section and
 * an Item inside it, and the settings object then works on whatever section is current. Since
 * Items carry no medium, writer and reader must walk the map in the same order.
 */
#include "model/ColumnSettings.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"

namespace qel {

namespace {

// The density at which fWidth is held; a request at exactly this density skips the arithmetic and
// passes the width through.
constexpr std::int32_t kColumnSettingsBasePPI = 96;

// The medium's display name for error texts; media without one by their
// enumeration name.
std::string ColumnSettingsMediumText(TMediaType medium) {
  try {
    return MediaTypeToDisplayName(medium);
  } catch (const EUnknownEnumException&) {
    return EnumToString(medium);
  }
}

}  // namespace

// 112.5 gives 112 and 137.5 gives 138. The rounded value must fit 32 bits, as the cast is
// undefined beyond that.
std::int32_t RoundColumnWidth(double width) noexcept {
  // The default floating-point environment rounds to nearest, ties to even.
  return static_cast<std::int32_t>(std::nearbyint(width));
}

// --- TColumnSettings ---

TColumnSettings::TColumnSettings() : TColumnSettings(TColumnInfo(), TMediaType::cmScreen) {}

TColumnSettings::TColumnSettings(const TColumnInfo& columnInfo, TMediaType medium)
    : fVisible(columnInfo.fVisibleByDefault), fWidth(static_cast<std::int32_t>(columnInfo.fWidth)) {
  // Paper needs wider columns than the screen.
  if (medium == TMediaType::cmPrinter || medium == TMediaType::cmPDF) fWidth *= 2;
}

TColumnSettings::TColumnSettings(const IColumnSettings& settings)
    : fVisible(settings.GetVisible()),
      fWidth(settings.GetWidth()),
      fOrder(settings.GetOrder()),
      fFixed(settings.GetFixed()) {}

std::shared_ptr<IColumnSettings> TColumnSettings::Clone() const {
  // The cast selects the constructor taking the interface; a plain *this would match the class's
  // own copy constructor instead.
  return New<TColumnSettings>(static_cast<const IColumnSettings&>(*this));
}

// A width of 90 at 120 pixels per inch is 120 * 90 / 96 = 112.5, so 112. The product is formed as
// a double and cannot overflow an integer.
std::int32_t TColumnSettings::GetScaledWidth(std::int32_t pixelsPerInch) const {
  if (pixelsPerInch == kColumnSettingsBasePPI) return fWidth;
  return RoundColumnWidth(static_cast<double>(pixelsPerInch) * fWidth / kColumnSettingsBasePPI);
}

// The inverse of GetScaledWidth, with pixelsPerInch as divisor, so it must not be 0. Rounding can
// lose a pixel: 5 at 192 is stored as 2, which reads back as 4.
void TColumnSettings::SetScaledWidth(std::int32_t width, std::int32_t pixelsPerInch) {
  fWidth = pixelsPerInch == kColumnSettingsBasePPI
               ? width
               : RoundColumnWidth(static_cast<double>(width) * kColumnSettingsBasePPI / pixelsPerInch);
}

void TColumnSettings::WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) {
  const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
  writer.WriteBool("Visible", fVisible);
  writer.WriteInteger("Width", fWidth);
  writer.WriteInteger("Order", fOrder);
  writer.WriteBool("Fixed", fFixed);
}

bool TColumnSettings::ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) {
  const TSectionScope section(reader, prefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  bool flag = false;
  std::int32_t number = 0;
  // Values go through a local and are taken over only when the read succeeds, so an absent one
  // keeps its setting. Separate result variables make all four reads happen; one || chain would
  // stop at the first success.
  const bool visibleRead = reader.ReadBool("Visible", flag);
  if (visibleRead) fVisible = flag;
  const bool widthRead = reader.ReadInteger("Width", number);
  if (widthRead) fWidth = number;
  const bool orderRead = reader.ReadInteger("Order", number);
  if (orderRead) fOrder = number;
  const bool fixedRead = reader.ReadBool("Fixed", flag);
  if (fixedRead) fFixed = flag;
  return visibleRead || widthRead || orderRead || fixedRead;
}

// --- TColumnInfoCollection ---

TColumnInfoCollection::TColumnInfoCollection(const TColumnInfo& columnInfo, TMediaTypes media) {
  for (const TMediaType medium : kColumnSetMedia)
    if (ColumnSetMediaInclude(media, medium)) fDictionary[medium] = New<TColumnSettings>(columnInfo, medium);
}

TColumnInfoCollection::TColumnInfoCollection(const IColumnInfoCollection& source) { Assign(source); }

// The pairs are copied but their settings pointers are shared, so changes made while enumerating
// reach the collection.
std::shared_ptr<IEnumerator<TPair<TMediaType, IColumnSettingsPtr>>> TColumnInfoCollection::GetEnumerator() {
  std::vector<TPair<TMediaType, IColumnSettingsPtr>> pairs;
  pairs.reserve(fDictionary.size());
  for (const auto& [medium, settings] : fDictionary) pairs.emplace_back(medium, settings);
  return New<TDeletionSafeEnumerator<TPair<TMediaType, IColumnSettingsPtr>>>(std::move(pairs));
}

bool TColumnInfoCollection::TryGetValue(const TMediaType& medium, IColumnSettingsPtr& settings) const {
  // Cleared first, so a failed lookup leaves null and not the caller's earlier pointer.
  settings.reset();
  const auto found = fDictionary.find(medium);
  if (found == fDictionary.end()) return false;
  settings = found->second;
  return true;
}

std::shared_ptr<IEnumerator<TMediaType>> TColumnInfoCollection::GetKeys() const {
  std::vector<TMediaType> media;
  media.reserve(fDictionary.size());
  for (const auto& entry : fDictionary) media.push_back(entry.first);
  return New<TDeletionSafeEnumerator<TMediaType>>(std::move(media));
}

IColumnSettingsPtr TColumnInfoCollection::GetItem(const TMediaType& medium) const {
  const auto found = fDictionary.find(medium);
  if (found == fDictionary.end()) throw EInvalidArgumentValue("pMedia", ColumnSettingsMediumText(medium), "");
  return found->second;
}

// The media held become those of the source; others are dropped. The copies are built aside and
// moved in last, so an exception while copying leaves the old contents in place.
void TColumnInfoCollection::Assign(const IColumnInfoCollection& source) {
  if (&source == this) return;
  std::map<TMediaType, IColumnSettingsPtr> copies;
  for (const TMediaType medium : kColumnSetMedia) {
    IColumnSettingsPtr settings;
    if (source.TryGetValue(medium, settings)) copies[medium] = New<TColumnSettings>(*settings);
  }
  fDictionary = std::move(copies);
}

bool TColumnInfoCollection::AnyVisible() const {
  for (const auto& entry : fDictionary)
    if (entry.second->GetVisible()) return true;
  return false;
}

void TColumnInfoCollection::AddDefault(TMediaType medium) {
  fDictionary[medium] = New<TColumnSettings>(TColumnInfo(), medium);
}

void TColumnInfoCollection::WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) {
  const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
  // Items left from an earlier write would otherwise shift the positions that reading relies on.
  writer.EraseCurrentSection();
  writer.WriteObjectType("TColumnInfoCollection");
  for (const auto& entry : fDictionary) {
    // Entered before the check for serializable settings, so a medium without them still takes up
    // its position.
    const TSectionScope item(writer, "Item", TCreationOption::coAlways);
    if (const auto serializable = Supports<IQELSerializable>(entry.second)) serializable->WriteProperties(writer, {});
  }
}

bool TColumnInfoCollection::ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) {
  const TSectionScope section(reader, prefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  // Declared after section, so it is destroyed first and steps back out of the child before the
  // section is left.
  const TColumnStoreFirstChild child(reader);
  if (!child.Entered()) return false;
  bool read = false;
  for (auto entry = fDictionary.begin(); entry != fDictionary.end(); ++entry) {
    // The call stands left of ||, so it runs even when an earlier Item was already read.
    if (const auto serializable = Supports<IQELSerializable>(entry->second))
      read = serializable->ReadProperties(reader, {}) || read;
    if (!reader.MoveToNextSibling()) break;
  }
  return read;
}

}  // namespace qel
