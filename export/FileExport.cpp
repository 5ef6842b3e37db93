/*
 * Gives file exporters their life cycle: Initialize settles the append decision and opens the
 * writer, the steps between write through Writer(), and Dispose flushes and closes it.
 */
#include "export/FileExport.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/Exceptions.h"
#include "core/paths/Path.h"

namespace qel {

std::string TFileExport::GetImageFileName(const std::string& pName) const {
  std::string name = pName;
  for (char& c : name)
    if (c == ' ') c = '_';
  // For "/out/Report.txt" and "Disk Usage" the name asked for is "/out/Report_Disk_Usage.png".
  return TPath::GetUniqueFileName(TPath::ExtractFullPathWithoutExtension(fFilePath) + "_" + name + ".png");
}

void TFileExport::Initialize() {
  fAppendToFile = MediaSettings()->GetAppendtoFiles();
  TBaseExport::Initialize();
}

void TFileStreamExport::Initialize() {
  // Must come first: it sets the append flag that the writer's constructor is given next.
  TFileExport::Initialize();
  fStream = std::make_unique<TExportTextWriter>(GetFilePath(), GetAppendToFile());
}

void TFileStreamExport::Dispose() {
  if (fStream) {
    // Freed also when the last flush fails; the failure still reaches the caller.
    const std::unique_ptr<TExportTextWriter> stream = std::move(fStream);
    // A shared_ptr calls its deleter even for a null pointer, so the base is disposed when the
    // block ends, also after a failed Flush, and just before the stream is destroyed.
    const std::shared_ptr<void> baseDispose(nullptr, [this](void*) { TFileExport::Dispose(); });
    stream->Flush();
    return;
  }
  TFileExport::Dispose();
}

void TFileStreamExport::SeparatePresenters() {
  Writer().WriteLine();
  Writer().WriteLine();
}

TExportTextWriter& TFileStreamExport::Writer() {
  if (!fStream) throw EInvalidOperation("The export has not been started.");
  return *fStream;
}

std::string TFileStreamExport::ReportText(const std::string& pPath, bool pHtml) {
  std::ifstream file(pPath, std::ios::binary);
  if (!file) throw EInOutError("Cannot read file \"" + pPath + "\".");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
  text += "\r\n";
  if (!pHtml) return text;
  // The header has a fixed length, so its own offsets are known before it is written.
  constexpr std::size_t kHeaderLength = 79;
  char header[kHeaderLength + 1];
  std::snprintf(header, sizeof header, "Version:1\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:%.6zu\r\nEndFragment:%.6zu\r\n",
                kHeaderLength, kHeaderLength + text.size());
  // A text of 100 bytes, CR LF included, gives StartFragment 000079 and EndFragment 000179.
  return std::string(header, kHeaderLength) + text;
}

}  // namespace qel
