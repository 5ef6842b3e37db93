/*
 * Keeps a set of columns with their visibility, order and width for each medium, and stores and
 * reads it. The map fColumns finds a column by id, while fColumnIndexAll holds the ids in their
 * overall order; each id in that list must also be in the map, as GetColumn throws otherwise.
 * fColumnOrderVisible is a list derived for one medium by BuildVisibleOrder, so whatever changes
 * members, visibility or order has to be followed by InvalidateOrder. Sanitize removes columns
 * that are of no more use and then makes the order numbers consecutive again.
 */
#include "model/ViewTypeColumns.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/Slot.h"
#include "core/logging/CommonMessageManager.h"
#include "core/streams/Version.h"
#include "core/xml/Guid.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "core/xml/ValueValidator.h"
#include "model/Column.h"
#include "model/ColumnSettings.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

constinit TSlot<TColumnSetOptionsSource> gColumnSetOptionsSource;

// The free-space column of the roots' column set, stored by older programs;
// read as the shell's free-space column.
constexpr TShellColumnId kRootsFreeSpaceColumn{GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 2};

// Ids read from storage pass through here before they are looked up, so an old free-space column
// finds its present counterpart.
TShellColumnId StoredColumnSetId(const TShellColumnId& stored) {
  return stored == kRootsFreeSpaceColumn ? TShellColumns::FreeSize() : stored;
}

// A stored column of the program's own kind whose number names no view type
// (a damaged file, or one of a newer program): nothing could show it.
bool StoredColumnIsUnknown(const TShellColumnId& stored) {
  // Only the program's own property set is judged by number, valid from 0 to kViewTypeCount - 1.
  // Columns of other property sets pass.
  if (!TMetaDataHelper::IsViewType(stored) || stored.GetPid() < kViewTypeCount) return false;
  TCommonMessageManager::WriteWarning(fmt::format(
      "A stored column with the unknown id {} {} was dropped from the column set.", GUIDToString(stored.Fmtid()),
      stored.GetPid()));
  return true;
}

// The width a new column gets in a medium from its default width.
std::int32_t ColumnSetDefaultWidth(std::uint32_t width, TMediaType medium) {
  switch (medium) {
    // A default width of 100 becomes 160 before rounding.
    case TMediaType::cmTouchUI: return RoundColumnWidth(width * 1.6);
    // Characters rather than pixels.
    case TMediaType::cmText:
    // Integer division drops the rest: 100 pixels become 12 characters.
    case TMediaType::cmCSV: return static_cast<std::int32_t>(width / 8);
    default: return static_cast<std::int32_t>(width);
  }
}

// True when the validator of the column's property set refuses it. A failing
// lookup of the provider counts as no provider.
bool ColumnSetValidatorRefuses(const TShellColumnId& column) {
  std::shared_ptr<IColumnInfoProvider> provider;
  try {
    // Providers are registered under the text of the property set's id. A set without a provider
    // refuses nothing, so its columns are kept.
    if (!TQelGlobalContainer::TryResolve(provider, GUIDToString(column.Fmtid()))) return false;
  } catch (const std::exception&) {
    return false;
  }
  const auto validator = Supports<IValueValidator<TShellColumnId>>(provider);
  if (!validator) return false;
  // The validator judges the value it was given last, so SetValue has to come before IsValid.
  validator->SetValue(column);
  return !validator->IsValid();
}

std::shared_ptr<IColumn> ColumnSetClone(const IColumn& column) {
  // A column that can clone itself does so, which keeps its own type; any other is copied into a
  // plain TColumn.
  if (const auto* cloneable = dynamic_cast<const ICloneable<IColumn>*>(&column)) return cloneable->Clone();
  return New<TColumn>(column);
}

std::size_t ColumnSetMediumIndex(TMediaType medium) {
  const auto index = static_cast<std::size_t>(medium);
  // The medium's number is used as an array index, so one outside kColumnSetMedia must be stopped
  // here.
  if (index >= kColumnSetMedia.size()) throw EUnknownEnumException::CreateFor(medium);
  return index;
}

}  // namespace

