#pragma once
// The system image lists: the icons of files, extensions and folders that the
// file managers of the desktop show, from the MIME database and the icon
// theme, as lists per size whose indexes come from the look-ups of
// columns/SystemImageList.h. An index means the same icon in every list; a
// list only adds its pixel size.
//
// The look-ups run on any thread and never make an icon (see
// SystemImageListCatalog.h); icons are made on the GUI thread when they are
// first drawn, and a worker that wants a picture waits for the GUI thread
// (the GUI thread never waits for a worker here).
//
// The Windows shell lists' overlay images (link arrow, share hand) have no
// counterpart here: no index stands for an overlay, and nothing is drawn on
// top of an icon.

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include "columns/SystemImageList.h"
#include "options/common/Colors.h"
#include "ui/kit/SystemImageListCatalog.h"

namespace qel {

class TQtSystemImageList {
 public:
  // A list of a standard size (its nominal pixels at 96 DPI, which Qt
  // scales with the device pixel ratio), or si_FreeScaled of its own height.
  TQtSystemImageList(TQelImageListSize size, int pixels);

  // The shared list of a standard size; si_FreeScaled gives the shared list
  // of the small icons at the screen's resolution. GUI thread.
  [[nodiscard]] static TQtSystemImageList& GetInstance(TQelImageListSize size);
  // The shared list of a pixel height (limited to 16 ... 256; a height just
  // above the scaled small size shares that list). Any thread.
  [[nodiscard]] static TQtSystemImageList& GetInstance(int pixels);
  // 16 pixels at the resolution of the active window's screen (the primary
  // screen without one); never less than 16. GUI thread.
  [[nodiscard]] static int ScaledSmallPixels();

  [[nodiscard]] TQelImageListSize Size() const { return fSize; }
  [[nodiscard]] int Width() const { return fPixels; }
  [[nodiscard]] int Height() const { return fPixels; }

  // The icon of an index; a null icon for -1 or an index never given out.
  // GUI thread.
  [[nodiscard]] static QIcon Icon(int index);
  // The icon at this list's size for a device pixel ratio. GUI thread.
  [[nodiscard]] QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0) const;
  // A new 32-bit image of width x height (negative: the list's size) filled
  // with the background, the icon stretched over it or centred at the list's
  // size, and a one-pixel frame in the border colour inset by one unless
  // that is clNone. Any thread.
  [[nodiscard]] QImage GetAsImage(int index, int width, int height, TColor border, TColor background,
                                  bool stretch) const;

 private:
  TQelImageListSize fSize;
  int fPixels;
};

// The catalog behind the installed look-ups and the lists.
[[nodiscard]] TSystemIconCatalog& SystemIconCatalog();
// The MIME database and the file system as the catalog's sources.
[[nodiscard]] TSystemIconSources QtSystemIconSources();

// Fills SetSystemImageListServices with the catalog's look-ups and makes the
// desktop's icon theme the source of icons, with Adwaita as the fallback
// theme where none is configured. Call once on the GUI thread after the
// QApplication is made.
void InstallSystemImageList();
// Brings the engine's defaults back (tests, the program's end).
void UninstallSystemImageList();

}  // namespace qel
