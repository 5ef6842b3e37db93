#include "model/SaveDialogProperties.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"

namespace qel {

TQelSaveDialogProperties TQelSaveDialogProperties::Create(const std::string& pTitle, const TFileFilters pFileFilters,
                                                          const TFileFilter pFileFilterSelected) {
  TQelSaveDialogProperties properties;
  properties.Title = pTitle;
  properties.FileName = TProductInfo::Title() + " " + Translate(kSaveDialogExport);
  properties.ShowFileTypeExtensions = false;
  properties.FileFilters = pFileFilters;
  properties.FileFilterSelected = pFileFilterSelected;
  return properties;
}

TQelSaveDialogProperties TQelSaveDialogProperties::GraphicExport(const std::string& pFileName,
                                                                 const bool pOpenAfterSavingChecked) {
  using enum TFileFilter;
  TQelSaveDialogProperties properties = Create(TProductInfo::Title() + " " + Translate(kSaveDialogExport),
                                               TFileFilters{ffAllFiles, ffPng, ffJpeg, ffBmp, ffGif}, ffPng);
  properties.FileName = pFileName;
  properties.CheckBoxCaption1 = Translate(kSaveDialogOpenAfterSaving);
  properties.CheckState1 = pOpenAfterSavingChecked;
  properties.ShowFileTypeExtensions = true;
  return properties;
}

}  // namespace qel