void SetColumnSetOptionsSource(TColumnSetOptionsSource source) { gColumnSetOptionsSource.Install(std::move(source)); }

TColumnSetOptions GetColumnSetOptions() {
  const TColumnSetOptionsSource source = gColumnSetOptionsSource.Get();
  // An empty source must not be called; the default options stand in for it.
  return source ? source() : TColumnSetOptions{};
}

double ScreenWidthFactor(TMediaType medium, bool plainTextMail) noexcept {
  // Text media count characters; 0.155 characters per screen pixel.
  constexpr double kCharactersPerPixel = 0.155;
  // For example, a screen width of 200 pixels becomes 31 characters. Mail counts characters only
  // when it is sent as plain text.
  switch (medium) {
    case TMediaType::cmText:
    case TMediaType::cmCSV: return kCharactersPerPixel;
    case TMediaType::cmMail: return plainTextMail ? kCharactersPerPixel : 1.0;
    default: return 1.0;
  }
}

TViewTypeColumns::TViewTypeColumns(TMediaTypes media) : fMediaTypes(media) { fColumns.reserve(kViewTypeCount); }

// The media types are taken here because Assign copies the columns only. The test for null just
// protects this access; Assign then throws for a null source.
TViewTypeColumns::TViewTypeColumns(const IViewTypeColumnsPtr& columns)
    : TViewTypeColumns(columns ? columns->GetMediaTypes() : TMediaTypes()) {
  Assign(columns);
}

void TViewTypeColumns::AfterConstruction() {
  TInterfacedObject::AfterConstruction();
  Initialize(false);
  // Gives every medium the default sort options, so those of a set passed to the constructor are
  // not taken over.
  InitSortOptions();
}

void TViewTypeColumns::InitSortOptions() { fSortOptions.fill(TSortOptions::Default()); }

TColumnInfo TViewTypeColumns::GetColumnInfo(const IColumn& column) const {
  return TMetaDataHelper::GetColumnInfo(column.GetMetaData());
}

// --- Columns ---

std::shared_ptr<IEnumerator<IColumnPtr>> TViewTypeColumns::GetEnumerator() {
  return New<TViewTypeColumnsEnumerator>(shared_from_this(), fColumnIndexAll);
}

// Sets column to null when the id is missing, so a caller never goes on with an older pointer.
bool TViewTypeColumns::TryGetValue(const TShellColumnId& columnId, IColumnPtr& column) const {
  const auto found = fColumns.find(columnId);
  column = found == fColumns.end() ? nullptr : found->second;
  return column != nullptr;
}

// For ids that must be present; where a missing column is normal, TryGetValue is the one to use.
IColumnPtr TViewTypeColumns::GetColumn(const TShellColumnId& columnId) const {
  IColumnPtr column;
  if (!TryGetValue(columnId, column))
    throw EInvalidArgumentValue("pViewType", TMetaDataHelper::GetDisplayName(columnId), "");
  return column;
}

// Creates a column with default settings for each medium of the set. The position serves both as
// Order in those media and as the place in the overall list. It does not invalidate the visible
// order, which is left to the caller.
void TViewTypeColumns::AddColumnInternal(const TShellColumnId& columnId, TMediaTypes hiddenMedia,
                                         bool sanitizeWhenHidden, std::size_t position) {
  const auto column = New<TColumn>(columnId, fMediaTypes);
  column->SetSanitizeWhenHidden(sanitizeWhenHidden);
  const TColumnInfo info = GetColumnInfo(*column);
  for (const TMediaType medium : kColumnSetMedia) {
    if (!ColumnSetMediaInclude(fMediaTypes, medium)) continue;
    const auto settings = column->GetSettings(medium);
    settings->SetVisible(!hiddenMedia.Contains(medium));
    settings->SetOrder(static_cast<std::int32_t>(position));
    settings->SetWidth(ColumnSetDefaultWidth(info.fWidth, medium));
  }
  fColumns[columnId] = column;
  // A position inside the list overwrites the id that stands there; nothing is shifted. Any other
  // position appends.
  if (position < fColumnIndexAll.size())
    fColumnIndexAll[position] = columnId;
  else
    fColumnIndexAll.push_back(columnId);
}

