/*
 * Lists the file entries of a zip archive, refuses parts that are too large or too many, and gives
 * ReadXlsxPackage the names with a callback that unpacks one part when asked. Other failures while
 * listing or parsing become errors that name the path.
 */
#include <array>
#include <memory>

#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "export/XlsxReader.h"
#include "fileops/zip/QelZipFile.h"

namespace qel {

TXlsxWorkbookData ReadXlsxFile(const std::string& pPath) {
  const auto zip = New<TQelZipFile>(pPath);
  // A shared_ptr to null still runs its deleter, so the archive is disposed on every way out of
  // here, by return or by exception.
  const std::shared_ptr<void> dispose(nullptr, [&zip](void*) { zip->Dispose(); });
  TXlsxPackage package;
  try {
    const auto names = zip->GetFileNames();
    for (int index = 0; index < static_cast<int>(names->size()); ++index) {
      if (zip->IsFolder(index)) continue;
      if (static_cast<std::uint64_t>(zip->GetUncompressedSize(index)) > kXlsxMaxPartSize)
        FailXlsxRead("The workbook part " + (*names)[static_cast<std::size_t>(index)] + " is too large.");
      package.PartNames.push_back((*names)[static_cast<std::size_t>(index)]);
      if (package.PartNames.size() > kXlsxMaxParts) FailXlsxRead("The workbook holds too many parts.");
    }
  } catch (const EStreamError&) {
    // Passes unchanged; the handler below would put a second message around it.
    throw;
  } catch (const std::exception& error) {
    FailXlsxRead("The file " + pPath + " is no workbook: " + error.what());
  }
  package.ReadPart = [&zip](const std::string& pName) {
    const auto stream = zip->GetStream(pName);
    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
      std::uint32_t read = 0;
      if (stream->Read(buffer.data(), buffer.size(), &read) < 0) FailXlsxRead("The workbook part " + pName + " cannot be read.");
      if (read == 0) break;
      text.append(buffer.data(), read);
      // Counts the bytes really unpacked, whatever size the listing gave; the text overshoots the
      // limit by one 64 KB buffer at most before this stops it.
      if (text.size() > kXlsxMaxPartSize) FailXlsxRead("The workbook part " + pName + " is too large.");
    }
    return text;
  };
  try {
    return ReadXlsxPackage(package);
  } catch (const EStreamError& error) {
    throw EStreamError(std::string(error.what()) + " (" + pPath + ")");
  } catch (const std::exception& error) {
    throw EStreamError("The file " + pPath + " cannot be read as a workbook: " + error.what());
  }
}

}  // namespace qel
