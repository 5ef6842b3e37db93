#pragma once
// One column of a column set: its identity, alignment, the flag that lets the
// set drop it while it is hidden everywhere, and its settings per medium.
// Stored as
//
//   <Alignment>1</Alignment>
//   <Media Type="TColumnInfoCollection">...</Media>
//   <MetaData><Column><fmtid>{...}</fmtid><pid>2</pid></Column></MetaData>
//   <SanitizeWhenHidden>True</SanitizeWhenHidden>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/xml/OptionsReaderWriter.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ColumnSetInterfaces.h"

namespace qel {

// The name of the view type that a column's values are relative to, shown in
// brackets behind its caption; empty for columns that are not relative. The
// column-information providers and the product options install it; by
// default no caption has a suffix. An empty function brings the default back.
using TColumnCaptionSuffixSource = std::function<std::string(const TShellColumnId& column)>;
void SetColumnCaptionSuffixSource(TColumnCaptionSuffixSource source);

class TColumn : public TInterfacedObject,
                public virtual ICloneable<IColumn>,
                public virtual IQELSerializable,
                public virtual IColumn {
 public:
  // Alignment and settings from the column's information; the name column is
  // fixed on the screen when the media include it.
  TColumn(const TShellColumnId& metaData, TMediaTypes media);
  // The placeholder that a stored column of unknown identity is read into:
  // the name column's id, left-justified, default settings, nothing fixed.
  explicit TColumn(TMediaTypes media);
  // A deep copy.
  explicit TColumn(const IColumn& column);

  [[nodiscard]] std::shared_ptr<IColumn> Clone() const override;

  [[nodiscard]] TAlignment GetAlignment() const override { return fAlignment; }
  void SetAlignment(TAlignment value) override { fAlignment = value; }
  [[nodiscard]] std::shared_ptr<IColumnInfoCollection> GetMedia() const override { return fMedia; }
  void SetMedia(std::shared_ptr<IColumnInfoCollection> value) override { fMedia = std::move(value); }
  [[nodiscard]] TShellColumnId GetMetaData() const override { return fMetaData; }
  void SetMetaData(const TShellColumnId& value) override { fMetaData = value; }
  [[nodiscard]] bool GetSanitizeWhenHidden() const override { return fSanitizeWhenHidden; }
  void SetSanitizeWhenHidden(bool value) override { fSanitizeWhenHidden = value; }
  [[nodiscard]] IColumnSettingsPtr GetSettings(TMediaType medium) const override { return fMedia->GetItem(medium); }
  void AddDefault(TMediaType medium) override { fMedia->AddDefault(medium); }
  // Copies into the own collection, so that columns never share settings.
  void Assign(const IColumn& column) override;
  // The display name, with the relative view type in brackets where one applies.
  [[nodiscard]] std::string GetCaption() const override;

  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override;
  // True when "SanitizeWhenHidden" was stored, or when the id ("fmtid" and
  // "pid") was and "Alignment" or "Media" gave a value. Each value present
  // is applied; a stored fmtid that is no GUID raises EConvertError.
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override;

 private:
  TShellColumnId fMetaData;
  TAlignment fAlignment = TAlignment::taLeftJustify;
  bool fSanitizeWhenHidden = false;
  std::shared_ptr<IColumnInfoCollection> fMedia;
};

}  // namespace qel
