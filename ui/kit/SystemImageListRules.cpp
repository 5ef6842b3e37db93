/*
 * Works out cache keys, folder forms and pixel sizes from its arguments alone, with no state, disk
 * or screen access, so any thread may call it. The catalog turns extensions and paths into its
 * keys here, and the image lists take their pixel heights from here.
 */
#include "ui/kit/SystemImageListRules.h"

#include <algorithm>

namespace qel {
namespace {

bool SysImgIsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string SystemIconExtensionKey(std::string_view extension) {
  if (extension.empty()) return {};
  if (extension.front() == '.') return std::string(extension);
  return "." + std::string(extension);
}

std::string SystemIconPathExtension(std::string_view path) {
  const std::size_t nameStart = path.find_last_of("/\\");
  const std::string_view name = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  const std::size_t dot = name.rfind('.');
  // The search covers the last name only, so "/a.b/c" has no extension, while "x.tar.gz" gives
  // ".gz" and "a." gives ".".
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(name.substr(dot));
}

bool SystemIconPathIsFolderByForm(std::string_view path) {
  // back() on an empty view is undefined, so this test has to come first.
  if (path.empty()) return false;
  if (SysImgIsSeparator(path.back())) return true;
  // Only a path that starts with two separators names a server; a single one
  // is the root of the file system here, and "/report.pdf" is a file.
  if (path.size() < 2 || !SysImgIsSeparator(path[0]) || !SysImgIsSeparator(path[1])) return false;
  return std::count_if(path.begin(), path.end(), SysImgIsSeparator) <= 3;
}

int SystemImageListDefaultPixels(TQelImageListSize size) {
  switch (size) {
    case TQelImageListSize::si_Large: return 32;
    case TQelImageListSize::si_Small:
    case TQelImageListSize::si_SysSmall: return 16;
    case TQelImageListSize::si_ExtraLarge: return 48;
    case TQelImageListSize::si_Jumbo: return 256;
    case TQelImageListSize::si_FreeScaled: break;
  }
  // GetInstance replaces si_FreeScaled by a pixel height before asking, so -1 does not become a
  // shared list's size.
  return -1;
}

TQelImageListSize SystemImageListSizeForPixels(int pixels) {
  using enum TQelImageListSize;
  if (pixels <= SystemImageListDefaultPixels(si_SysSmall)) return si_SysSmall;
  if (pixels <= SystemImageListDefaultPixels(si_Large)) return si_Large;
  if (pixels <= SystemImageListDefaultPixels(si_ExtraLarge)) return si_ExtraLarge;
  if (pixels >= SystemImageListDefaultPixels(si_Jumbo)) return si_Jumbo;
  // Between extra-large and jumbo: the extra-large icons, enlarged.
  return si_ExtraLarge;
}

int SystemImageListSharedHeight(int pixels, int scaledSmall) {
  const int height = std::clamp(pixels, 16, 256);
  // At 144 DPI the scaled small size is 24: requests for 24 to 27 share that list, while 23 and 28
  // get lists of their own.
  if (height >= scaledSmall && height <= scaledSmall + 3) return scaledSmall;
  return height;
}

}  // namespace qel