void TViewTypeColumns::Add(const TShellColumnId& columnId, TMediaTypes hiddenMedia) {
  // Adding a present column again changes nothing, so its settings survive.
  if (fColumns.contains(columnId)) return;
  // The column goes to the end, and the true lets Sanitize remove it once it is hidden in all
  // media.
  AddColumnInternal(columnId, hiddenMedia, true, fColumnIndexAll.size());
  InvalidateOrder();
}

// Appends without looking for a duplicate: callers must have made sure that the id is not in the
// set, or the list would name it twice.
void TViewTypeColumns::AddClone(const IColumn& column) {
  auto clone = ColumnSetClone(column);
  // Read before the move below, which leaves clone empty.
  const TShellColumnId id = clone->GetMetaData();
  fColumns[id] = std::move(clone);
  fColumnIndexAll.push_back(id);
}

void TViewTypeColumns::Assign(const IViewTypeColumnsPtr& columns) {
  if (!columns) throw EArgumentNilException("pColumns");
  // Assigning the set to itself has to stop here, since clearing it would empty the source as
  // well.
  if (columns.get() == static_cast<IViewTypeColumns*>(this)) return;
  fColumns.clear();
  fColumnIndexAll.clear();
  fColumnIndexAll.reserve(static_cast<std::size_t>(columns->GetCount()));
  for (const IColumnPtr& column : *columns)
    if (column) AddClone(*column);
  InvalidateOrder();
}

// Merges another set into this one: its columns overwrite those with the same id, new ones are
// appended, and columns that only this set has remain.
void TViewTypeColumns::AddColumns(const IViewTypeColumnsPtr& columns) {
  if (!columns) throw EArgumentNilException("pColumns");
  if (columns.get() == static_cast<IViewTypeColumns*>(this)) return;
  for (const IColumnPtr& column : *columns) {
    if (!column) continue;
    IColumnPtr existing;
    // Assigns into the existing object rather than replacing it, so pointers to that column held
    // elsewhere see the new values.
    if (TryGetValue(column->GetMetaData(), existing))
      existing->Assign(*column);
    else
      AddClone(*column);
  }
  // Sort options are taken over only for media this set has; the others keep theirs.
  for (const TMediaType medium : kColumnSetMedia)
    if (fMediaTypes.Contains(medium)) SetSortOptions(medium, columns->GetSortOptions(medium));
  InvalidateOrder();
}

void TViewTypeColumns::RemoveColumns(const TMetaDataArray& columnIds) {
  if (columnIds.empty() || fColumns.empty()) return;
  for (const TShellColumnId& id : columnIds) {
    const auto removed = fColumns.find(id);
    if (removed == fColumns.end()) continue;
    for (const TMediaType medium : kColumnSetMedia) {
      if (!ColumnSetMediaInclude(fMediaTypes, medium)) continue;
      // Closes the gap in each medium: with Orders 0, 1, 2, 3 and the column at 1 removed, 2
      // becomes 1 and 3 becomes 2. Columns are removed one after the other, so the next gap is
      // read from numbers already moved up.
      const std::int32_t gap = removed->second->GetSettings(medium)->GetOrder();
      for (const auto& [otherId, other] : fColumns) {
        if (other == removed->second) continue;
        const auto settings = other->GetSettings(medium);
        if (settings->GetOrder() > gap) settings->SetOrder(settings->GetOrder() - 1);
      }
    }
    // Erased only now, because the loops above still compare with the removed column.
    fColumns.erase(removed);
  }
  // Until this line the list still names erased ids, so GetColumn must not be called for its
  // entries within the loop.
  fColumnIndexAll = TMetaDataArrayHelper::Without(fColumnIndexAll, columnIds);
  InvalidateOrder();
}

// --- Visible order ---

