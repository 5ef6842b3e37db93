#include "model/ExportRecords.h"

#include <utility>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Object.h"
#include "core/Translate.h"

namespace qel {

TExportSettings TExportSettings::Create(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                        TRecursionLevel pRecursionLevel, TExportPresenters pPresenters,
                                        bool pExplicitAsync, std::string pSheetName) {
  const auto objectTypes = pRecursionLevel.HierarchicalObjectTypes;
  const bool countsFolders = !objectTypes.Empty() && !objectTypes.Contains(THierarchicalObjectType::htFile);

  TExportSettings settings;
  settings.RecursionLevel = std::move(pRecursionLevel);
  settings.RootFolder = Supports<IEnumerable<std::shared_ptr<IMetaDataFormatter>>>(pRootFolder);
  settings.Presenter = std::move(pPresenters);
  settings.SheetName = std::move(pSheetName);
  settings.WYSIWYG = false;
  settings.Progress =
      CreateProgressControl(IsMainThread() && !pExplicitAsync ? kModalExportProgressOptions : kExportProgressOptions,
                            countsFolders ? Translate("Folders") : std::string());
  return settings;
}

std::shared_ptr<IHierarchicalObject> TExportSettings::HierarchicalObject() const {
  return Supports<IHierarchicalObject>(RootFolder);
}

TExportOptions TExportOptions::Create(const std::shared_ptr<IHierarchicalObject>& pRootFolder, std::string pFilePath) {
  using enum THierarchicalObjectType;
  TExportOptions options;
  options.Settings = TExportSettings::Create(
      pRootFolder,
      TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
                              {htFolder, htFileCollection}, nullptr),
      {}, false, {});
  options.FilePath = std::move(pFilePath);
  options.ImageWidth = options.ImageHeight = options.MinImageWidth = options.MinImageHeight = kUnsetImageSize;
  options.MediaType = TMediaType::cmText;
  options.Title.clear();
  options.RequiredStates = {};
  return options;
}

TExportOptions TExportOptions::ChartExportOptions(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                  std::string pFilePath, std::int32_t pImageWidth,
                                                  std::int32_t pImageHeight) {
  auto options = Create(pRootFolder, std::move(pFilePath));
  options.ImageWidth = pImageWidth;
  options.ImageHeight = pImageHeight;
  return options;
}

TExportOptions TExportOptions::UnattendedExportOptions(const std::shared_ptr<IHierarchicalObject>& pRootFolder,
                                                       std::string pFilePath, TMediaType pMediaType) {
  auto options = Create(pRootFolder, std::move(pFilePath));
  options.MediaType = pMediaType;
  return options;
}

TExportOptions TExportOptions::ListExportOptions(std::string pFilePath, TMediaType pMediaType, std::string pTitle,
                                                 bool pSelectedElementsOnly, bool pCheckedElementsOnly) {
  auto options = Create(nullptr, std::move(pFilePath));
  options.Settings.RecursionLevel.HierarchicalObjectTypes = {};
  options.Settings.Progress = CreateProgressControl(kModalExportProgressOptions);
  options.MediaType = pMediaType;
  options.Title = std::move(pTitle);
  if (pSelectedElementsOnly) options.RequiredStates.Include(TMarkState::ms_Selected);
  if (pCheckedElementsOnly) options.RequiredStates.Include(TMarkState::ms_Checked);
  return options;
}

TSummaryFormatOptions TSummaryFormatOptions::Create(TMarkState pMarkState, TFilesFolders pContext, bool pIncludeSize,
                                                    const TSizeFormat& pSizeFormat, std::string pTitle) {
  return {pMarkState, pIncludeSize, pSizeFormat, pContext, std::move(pTitle)};
}

}  // namespace qel
