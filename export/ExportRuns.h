#pragma once
// Export runs: choosing the exporter of a medium from the service container,
// running it on the calling thread or as a work item of the global pool that
// must not be cut off, reporting a failed file to the user, and opening the
// saved file afterwards.

#include <functional>
#include <memory>
#include <string>

#include "core/threading/ThreadingTypes.h"
#include "export/BaseExport.h"

namespace qel {

// The exporter registered as "IExportMaster" + the medium's key for the
// file (made absolute against the current folder; empty stays empty).
// EUnknownEnumException for a medium without a key (screen, touch UI) or
// without an exporter here; the container's error for a key nobody registered.
[[nodiscard]] std::shared_ptr<IExportMaster> CreateExportMaster(TMediaType pMediaType, const std::string& pFileName,
                                                                const std::string& pSheetName = {});

// The save-dialog types whose exporter the service container holds.
[[nodiscard]] TFileFilters RegisteredExportFileTypes();

// Exports, disposes the exporter and opens the saved file. A file that cannot
// be written is reported in an error dialog ("An error occurred while
// exporting to file: "); other failures pass on. True when it ended without error.
bool PerformExport(const std::string& pFileName, TMediaType pMediaType, const TExportSettings& pExportSettings);
// The same as a work item of the global pool; pOnFinished runs on the main
// thread once the export ended without error.
std::shared_ptr<IWorkItem> PerformExportAsync(const std::string& pFileName, TMediaType pMediaType,
                                              const TExportSettings& pExportSettings,
                                              std::function<void()> pOnFinished = {});
// Group headings and indented members when the option says so and the export
// holds one list.
bool PerformPathListExport(const std::string& pFileName, TMediaType pMediaType, const TExportSettings& pExportSettings);
std::shared_ptr<IWorkItem> PerformPathListExportAsync(const std::string& pFileName, TMediaType pMediaType,
                                                      const TExportSettings& pExportSettings,
                                                      std::function<void()> pOnFinished = {});

// Opens the file with its default program, unless without a user interface,
// for XML and mail, when the option is off, after a cancel or when the file is
// missing. Whether it was opened.
bool OpenSavedFile(const std::string& pFileName, TMediaType pMediaType,
                   const std::shared_ptr<IQelProgressControl>& pProgress);

}  // namespace qel
