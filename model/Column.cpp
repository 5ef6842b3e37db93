/*
 * Builds, copies, captions and stores one column. Copies go through Assign, which duplicates the
 * media settings so that two columns do not change each other's widths or visibility. Reading
 * applies each value as it is found and judges only at the end whether enough was there, so a
 * false result can still leave the column changed.
 */
#include "model/Column.h"

#include <cstdint>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Slot.h"
#include "core/xml/Guid.h"
#include "model/ColumnSettings.h"

namespace qel {

namespace {

constinit TSlot<TColumnCaptionSuffixSource> gColumnCaptionSuffixSource;

}  // namespace

void SetColumnCaptionSuffixSource(TColumnCaptionSuffixSource source) {
  gColumnCaptionSuffixSource.Install(std::move(source));
}

TColumn::TColumn(const TShellColumnId& metaData, TMediaTypes media) : fMetaData(metaData) {
  const TColumnInfo info = TMetaDataHelper::GetColumnInfo(metaData);
  fAlignment = info.fAlignment;
  fMedia = New<TColumnInfoCollection>(info, media);
  // The media test comes first because GetItem raises for a medium without settings; empty media
  // count as all ten, so they pass.
  if (metaData == TViewTypeHelper::ToMetaData(TViewType::vt_Name) && ColumnSetMediaInclude(media, TMediaType::cmScreen))
    fMedia->GetItem(TMediaType::cmScreen)->SetFixed(true);
}

TColumn::TColumn(TMediaTypes media)
    : fMetaData(TViewTypeHelper::ToMetaData(TViewType::vt_Name)),
      fMedia(New<TColumnInfoCollection>(TColumnInfo(), media)) {}

// fMedia is still null here, so Assign takes one of its branches that create a collection.
TColumn::TColumn(const IColumn& column) { Assign(column); }

// The cast selects the IColumn constructor; the implicit copy constructor would copy the fMedia
// pointer and share the settings.
std::shared_ptr<IColumn> TColumn::Clone() const { return New<TColumn>(static_cast<const IColumn&>(*this)); }

void TColumn::Assign(const IColumn& column) {
  if (&column == this) return;
  fAlignment = column.GetAlignment();
  fMetaData = column.GetMetaData();
  fSanitizeWhenHidden = column.GetSanitizeWhenHidden();
  const auto sourceMedia = column.GetMedia();
  // A source without media gives an empty collection, not null, since GetSettings and AddDefault
  // use fMedia unchecked.
  if (!sourceMedia)
    fMedia = New<TColumnInfoCollection>();
  else if (fMedia)
    fMedia->Assign(*sourceMedia);
  else
    fMedia = New<TColumnInfoCollection>(*sourceMedia);
}

std::string TColumn::GetCaption() const {
  std::string caption = TMetaDataHelper::GetDisplayName(fMetaData);
  if (const auto source = gColumnCaptionSuffixSource.Get()) {
    const std::string suffix = source(fMetaData);
    if (!suffix.empty()) caption += " (" + suffix + ")";
  }
  return caption;
}

void TColumn::WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) {
  const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
  writer.WriteInteger("Alignment", static_cast<std::int32_t>(fAlignment));
  if (const auto media = Supports<IQELSerializable>(fMedia)) media->WriteProperties(writer, "Media");
  {
    // The inner scope ends before the flag is written, so that SanitizeWhenHidden lands in the
    // column's own section.
    const TSectionScope column(writer, "MetaData\\Column", TCreationOption::coIfNotExists);
    writer.WriteString("fmtid", GUIDToString(fMetaData.Fmtid()));
    writer.WriteInteger("pid", static_cast<std::int32_t>(fMetaData.GetPid()));
  }
  writer.WriteBool("SanitizeWhenHidden", fSanitizeWhenHidden);
}

bool TColumn::ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) {
  const TSectionScope section(reader, prefix, TCreationOption::coNever);
  if (!section.Entered()) return false;

  std::int32_t alignment = 0;
  // Checked before the cast to the enumeration: -1 or a value above taCenter counts as not read
  // and keeps the current alignment.
  const bool alignmentRead = reader.ReadInteger("Alignment", alignment) && alignment >= 0 &&
                             alignment <= static_cast<std::int32_t>(TAlignment::taCenter);
  if (alignmentRead) fAlignment = static_cast<TAlignment>(alignment);

  bool mediaRead = false;
  if (const auto media = Supports<IQELSerializable>(fMedia)) mediaRead = media->ReadProperties(reader, "Media");

  bool idRead = false;
  {
    const TSectionScope column(reader, "MetaData\\Column", TCreationOption::coNever);
    if (column.Entered()) {
      std::string fmtidText;
      const bool fmtidRead = reader.ReadString("fmtid", fmtidText);
      // Each half of the id replaces only its own part, so a lone fmtid keeps the present pid, but
      // idRead needs both.
      if (fmtidRead) fMetaData = TShellColumnId(StringToGUID(fmtidText), fMetaData.GetPid());
      std::int32_t pid = 0;
      const bool pidRead = reader.ReadInteger("pid", pid);
      if (pidRead) fMetaData.SetPid(static_cast<std::uint32_t>(pid));
      idRead = fmtidRead && pidRead;
    }
  }

  bool sanitizeWhenHidden = false;
  const bool sanitizeRead = reader.ReadBool("SanitizeWhenHidden", sanitizeWhenHidden);
  if (sanitizeRead) fSanitizeWhenHidden = sanitizeWhenHidden;
  // An id with an alignment but no flag gives true; an id alone gives false, although fMetaData
  // has already taken it.
  return sanitizeRead || (idRead && (alignmentRead || mediaRead));
}

}  // namespace qel
