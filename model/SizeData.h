#pragma once
// Size records: how much a set of files occupies (bytes, bytes allocated,
// files; the extended record also folders and the compression states met).
// They are the addends when sizes are summed per key, folder or root, and
// answer column queries like any result item: a plain number and a display
// text for the size columns of the view types and for the compression-state
// column.

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/InternalColumns.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/xml/XMLSerializable.h"
#include "options/common/SizeFormat.h"

namespace qel {

// {C3A92F15-667C-4368-9404-5AA361FC8AD9}
class IBasicSizeData : public virtual IMetaDataFormatter {
 public:
  static constexpr std::string_view kGuid = "{C3A92F15-667C-4368-9404-5AA361FC8AD9}";

  virtual void SetSize(std::int64_t value) = 0;
  [[nodiscard]] virtual std::int64_t GetSize() const = 0;
  virtual void SetAllocated(std::int64_t value) = 0;
  [[nodiscard]] virtual std::int64_t GetAllocated() const = 0;
  virtual void SetFiles(std::int64_t value) = 0;
  [[nodiscard]] virtual std::int64_t GetFiles() const = 0;
  virtual void Add(const IBasicSizeData& other) = 0;
  virtual void Sub(const IBasicSizeData& other) = 0;
  // Every counter set to value.
  virtual void Reset(std::int64_t value) = 0;
};

// {1259DD05-49EA-42FF-AF80-8866D856A830}
class ISizeData : public virtual IBasicSizeData {
 public:
  static constexpr std::string_view kGuid = "{1259DD05-49EA-42FF-AF80-8866D856A830}";

  virtual void SetFolders(std::int64_t value) = 0;
  [[nodiscard]] virtual std::int64_t GetFolders() const = 0;
  virtual void SetCompression(TCompressionStates value) = 0;
  [[nodiscard]] virtual TCompressionStates GetCompression() const = 0;
  // With folders and the union of the compression states. A record reached
  // through this interface picks these for an ISizeData argument.
  using IBasicSizeData::Add;
  using IBasicSizeData::Sub;
  virtual void Add(const ISizeData& other) = 0;
  virtual void Sub(const ISizeData& other) = 0;
};

// Arithmetic of size counters: a result beyond the range stops at its
// largest (smallest) value instead of wrapping. A sparse file may claim
// 2^63 - 1 bytes, and its folder's sum must not turn negative.
[[nodiscard]] std::int64_t SizeDataSaturatingAdd(std::int64_t a, std::int64_t b) noexcept;
[[nodiscard]] std::int64_t SizeDataSaturatingSub(std::int64_t a, std::int64_t b) noexcept;
[[nodiscard]] std::int64_t SizeDataSaturatingMul(std::int64_t a, std::int64_t b) noexcept;

// Byte size, allocated bytes and file count. One thread at a time changes a
// record; the keyed size arrays derive records that add atomically.
class TBasicSizeData : public TInterfacedObject, public virtual IBasicSizeData {
 public:
  explicit TBasicSizeData(std::int64_t initialValue = 0);
  // A copy of the record's counters.
  explicit TBasicSizeData(const IBasicSizeData& sizeData);
  // The counters from the item's plain values of vt_Size, vt_Allocated and
  // vt_Files, but for the excluded ones.
  TBasicSizeData(const IMetaDataFormatter& formattable, const TMetaDataArray& excludeTypes);

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;

  void SetSize(std::int64_t value) override { fSize = value; }
  [[nodiscard]] std::int64_t GetSize() const override { return fSize; }
  void SetAllocated(std::int64_t value) override { fAllocated = value; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return fAllocated; }
  void SetFiles(std::int64_t value) override { fFiles = value; }
  [[nodiscard]] std::int64_t GetFiles() const override { return fFiles; }
  void Add(const IBasicSizeData& other) override;
  void Sub(const IBasicSizeData& other) override;
  void Reset(std::int64_t value) override;