void TViewTypeColumns::BuildVisibleOrder(TMediaType medium) {
  // The list is reused only for the same medium. An empty list does not count as built, so a
  // medium without visible columns is worked out anew each time.
  if (!fColumnOrderVisible.empty() && fCurrentColumnOrderMediaType == medium) return;
  // A stable sort over the all-columns order: of equal Orders the column
  // that stands first there comes first.
  std::vector<std::pair<std::int32_t, TShellColumnId>> visible;
  for (const TShellColumnId& id : fColumnIndexAll) {
    const auto settings = GetColumn(id)->GetSettings(medium);
    if (settings->GetVisible()) visible.emplace_back(settings->GetOrder(), id);
  }
  std::stable_sort(visible.begin(), visible.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  fCurrentColumnOrderMediaType = medium;
  fColumnOrderVisible.clear();
  fColumnOrderVisible.reserve(visible.size());
  for (const auto& entry : visible) fColumnOrderVisible.push_back(entry.second);
}

int TViewTypeColumns::GetVisibleColumnCount(TMediaType medium) {
  BuildVisibleOrder(medium);
  return static_cast<int>(fColumnOrderVisible.size());
}

IColumnSettingsPtr TViewTypeColumns::GetVisibleColumn(TMediaType medium, int position) {
  // Brings the list up to date for this medium before the position is checked against its size.
  BuildVisibleOrder(medium);
  if (position < 0 || static_cast<std::size_t>(position) >= fColumnOrderVisible.size())
    throw EArgumentOutOfRangeException("TViewTypeColumns.GetVisibleColumn(): position " + std::to_string(position) +
                                       " is outside the " + std::to_string(fColumnOrderVisible.size()) +
                                       " visible columns");
  return GetColumn(fColumnOrderVisible[static_cast<std::size_t>(position)])->GetSettings(medium);
}

std::shared_ptr<IEnumerator<IColumnPtr>> TViewTypeColumns::GetVisibleEnumerator(TMediaType medium) {
  BuildVisibleOrder(medium);
  return New<TViewTypeColumnsEnumerator>(shared_from_this(), fColumnOrderVisible);
}

// Makes sure that each requested medium shows at least one of the two size-change columns. If one
// is visible the user's choice stands; if both are hidden, both are shown. Both columns must be in
// the set, or GetColumn throws.
void TViewTypeColumns::EnsureMandatoryColumns(TMediaTypes media) {
  const auto sizeChange = GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_SizeChange));
  const auto sizeChangePercent = GetColumn(TViewTypeHelper::ToMetaData(TViewType::vt_SizeChangePercent));
  for (const TMediaType medium : kColumnSetMedia) {
    if (!ColumnSetMediaInclude(media, medium) || !ColumnSetMediaInclude(fMediaTypes, medium)) continue;
    const auto first = sizeChange->GetSettings(medium);
    const auto second = sizeChangePercent->GetSettings(medium);
    if (!first->GetVisible() && !second->GetVisible()) {
      first->SetVisible(true);
      second->SetVisible(true);
    }
  }
  InvalidateOrder();
}

// --- Sort options ---

TSortOptions TViewTypeColumns::GetSortOptions(TMediaType medium) const {
  // Throws for a medium outside kColumnSetMedia, as does SetSortOptions.
  return fSortOptions[ColumnSetMediumIndex(medium)];
}

void TViewTypeColumns::SetSortOptions(TMediaType medium, const TSortOptions& options) {
  fSortOptions[ColumnSetMediumIndex(medium)] = options;
}

// --- Mapper ---

std::shared_ptr<IUIListViewTypeColumnsMapper> TViewTypeColumns::AsColumnsMapper() { return shared_from_this(); }

TShellColumnId TViewTypeColumns::GetColumnIdByIndex(int position) const {
  // A negative position, such as the -1 that GetIndexOfColumnId gives for a missing column, leads
  // to the name column; one past the end throws.
  if (position < 0) return TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  if (static_cast<std::size_t>(position) >= fColumnIndexAll.size())
    throw EArgumentOutOfRangeException("TViewTypeColumns.GetColumnIdByIndex(): position " + std::to_string(position) +
                                       " is outside the " + std::to_string(fColumnIndexAll.size()) + " columns");
  return fColumnIndexAll[static_cast<std::size_t>(position)];
}

