#include "ui/kit/SplashScreen.h"

namespace qel {

void TSplashScreen::InitSplashScreen() {}

void TSplashScreen::Show() {}

void TSplashScreen::Hide(int) {}

}  // namespace qel