  // Size, allocated size and file count of the destination from the
  // source's, each left alone when its view type is excluded. A null source
  // resets the destination to 0.
  static void Assign(const IBasicSizeData* source, IBasicSizeData& destination, const TMetaDataArray& excludeTypes);
  // The same from the plain values of vt_Size, vt_Allocated and vt_Files.
  static void Assign(const IMetaDataFormatter* source, IBasicSizeData& destination,
                     const TMetaDataArray& excludeTypes);

  // Size, allocated size and file count are all 0.
  [[nodiscard]] static bool IsZero(const IBasicSizeData& sizeData);

  // "Size: 12 KB    Allocated: 16 KB    Files: 3".
  [[nodiscard]] std::string ToString() const;

  // A column's value as a number to draw or format: vt_Percent is the
  // reference column's plain value divided by referenceValue (kept between 0
  // and 1 for vt_Wasted and vt_CDSize), vt_CompressionRate the rate between 0
  // and 1, the size columns the size in the format's unit (usedUnit says
  // which); any other column its plain value, with usedUnit suDefault.
  [[nodiscard]] double GetValueAsDouble(TViewType viewType, const TSizeFormat& sizeFormat, TSizeUnit& usedUnit,
                                        TViewType referenceColumn, double referenceValue) const;

 protected:
  // 1 - allocated / size when less is allocated than the size, else 0.
  [[nodiscard]] double CompressionRate() const noexcept;

  std::int64_t fSize = 0;
  std::int64_t fAllocated = 0;
  std::int64_t fFiles = 0;
};

// The size record with folders and compression states, as the keyed size
// arrays and folder sums keep it; read from the attributes of an XML element.
class TSizeData : public TBasicSizeData, public virtual ISizeData, public virtual IXMLSerializable {
 public:
  explicit TSizeData(std::int64_t initialValue = 0);
  explicit TSizeData(const ISizeData& sizeData);
  // As TBasicSizeData's, and folders and compression states from the plain
  // values of vt_Folders and the compression-state column unless either is
  // excluded.
  TSizeData(const IMetaDataFormatter& formattable, const TMetaDataArray& excludeTypes);

  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;

  void SetFolders(std::int64_t value) override { fFolders = value; }
  [[nodiscard]] std::int64_t GetFolders() const override { return fFolders; }
  void SetCompression(TCompressionStates value) override { fCompression = value; }
  [[nodiscard]] TCompressionStates GetCompression() const override { return fCompression; }

  // An ISizeData argument adds its folders and compression states too.
  void Add(const IBasicSizeData& other) override;
  void Add(const ISizeData& other) override;
  // Through IBasicSizeData only the three basic counters are subtracted.
  using TBasicSizeData::Sub;
  // Compression states are only ever united, also here.
  void Sub(const ISizeData& other) override;
  // Folders set to value as well; no compression states.
  void Reset(std::int64_t value) override;

  // The basic copy; then, unless vt_Folders or the compression-state column
  // is excluded, folders and compression states between two ISizeData (from
  // an item's plain values when the destination is an ISizeData).
  static void Assign(const IBasicSizeData* source, IBasicSizeData& destination, const TMetaDataArray& excludeTypes);
  static void Assign(const IMetaDataFormatter* source, IBasicSizeData& destination,
                     const TMetaDataArray& excludeTypes);

  // The unit text a column's values carry: " KB" and the like for the size
  // columns (suAuto and suDefault raise), " %" for vt_Percent and
  // vt_CompressionRate, " Files" for vt_Files, else empty.
  [[nodiscard]] static std::string GetUnitString(TSizeUnit unit, TViewType showType);

  // The attributes "Size", "Allocated", "Files" and "Compression" (names in
  // any case; others are ignored). Raises EConvertError for a value that is
  // no integer.
  void ReadFromXML(pugi::xml_node pAttributes) override;
  // Size records are not written as elements: raises sys::ENotImplemented.
  void WriteToXML(TXMLFileStream& pXMLStream, std::string_view pName) override;

 private:
  std::int64_t fFolders = 0;
  TCompressionStates fCompression;
};

}  // namespace qel
