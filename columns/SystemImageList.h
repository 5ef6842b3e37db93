#pragma once
// What the engine asks of the system image list: icon indexes of files,
// extensions and folders, and the file-type text of an extension. The image
// lists themselves belong to the user interface, which installs the answers
// at start-up; until then (and in tests, headless runs and benchmarks) every
// index is -1 and every file-type text empty.

#include <functional>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"

namespace qel {

// The standard icon sizes; si_FreeScaled is a list of its own pixel size.
QEL_ENUM(TQelImageListSize, si_Large, si_Small, si_ExtraLarge, si_SysSmall, si_Jumbo, si_FreeScaled);

// One answer per question; an empty member keeps that question's default.
struct TSystemImageListServices {
  // The icon chosen by the extension of the path alone, without touching the disk.
  std::function<int(std::string_view path, TQelImageListSize size)> IndexFromPathByExt;
  // The icon of an existing path.
  std::function<int(std::string_view path, TQelImageListSize size)> IndexFromPath;
  // The icon of an extension, with or without its leading ".".
  std::function<int(std::string_view extension, TQelImageListSize size, bool opened)> IndexFromExtension;
  std::function<int(bool opened)> FolderIconNumber;
  // The description of an extension ("PDF document").
  std::function<std::string(std::string_view extension)> FileType;
};

// Installs the answers; an empty set brings the defaults back. Safe on any thread.
void SetSystemImageListServices(TSystemImageListServices services);

class TQelSystemImageList {
 public:
  TQelSystemImageList() = delete;

  [[nodiscard]] static int GetIndexFromPathByExt(std::string_view path, TQelImageListSize size);
  [[nodiscard]] static int GetIndexFromPath(std::string_view path, TQelImageListSize size);
  [[nodiscard]] static int GetIndexFromExtension(std::string_view extension, TQelImageListSize size,
                                                 bool opened = false);
  [[nodiscard]] static int GetFolderIconNumber(bool opened = false);
  [[nodiscard]] static std::string GetFileType(std::string_view extension);
};

}  // namespace qel
