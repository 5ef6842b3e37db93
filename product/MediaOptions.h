#pragma once
// The export settings of the output media as the options keep them: one
// settings object per medium with its append-to-file flag, list separator,
// included object types and page margins. The exporters add the rest of
// each medium's settings (headers, size units, links, columns, stored form).

#include <array>
#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "core/EnumTexts.h"
#include "model/ResultModelTypes.h"
#include "options/global/OptionGeometry.h"

namespace qel {

QEL_ENUM_TYPED(TListSeparatorType, std::uint8_t, lsDefault, lsSemicolon, lsComma, lsTab, lsSpace, lsPipe);

class TMediaSettings : public TInterfacedObject {
 public:
  // Appends to files, the medium's own separator, folders and file
  // collections without files, margins of 100 on every side.
  explicit TMediaSettings(TMediaType pMediaType);

  [[nodiscard]] TMediaType GetMediaType() const noexcept { return fMediaType; }
  [[nodiscard]] bool GetAppendtoFiles() const noexcept { return fAppendtoFiles; }
  void SetAppendtoFiles(bool pValue) noexcept { fAppendtoFiles = pValue; }
  [[nodiscard]] TListSeparatorType GetListSeparatorEnum() const noexcept { return fListSeparator; }
  void SetListSeparatorEnum(TListSeparatorType pValue) noexcept { fListSeparator = pValue; }
  [[nodiscard]] THierarchicalObjectTypes GetIncludedObjectTypes() const noexcept { return fIncludedObjectTypes; }
  void SetIncludedObjectTypes(THierarchicalObjectTypes pValue) noexcept { fIncludedObjectTypes = pValue; }
  // Left, top, right and bottom.
  [[nodiscard]] const TRect& GetPrintMargins() const noexcept { return fPrintMargins; }
  void SetPrintMargins(const TRect& pValue) noexcept { fPrintMargins = pValue; }

  // Everything but the medium.
  void Assign(const TMediaSettings& pSource) noexcept;

 private:
  TMediaType fMediaType;
  bool fAppendtoFiles = true;
  TListSeparatorType fListSeparator = TListSeparatorType::lsDefault;
  THierarchicalObjectTypes fIncludedObjectTypes{THierarchicalObjectType::htFolder,
                                                THierarchicalObjectType::htFileCollection};
  TRect fPrintMargins{100, 100, 100, 100};
};

// Exactly one settings object per medium, cmScreen to cmPDF, for its whole life.
class IMediaOptions : public virtual IInterface {
 public:
  // The settings of the medium; EUnknownEnumException outside cmScreen..cmPDF.
  [[nodiscard]] virtual std::shared_ptr<TMediaSettings> GetItem(TMediaType pMediaType) const = 0;
  // Every medium's settings take those of the source's same medium.
  virtual void Assign(const IMediaOptions& pSource) = 0;
};

class TMediaOptions : public TInterfacedObject, public virtual IMediaOptions {
 public:
  TMediaOptions();

  [[nodiscard]] std::shared_ptr<TMediaSettings> GetItem(TMediaType pMediaType) const override;
  void Assign(const IMediaOptions& pSource) override;

 private:
  static constexpr std::size_t kMediaCount = static_cast<std::size_t>(TMediaType::cmPDF) + 1;
  std::array<std::shared_ptr<TMediaSettings>, kMediaCount> fSettings;
};

}  // namespace qel
