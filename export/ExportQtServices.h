#pragma once
// What the exporters need from Qt, in one slot that the user interface fills
// at start-up: the MIME type of an extension, the pixel size of a picture
// file and the PNG of a file-type icon. Without it an extension has no type,
// no picture can be measured and no icon is written.

#include <functional>
#include <optional>
#include <string>

namespace qel {

struct TExportImageSize {
  int Width = 0;
  int Height = 0;
};

struct TExportQtServices {
  // pExtension without the dot; empty when unknown.
  std::function<std::string(const std::string& pExtension)> MimeTypeOfExtension;
  // Nothing when the file is missing or not a picture.
  std::function<std::optional<TExportImageSize>(const std::string& pPath)> ImageSize;
  // Writes the small icon of an image-list index as a PNG file; false when
  // there is none. Any thread: the icon is made on the main thread.
  std::function<bool(int pIndex, const std::string& pPath)> WriteFileTypeIcon;
};

// Installed once at start-up, before any export runs; empty members keep the defaults.
void SetExportQtServices(TExportQtServices pServices);

[[nodiscard]] std::string ExportMimeTypeOfExtension(const std::string& pExtension);
[[nodiscard]] std::optional<TExportImageSize> ExportImageSize(const std::string& pPath);
[[nodiscard]] bool ExportWriteFileTypeIcon(int pIndex, const std::string& pPath);

}  // namespace qel
