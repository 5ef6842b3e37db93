#pragma once
// Column information (caption, width, alignment) of the columns made at run
// time: one column per file-type group, file extension, user (owner) and
// file-age interval, and the columns of scan roots. Each kind is a property
// set of its own; the property id says which group, extension, user, age
// interval or root value a column shows. Group, extension and user columns
// carry the number of their name in the options' custom-column name mapper.
//
// Each kind has one provider, registered in the service container as
// IColumnInfoProvider under "IColumnInfoProvider" followed by the set's
// braced upper-case GUID, one shared instance per kind; the column-information
// lookup (TMetaDataHelper::GetColumnInfo) finds it by the column's set.
//
// The providers read the options object (TQELDiskSpaceGlobalOptions) on each
// call and raise EInvalidOperation while there is none; a property id that
// the name mapper does not know raises its EArgumentOutOfRangeException.

#include <cstdint>
#include <string>

#include "columns/ColumnInfo.h"
#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/xml/ValueValidator.h"
#include "model/FileAges.h"

namespace qel {

// The property id is the number of the group's name.
inline constexpr TGUID FileTypeGroupColumnFmtid = GuidLiteral("{F189D14F-88A2-4325-AD33-FBA873C2795E}");
// The property id is the number of the extension (".pdf").
inline constexpr TGUID ExtensionColumnFmtid = GuidLiteral("{80DF0A3B-763F-49EA-A557-9345F47F8BE5}");
// The property id is the number of the user's name.
inline constexpr TGUID UserColumnFmtid = GuidLiteral("{7BB09F64-C4ED-4C9E-AADA-060502B15DB0}");
// The property id is an age in days; the column shows the interval it falls into.
inline constexpr TGUID FileAgeColumnFmtid = GuidLiteral("{8605E506-42F7-43B4-9756-B847997BD48C}");
// The scan roots' columns share the set of the auxiliary columns: property ids
// 2 and 3 are the volume's free space and capacity, 53 the volume.
inline constexpr TGUID RootColumnFmtid = AuxiliaryColumnFmtid;
inline constexpr std::uint32_t RootVolumeColumnPid = 53;

// The custom-column provider: right-justified, 85 wide, captioned with the
// mapper's name of the property id. Group and user columns use it as it is.
class TBaseColumInfoProvider : public TInterfacedObject, public virtual IColumnInfoProvider {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override;

  // Whether the column's values are relative to a view type (the options'
  // view type for percentages), so that its caption names it: the growth
  // columns and vt_Percent, and every column of the group, extension,
  // file-age and user sets.
  [[nodiscard]] static bool ShouldIncludeRelativeViewType(const TShellColumnId& column);
};

// Also validates group columns: a column is valid while the options'
// file-type groups hold a group of its name (in any case). The column to
// validate is held per calling thread: the one shared provider serves column
// sets that several threads clean up at once, each setting its column and
// then asking IsValid.
class TExtensionGroupColumInfoProvider : public TBaseColumInfoProvider,
                                         public virtual IValueValidator<TShellColumnId> {
 public:
  TExtensionGroupColumInfoProvider();

  // Raises ENotImplemented.
  [[nodiscard]] std::string ErrorMessage() override;
  [[nodiscard]] bool IsValid() override;
  void SetValue(const TShellColumnId& value) override;
  // The column this thread set last; the invalid column before any.
  [[nodiscard]] TShellColumnId GetValue() const override;

 private:
  // Tells this provider's columns apart from other providers' in a thread's store.
  const std::uint64_t fValidatorKey;
};

// Captioned "*" followed by the extension as the mapper holds it.
class TExtensionColumInfoProvider : public TBaseColumInfoProvider {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override;
};

class TUserColumInfoProvider : public TBaseColumInfoProvider {};

// Property ids 2 and 3: the property system's information of the volume
// column of that id, whole; 53: "Volume", 150 wide, left-justified; any
// other: no caption, 85 wide, right-justified.
class TRootColumnInfoProvider : public TBaseColumInfoProvider {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override;
};

// Captioned with the label of the options' file-age interval that the
// property id falls into; right-justified, 85 wide.
class TFileAgesColumInfoProvider : public TInterfacedObject, public virtual IColumnInfoProvider {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override;
  // The same for the given intervals; without any interval, no caption.
  static void GetColumnInfoForFileAges(const TShellColumnId& column, const IFileAges& fileAges,
                                       TColumnInfo& columnInfo);
};

// (Again) registers the five providers for the container's next Build; done
// once while the program's units initialise.
void RegisterColumnInfoProviders();

}  // namespace qel
