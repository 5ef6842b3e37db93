#pragma once
// The exporters that write result lists as an HTML page. The static page is
// one table with banded rows whose pictures stay separate files beside it;
// the dynamic page, saved for "html" and "htm", is a tree whose folders fold
// open and shut in the browser, with every picture embedded, so that the page
// names no file on disk.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/FileExport.h"
#include "export/HtmlUtils.h"

namespace qel {

class THTMLExport : public TFileStreamExport {
 public:
  explicit THTMLExport(std::string pFilename, bool pUseFileFolderIcons = true);

  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmHTML; }
  void Dispose() override;
  // The picture files the page refers to; empty for a stand-alone page.
  [[nodiscard]] const std::vector<std::string>& GetAdditionalFiles() const noexcept { return fAdditionalFiles; }

 protected:
  THTMLExport(std::string pFilename, bool pUseFileFolderIcons, bool pDynamic);
  // A stand-alone page embeds its pictures, so that it can travel alone.
  THTMLExport(std::string pFilename, bool pUseFileFolderIcons, bool pDynamic, bool pStandAloneDocument);

  void Initialize() override;
  void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) override;
  void BeginChildren(const TExportItem& pItem, const TExportItemFlags& pFlags) override;
  void EndChildren(const TExportItem& pItem, const TExportItemFlags& pFlags) override;
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
  void EndList(const IViewTypeColumnsPtr& pColumns) override;
  void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags, const IViewTypeColumnsPtr& pColumns,
                  const TExportViewModel& pViewModelProvider) override;
  // A chart or panel as its picture, in a file beside the page or embedded.
  void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) override;
  void SeparatePresenters() override;

 private:
  // A folding tree level holds a hidden block of children.
  [[nodiscard]] bool FoldsChildren(const TExportItemFlags& pFlags) const {
    return fIsDynamic && GetLevel() > 0 && !pFlags.IsLeaf;
  }
  void WriteHead();
  void WriteHeaderRow(const IViewTypeColumnsPtr& pColumns);
  [[nodiscard]] std::string CellContent(const TExportItem& pItem, const IColumnPtr& pColumn, bool pFirst,
                                        const TExportViewModel& pViewModelProvider, const std::string& pStyle);
  [[nodiscard]] std::string IconPath(const TExportItem& pItem, const TExportViewModel& pViewModelProvider);
  // Moves the style block of the embedded pictures into the page's head.
  void MoveDeclarationIntoHead(const std::string& pDeclaration) const;

  const bool fIsDynamic;
  const bool fIsStandAloneDocument;
  const bool fUseFileFolderIcons;
  std::vector<std::string> fAdditionalFiles;
  std::map<int, std::string> fIconsCache;
  std::vector<std::string> fIndents;
  std::unique_ptr<TEmbeddedImageStore> fEmbeddedImageStore;
};

// One table, rows banded in grey; pictures stay beside the page.
class TStaticHTMLExport : public THTMLExport {
 public:
  explicit TStaticHTMLExport(std::string pFilename, bool pUseFileFolderIcons = true)
      : THTMLExport(std::move(pFilename), pUseFileFolderIcons, false) {}
  TStaticHTMLExport(std::string pFilename, bool pUseFileFolderIcons, bool pStandAloneDocument)
      : THTMLExport(std::move(pFilename), pUseFileFolderIcons, false, pStandAloneDocument) {}
};

// The folding tree with embedded pictures.
class TDynamicHTMLExport : public THTMLExport {
 public:
  explicit TDynamicHTMLExport(std::string pFilename, bool pUseFileFolderIcons = true)
      : THTMLExport(std::move(pFilename), pUseFileFolderIcons, true) {}
};

// "IExportMaster" + "html" and + "htm" in the service container.
void RegisterHtmlExporters();

}  // namespace qel