int TViewTypeColumns::GetIndexOfColumnId(const TShellColumnId& columnId, bool visibleOnly) {
  // Has to run before the list is chosen, so that the visible one belongs to the current medium.
  BuildVisibleOrder(GetCurrentMediaType());
  const TMetaDataArray& order = visibleOnly ? fColumnOrderVisible : fColumnIndexAll;
  const auto found = std::find(order.begin(), order.end(), columnId);
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

void TViewTypeColumns::SetCurrentMediaType(TMediaType medium) {
  fCurrentMediaType = medium;
  // Invalidated first, as BuildVisibleOrder would otherwise keep a list already built for this
  // medium.
  InvalidateOrder();
  BuildVisibleOrder(medium);
}

TMediaType TViewTypeColumns::GetCurrentMediaType() const {
  // Until a medium is set, the options are asked at each call, so a changed default takes effect
  // at once.
  return fCurrentMediaType ? *fCurrentMediaType : GetColumnSetOptions().DefaultScreenMediaType;
}

void TViewTypeColumns::AddMediaType(TMediaType medium) {
  if (ColumnSetMediaInclude(fMediaTypes, medium)) return;
  fMediaTypes.Include(medium);
  // Only columns without settings for the medium get defaults; a column that already brought its
  // own keeps them.
  for (const auto& [id, column] : fColumns)
    if (!column->GetMedia()->ContainsKey(medium)) column->AddDefault(medium);
  InvalidateOrder();
}

void TViewTypeColumns::CopyScreenSettingsTo(TMediaType medium) {
  // Every column needs settings for the target medium before the loop writes to them. Settings
  // that were there already are overwritten.
  AddMediaType(medium);
  const double factor = ScreenWidthFactor(medium, GetColumnSetOptions().PlainTextMail);
  for (const TShellColumnId& id : fColumnIndexAll) {
    const auto column = GetColumn(id);
    const auto screen = column->GetSettings(TMediaType::cmScreen);
    const auto target = column->GetSettings(medium);
    target->SetVisible(screen->GetVisible());
    target->SetOrder(screen->GetOrder());
    // Rounds up, so a narrow column does not shrink to zero: 101 pixels in a text medium give
    // 15.655 and so 16 characters.
    target->SetWidth(static_cast<std::int32_t>(std::ceil(screen->GetWidth() * factor)));
  }
  InvalidateOrder();
}

// --- Clean-up ---

void TViewTypeColumns::Sanitize() {
  // Ids are collected first, because RemoveColumns rewrites the list this loop walks.
  TMetaDataArray toRemove;
  for (const TShellColumnId& id : fColumnIndexAll) {
    const auto column = GetColumn(id);
    // Being hidden in one medium is not enough; the column must be visible in none and be marked
    // for removal when hidden.
    if (column->GetSanitizeWhenHidden() && !column->GetMedia()->AnyVisible())
      toRemove.push_back(id);
    else if (ColumnSetValidatorRefuses(id))
      toRemove.push_back(id);
  }
  if (!toRemove.empty()) RemoveColumns(toRemove);
  // Runs even when nothing was removed, since duplicate or out-of-range Orders can also come from
  // stored data.
  NormalizeOrders();
}

// Gives the columns distinct, consecutive Orders in each medium. For example, A, B and C with
// Orders 0, 0 and 1: A takes slot 0, B is inserted behind it in slot 1, C finds slot 1 taken and
// goes to slot 2, so they end with 0, 1 and 2.
void TViewTypeColumns::NormalizeOrders() {
  for (const TMediaType medium : kColumnSetMedia) {
    if (!ColumnSetMediaInclude(fMediaTypes, medium)) continue;
    // Slot n holds the column of Order n; a column whose slot is taken goes
    // right behind it, one outside the list at the end.
    TMetaDataArray slots(fColumnIndexAll.size(), TShellColumns::Invalid());
    bool changed = false;
    for (const TShellColumnId& id : fColumnIndexAll) {
      const std::int32_t order = GetColumn(id)->GetSettings(medium)->GetOrder();
      // Insertions make the slot list grow, so the limit is taken anew for each column.
      const bool inside = order >= 0 && static_cast<std::size_t>(order) < slots.size();
      if (inside && !slots[static_cast<std::size_t>(order)].IsValid()) {
        slots[static_cast<std::size_t>(order)] = id;
      } else {
        if (inside)
          slots.insert(slots.begin() + order + 1, id);
        else
          slots.push_back(id);
        changed = true;
      }
    }
    // As many columns as slots, each in a slot of its own, means that the Orders already run from
    // 0 without gaps, so nothing is written.
    if (!changed) continue;
    std::int32_t next = 0;
    for (const TShellColumnId& id : TMetaDataArrayHelper::Unique(slots))
      GetColumn(id)->GetSettings(medium)->SetOrder(next++);
    InvalidateOrder();
  }
}

// --- Persistence ---

void TViewTypeColumns::WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) {
  const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
  // Clears what was stored before; otherwise columns since removed from the set would remain in
  // the store.
  writer.EraseCurrentSection();
  writer.WriteObjectType(ClassName());
  // Written in the overall order, because ReadColumns matches the first stored items with the
  // known columns by position.
  for (const TShellColumnId& id : fColumnIndexAll) {
    const TSectionScope item(writer, "Item", TCreationOption::coAlways);
    if (const auto serializable = Supports<IQELSerializable>(GetColumn(id))) serializable->WriteProperties(writer, {});
  }
  const TSectionScope sortOptions(writer, "SortOptions", TCreationOption::coAlways);
  // Covers all media, including those the set does not have.
  for (const TMediaType medium : kColumnSetMedia) {
    const TSectionScope mediumSection(writer, EnumToString(medium), TCreationOption::coAlways);
    GetSortOptions(medium).WriteProperties(writer);
  }
}

