#pragma once
// The exporters that write result lists as plain text: tab-separated text,
// CSV, fixed-width text and the path list (one full path per line).

#include <string>

#include "export/FileExport.h"

namespace qel {

inline constexpr std::string_view kTextExportRule = "________________________________________________";

// Tab-separated lines; the summary block, a list title or a rule line.
class TBaseTextExport : public TFileStreamExport {
 public:
  using TFileStreamExport::TFileStreamExport;
  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmText; }

 protected:
  // Between two cells; empty: the medium's list separator.
  [[nodiscard]] virtual std::string GetSeparator() const { return "\t"; }

  void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) override;
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
  void ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags, const IViewTypeColumnsPtr& pColumns,
                  const TExportViewModel& pViewModelProvider) override;
  // A chart or panel: its text for the medium's file type, shown for the
  // export's root while it is taken; else its picture in a file beside the
  // export, named in a line "<title>: <file>".
  void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) override;
};

// Adds the line of column captions.
class TTextExport : public TBaseTextExport {
 public:
  using TBaseTextExport::TBaseTextExport;

 protected:
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
};

// The medium's list separator; text columns quoted. Sizes are written
// without thousands grouping when the separator would be ambiguous, in
// format settings of the export's own thread.
class TCSVExport : public TTextExport {
 public:
  using TTextExport::TTextExport;
  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmCSV; }
  void PerformExport(const TExportSettings& pExportSettings) override;

 protected:
  [[nodiscard]] std::string GetSeparator() const override { return {}; }
};

// Cells of the columns' widths in characters, each beginning with a
// left-to-right mark; captions wrapped onto as many lines as the longest needs.
// The members of a group stand four blanks in under their heading.
class TFormattedTextExport : public TBaseTextExport {
 public:
  using TBaseTextExport::TBaseTextExport;

  [[nodiscard]] std::string GetItemLine(const TExportItem& pItem, TMediaType pMediaType,
                                        const IViewTypeColumnsPtr& pColumns,
                                        const TExportViewModel& pViewModelProvider,
                                        const std::string& pSeparator) const override;

 protected:
  [[nodiscard]] std::string GetSeparator() const override { return MediaSettings()->GetListSeparator(); }
  void BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) override;
};

// One full path per item, nothing else. Group headings are left out, or,
// when groups are saved, written as their name with the members' paths
// three blanks in below them.
class TPathListExport : public TBaseTextExport {
 public:
  explicit TPathListExport(std::string pFilePath, bool pSaveDuplicatesWithGroups = false)
      : TBaseTextExport(std::move(pFilePath)), fSaveDuplicatesWithGroups(pSaveDuplicatesWithGroups) {}

  [[nodiscard]] std::string GetItemLine(const TExportItem& pItem, TMediaType pMediaType,
                                        const IViewTypeColumnsPtr& pColumns,
                                        const TExportViewModel& pViewModelProvider,
                                        const std::string& pSeparator) const override;

 protected:
  [[nodiscard]] std::string GetSeparator() const override { return "   "; }
  void ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>&) override {}
  void BeginList(const IViewTypeColumnsPtr&, const TExportViewModel&) override {}
  void SeparatePresenters() override {}

 private:
  const bool fSaveDuplicatesWithGroups;
};

// "IExportMaster" + "txt" and + "csv" in the service container.
void RegisterTextExporters();

}  // namespace qel
