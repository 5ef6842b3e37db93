#pragma once
// The settings of one column in one medium, and the per-medium collection of
// them that belongs to one column. Both store themselves in the options:
//
//   <Media Type="TColumnInfoCollection">
//     <Item><Visible>True</Visible><Width>100</Width><Order>0</Order><Fixed>False</Fixed></Item> ...
//
// An "Item" stands for a medium only by its position among the media the
// collection holds, in TMediaType order.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "columns/ColumnInfo.h"
#include "core/Core.h"
#include "core/xml/OptionsReaderWriter.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ColumnSetInterfaces.h"

namespace qel {

// Rounds a scaled column width to the nearest integer, halves to the even one.
[[nodiscard]] std::int32_t RoundColumnWidth(double width) noexcept;

// Enters the first child of the current section, when there is one, and
// returns to the section when the object ends.
class TColumnStoreFirstChild {
 public:
  explicit TColumnStoreFirstChild(IOptionsReaderWriter& store) : fStore(store), fEntered(store.MoveToFirstChild()) {}
  ~TColumnStoreFirstChild() {
    if (fEntered) fStore.MoveToParentSection();
  }
  TColumnStoreFirstChild(const TColumnStoreFirstChild&) = delete;
  TColumnStoreFirstChild& operator=(const TColumnStoreFirstChild&) = delete;
  [[nodiscard]] bool Entered() const noexcept { return fEntered; }

 private:
  IOptionsReaderWriter& fStore;
  bool fEntered;
};

class TColumnSettings : public TInterfacedObject,
                        public virtual ICloneable<IColumnSettings>,
                        public virtual IQELSerializable,
                        public virtual IColumnSettings {
 public:
  // From the default column information, for the screen.
  TColumnSettings();
  // Visible as the information's default visibility, its width (doubled for
  // the printer and PDF), order 0, not fixed.
  TColumnSettings(const TColumnInfo& columnInfo, TMediaType medium);
  explicit TColumnSettings(const IColumnSettings& settings);

  [[nodiscard]] std::shared_ptr<IColumnSettings> Clone() const override;

  [[nodiscard]] bool GetVisible() const override { return fVisible; }
  void SetVisible(bool value) override { fVisible = value; }
  [[nodiscard]] std::int32_t GetOrder() const override { return fOrder; }
  void SetOrder(std::int32_t value) override { fOrder = value; }
  [[nodiscard]] bool GetFixed() const override { return fFixed; }
  void SetFixed(bool value) override { fFixed = value; }
  [[nodiscard]] std::int32_t GetWidth() const override { return fWidth; }
  void SetWidth(std::int32_t value) override { fWidth = value; }
  [[nodiscard]] std::int32_t GetScaledWidth(std::int32_t pixelsPerInch) const override;
  void SetScaledWidth(std::int32_t width, std::int32_t pixelsPerInch) override;

  // "Visible", "Width", "Order", "Fixed"; reading applies each value present
  // and answers whether any was.
  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override;
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override;

 private:
  bool fVisible = false;
  std::int32_t fWidth = 0;
  std::int32_t fOrder = 0;
  bool fFixed = false;
};

class TColumnInfoCollection : public TInterfacedObject,
                              public virtual IQELSerializable,
                              public virtual IColumnInfoCollection {
 public:
  TColumnInfoCollection() = default;
  // Settings from the information for each medium of media (all ten when empty).
  TColumnInfoCollection(const TColumnInfo& columnInfo, TMediaTypes media);
  // A deep copy.
  explicit TColumnInfoCollection(const IColumnInfoCollection& source);

  // Over a copy of the pairs, in TMediaType order.
  [[nodiscard]] std::shared_ptr<IEnumerator<TPair<TMediaType, IColumnSettingsPtr>>> GetEnumerator() override;
  bool TryGetValue(const TMediaType& medium, IColumnSettingsPtr& settings) const override;
  [[nodiscard]] bool ContainsKey(const TMediaType& medium) const override { return fDictionary.contains(medium); }
  [[nodiscard]] std::shared_ptr<IEnumerator<TMediaType>> GetKeys() const override;
  [[nodiscard]] int GetCount() const override { return static_cast<int>(fDictionary.size()); }
  [[nodiscard]] IColumnSettingsPtr GetItem(const TMediaType& medium) const override;

  void Assign(const IColumnInfoCollection& source) override;
  [[nodiscard]] bool AnyVisible() const override;
  // Replaces settings the medium already has.
  void AddDefault(TMediaType medium) override;

  // Erases the section, writes "Type" and one "Item" per medium held.
  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override;
  // The children in document order fill the media held, in TMediaType order;
  // media left over keep their settings.
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override;

 private:
  // Ordered by medium, so that writing and reading walk TMediaType order.
  std::map<TMediaType, IColumnSettingsPtr> fDictionary;
};

}  // namespace qel
