#pragma once
// The one splash window shown while the program starts; the first form that
// is shown hides it.

#include "ui/kit/About.h"

namespace qel {

// The about window cut down to the wordmark, icon, name and version, with
// "Loading..." under the version; no links, no close controls, no taskbar
// button.
class TSplashAboutForm : public TQelAboutForm {
 public:
  explicit TSplashAboutForm(QWidget* parent = nullptr);

  void ArrangeControls() override;
};

class TSplashScreen {
 public:
  // Makes the splash window (not shown) unless the command line asks for no
  // user interface or no splash.
  static void InitSplashScreen();
  // Shows it at once (made first when needed), under the same conditions.
  static void Show();
  // Closes it: at once for 0, after the milliseconds on the GUI thread for
  // more; nothing when there is none.
  static void Hide(int pDelay);
};

}  // namespace qel
