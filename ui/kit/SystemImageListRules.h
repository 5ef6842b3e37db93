#pragma once
// The rules of the system image lists that need no icons: the cache key of
// an extension, which paths count as folders without asking the disk, the
// pixel sizes of the standard lists and which list serves a pixel height.

#include <string>
#include <string_view>

#include "columns/SystemImageList.h"

namespace qel {

// The key of an extension in the icon cache: the extension with one leading
// ".", as given otherwise ("txt" and ".txt" are one key, "TXT" another, since
// the MIME database tells some extensions apart by case); empty stays empty.
[[nodiscard]] std::string SystemIconExtensionKey(std::string_view extension);

// The extension of the last name of a path with its leading ".", empty when
// the name has none. A name that starts with its only "." (".profile") has
// none either.
[[nodiscard]] std::string SystemIconPathExtension(std::string_view path);

// Whether a path names a folder by its form alone: it ends with a separator,
// or it is a network server or share ("//server", "//server/share", also with
// back-slashes). Every other path is a file for the look-up by extension.
[[nodiscard]] bool SystemIconPathIsFolderByForm(std::string_view path);

// The nominal pixel size of a standard list at 96 pixels per inch (16, 32,
// 48 or 256); -1 for si_FreeScaled.
[[nodiscard]] int SystemImageListDefaultPixels(TQelImageListSize size);

// The standard list to take icons of that pixel height from: the smallest
// one at least as high, the extra-large one between it and the jumbo list.
[[nodiscard]] TQelImageListSize SystemImageListSizeForPixels(int pixels);

// The height of the shared free-scaled list that serves a requested height:
// limited to 16 ... 256, and heights up to three pixels above the scaled
// small size share the small list (`scaledSmall`: 16 at the screen's DPI).
[[nodiscard]] int SystemImageListSharedHeight(int pixels, int scaledSmall);

}  // namespace qel
