#pragma once
// Exporters that write a file: the target and the append decision, and the
// line-by-line writer of the text, CSV, path-list and HTML exporters. A
// report can also be run into a temporary file and handed back as text (the
// HTML one in the form the clipboard's HTML format wants).

#include <functional>
#include <memory>
#include <string>

#include "core/files/File.h"
#include "core/files/TemporaryFiles.h"
#include "export/BaseExport.h"
#include "export/ExportTextWriter.h"
#include "model/FileFilters.h"

namespace qel {

using TExportFilterPredicate = std::function<bool(const TExportItem&)>;

class TFileExport : public TBaseExport {
 public:
  // Appends when the medium's settings say so (read when the export starts).
  explicit TFileExport(std::string pFilename) : fFilePath(std::move(pFilename)) {}

  [[nodiscard]] const std::string& GetFilePath() const noexcept { return fFilePath; }
  [[nodiscard]] bool GetAppendToFile() const noexcept { return fAppendToFile; }
  // The target path without extension, "_", pName with blanks as "_",
  // ".png", made unique in its folder.
  [[nodiscard]] std::string GetImageFileName(const std::string& pName) const;

 protected:
  void Initialize() override;

 private:
  const std::string fFilePath;
  bool fAppendToFile = true;
};

class TFileStreamExport : public TFileExport {
 public:
  using TFileExport::TFileExport;

  void Dispose() override;
  // Items the predicate rejects are not written.
  void SetFilterPredicate(TExportFilterPredicate pPredicate) { fFilterPredicate = std::move(pPredicate); }

  // Runs an export of TExporter into a temporary file of its medium's type and
  // returns the file's text, followed by CR LF; for HTML with the clipboard
  // header whose offsets count bytes of the returned UTF-8 text.
  template <class TExporter>
  [[nodiscard]] static std::string GetReportAsString(const TExportSettings& pExportSettings,
                                                     TExportFilterPredicate pFilterProc = {}) {
    const auto probe = New<TExporter>(std::string());
    const std::string extension = TFileFilterHelper::GetExtension(MediaTypeToFileType(probe->MediaType()));
    const std::string path = TTemporaryFiles::Get(extension);
    {
      const auto exporter = New<TExporter>(path);
      exporter->SetFilterPredicate(std::move(pFilterProc));
      exporter->SetProgressInitialized(true);
      // Disposed on every way out, so that the file is flushed and closed.
      const std::shared_ptr<void> dispose(nullptr, [&exporter](void*) { exporter->Dispose(); });
      exporter->PerformExport(pExportSettings);
    }
    return ReportText(path, extension == "html");
  }
  // The file's text (without its byte-order mark) and CR LF; pHtml adds the header.
  [[nodiscard]] static std::string ReportText(const std::string& pPath, bool pHtml);

 protected:
  void Initialize() override;
  void SeparatePresenters() override;

  [[nodiscard]] TExportTextWriter& Writer();
  [[nodiscard]] bool Accepts(const TExportItem& pItem) const { return !fFilterPredicate || fFilterPredicate(pItem); }

 private:
  std::unique_ptr<TExportTextWriter> fStream;
  TExportFilterPredicate fFilterPredicate;
};

}  // namespace qel
