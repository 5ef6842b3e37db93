#pragma once
// The one program-wide handler that gives paths of the shell controls a
// picture and caption of the program's own (the suggested-paths entry, online
// document libraries). The shell controls ask it for each path they show; the
// program's resources install it.

#include <functional>
#include <string>
#include <utility>

class QObject;

namespace qel {

class TCustomImageList;

// What the handler sets; setting anything marks the arguments customised.
class TCustomizeIconEventArgs {
 public:
  [[nodiscard]] bool Customized() const noexcept { return fCustomized; }
  [[nodiscard]] TCustomImageList* ImageList() const noexcept { return fImageList; }
  [[nodiscard]] int ImageIndex() const noexcept { return fImageIndex; }
  [[nodiscard]] const std::string& Caption() const noexcept { return fCaption; }

  void SetImageList(TCustomImageList* list) noexcept {
    fImageList = list;
    fCustomized = true;
  }
  void SetImageIndex(int index) noexcept {
    fImageIndex = index;
    fCustomized = true;
  }
  void SetCaption(std::string caption) {
    fCaption = std::move(caption);
    fCustomized = true;
  }

 private:
  bool fCustomized = false;
  TCustomImageList* fImageList = nullptr;
  int fImageIndex = -1;
  std::string fCaption;
};

// Sender: the control that shows the path, or nullptr.
using TCustomizeIconEvent =
    std::function<void(QObject* sender, const std::string& path, TCustomizeIconEventArgs& args)>;

// Main thread only.
class TGlobalCustomIconHandler {
 public:
  // Stores the one handler; an empty function removes it.
  static void SetOnGetCustomIconForPath(TCustomizeIconEvent handler);
  // Clears the arguments, asks the handler, and tells whether it customised them.
  [[nodiscard]] static bool HasCustomization(QObject* sender, const std::string& path,
                                             TCustomizeIconEventArgs& args);
};

}  // namespace qel