// Places the columns that the store did not mention behind the stored ones, with the same Order in
// every medium. If the last stored position was 2, they get 3, 4 and so on.
void TViewTypeColumns::RenumberUnlisted(const TMetaDataArray& listed, std::int32_t lastPosition) {
  std::int32_t next = lastPosition + 1;
  for (const TShellColumnId& id : TMetaDataArrayHelper::Without(fColumnIndexAll, listed)) {
    const auto column = GetColumn(id);
    for (const TMediaType medium : kColumnSetMedia)
      if (ColumnSetMediaInclude(fMediaTypes, medium)) column->GetSettings(medium)->SetOrder(next);
    ++next;
  }
}

bool TViewTypeColumns::ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) {
  // Column sets of programs more than one major version back are not carried over.
  const double storedVersion = std::trunc(reader.GetLastReadAppVersion());
  if (storedVersion > 0 && TVersion::GetFileVersion({}, false).Major() - storedVersion > 1) return false;

  const TSectionScope section(reader, prefix, TCreationOption::coNever);
  // Without a stored section the set stays untouched, and false tells the caller so.
  if (!section.Entered()) return false;
  try {
    return ReadColumns(reader);
  } catch (const EConvertError& error) {
    // Half a set was taken in; saving it would lose the rest of what the
    // user stored, so the file is kept aside before the next save.
    if (auto* const xml = dynamic_cast<TXMLOptionsReaderWriter*>(&reader))
      xml->MarkContentUnreadable(fmt::format("A column set could not be read: {}", error.Message()));
    // Thrown on so that the caller learns of the failure; readers other than the XML one have no
    // mark to set.
    throw;
  }
}

// Takes the stored columns in two passes, first those at positions the set already has, then the
// rest, and reads the sort options last. The result tells whether a column was read; sort options
// alone do not make it true.
bool TViewTypeColumns::ReadColumns(IOptionsReaderWriter& reader) {
  bool read = false;
  {
    // The enclosing block ends this object's life before the sort options are looked up from the
    // reader's position.
    const TColumnStoreFirstChild child(reader);
    // Only "Item" children are columns; the first other one ends them.
    bool hasItem = child.Entered() && reader.ReadCurrentName() == "Item";
    auto nextItem = [&reader] { return reader.MoveToNextSibling() && reader.ReadCurrentName() == "Item"; };

    // Stored columns at the known positions apply to the known columns.
    TMetaDataArray listed;
    std::size_t position = 0;
    for (; hasItem && position < fColumnIndexAll.size(); ++position) {
      // Starts with the id known at this position, which stands unless the stored item brings
      // another.
      const auto stored = New<TColumn>(fColumnIndexAll[position], fMediaTypes);
      bool itemRead = stored->ReadProperties(reader, {});
      const TShellColumnId id = StoredColumnSetId(stored->GetMetaData());
      if (!StoredColumnIsUnknown(id)) {
        IColumnPtr existing;
        if (TryGetValue(id, existing)) {
          // Stored values over the existing ones; the existing object stays.
          stored->Assign(*existing);
          // The first read served to find the id. This second one runs over the existing values,
          // so a setting that the item leaves out keeps its present value.
          itemRead = stored->ReadProperties(reader, {});
          // The second read can bring back the old free-space id, so the translated one is set
          // again.
          stored->SetMetaData(id);
          existing->Assign(*stored);
        }
        read = read || itemRead;
        // Remembers the columns the store mentioned, so that RenumberUnlisted leaves their Orders
        // alone.
        listed.push_back(id);
      }
      if (!nextItem()) {
        hasItem = false;
        // Reached only when the items end within the known positions; position is then that of the
        // last stored item.
        RenumberUnlisted(listed, static_cast<std::int32_t>(position));
      }
    }

    // Further stored columns are added.
    for (; hasItem; hasItem = nextItem()) {
      // Beyond the known positions there is no id to assume, so the column starts without one.
      const auto stored = New<TColumn>(fMediaTypes);
      const bool itemRead = stored->ReadProperties(reader, {});
      const TShellColumnId id = StoredColumnSetId(stored->GetMetaData());
      if (StoredColumnIsUnknown(id)) continue;
      read = itemRead || read;
      stored->SetMetaData(id);
      IColumnPtr existing;
      // An id that is already in the set updates its column, so the overall list never names it
      // twice. A new id goes into both the map and the list.
      if (TryGetValue(id, existing)) {
        existing->Assign(*stored);
      } else {
        fColumns[id] = stored;
        fColumnIndexAll.push_back(id);
      }
    }
  }
  InvalidateOrder();

  for (const TMediaType medium : kColumnSetMedia) {
    // A medium without a stored section keeps its present sort options.
    const TSectionScope mediumSection(reader, "SortOptions\\" + EnumToString(medium), TCreationOption::coNever);
    if (!mediumSection.Entered()) continue;
    // Reads into a copy, which is stored back only when the read succeeds.
    TSortOptions options = GetSortOptions(medium);
    if (options.ReadProperties(reader)) SetSortOptions(medium, options);
  }
  return read;
}

// --- Enumerator ---

IColumnPtr TViewTypeColumnsEnumerator::GetCurrent() const {
  // Gives null while the index stands before the first or behind the last id.
  if (fCurrentIndex < 0 || static_cast<std::size_t>(fCurrentIndex) >= fColumnsOrder.size()) return nullptr;
  IColumnPtr column;
  // The id is looked up at each call, so a column removed from the set during the walk gives null
  // instead of an outdated object.
  fColumns->TryGetValue(fColumnsOrder[static_cast<std::size_t>(fCurrentIndex)], column);
  return column;
}

bool TViewTypeColumnsEnumerator::MoveNext() {
  // Moves before it tests, so it must be called once before the first GetCurrent.
  ++fCurrentIndex;
  return static_cast<std::size_t>(fCurrentIndex) < fColumnsOrder.size();
}

}  // namespace qel
