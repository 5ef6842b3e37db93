#pragma once
// The about box: a dark, borderless window with the product's wordmark and
// icon, name, version, an outdated marker and a row of links to the maker's
// pages, whose addresses can be copied or opened from a small menu. The
// splash screen is the same window cut down (ui/kit/SplashScreen.h).

#include <functional>
#include <memory>
#include <string>

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

class QAction;
class QLabel;
class QMenu;

namespace qel {

class TAboutClosePanel;
class TAboutCloseImage;
class TAboutLogo;
class TAboutProgramIcon;
class TAboutLinkLabel;

// Opens an address; true when something was started.
using TAboutLinkOpener = std::function<bool(const std::string& address)>;

class TQelAboutForm : public QDialog {
 public:
  explicit TQelAboutForm(QWidget* parent = nullptr);
  ~TQelAboutForm() override;
  TQelAboutForm(const TQelAboutForm&) = delete;
  TQelAboutForm& operator=(const TQelAboutForm&) = delete;

  // The product page link is shown only while the address is not empty.
  [[nodiscard]] const std::string& ProductHomeLinkUrl() const noexcept { return fProductHomeLinkUrl; }
  void SetProductHomeLinkUrl(const std::string& url);

  // Shows the edition's bitness under the version.
  [[nodiscard]] bool ShowBitness() const noexcept { return fShowBitness; }
  void SetShowBitness(bool value);

  // What opens the links (the default browser unless set); empty brings the
  // default back.
  void SetLinkOpener(TAboutLinkOpener opener);

  // The address of the link whose menu was opened last.
  [[nodiscard]] const std::string& LastLinkTarget() const noexcept { return fLastLinkTarget; }

  // The layout of the controls; runs at the end of construction.
  virtual void ArrangeControls();

  // --- The controls, for those who arrange or inspect them ---
  [[nodiscard]] QLabel& AboutLabel() const noexcept;
  [[nodiscard]] QLabel& ProductNameLabel() const noexcept;
  [[nodiscard]] QLabel& VersionLabel() const noexcept;
  [[nodiscard]] QLabel& OutDatedLabel() const noexcept;
  [[nodiscard]] QLabel& BitnessLabel() const noexcept;
  [[nodiscard]] QLabel& NoticeLabel() const noexcept;
  [[nodiscard]] QLabel& WWW() const noexcept;
  [[nodiscard]] QLabel& ProductHomeLink() const noexcept;
  [[nodiscard]] QLabel& Support() const noexcept;
  [[nodiscard]] QLabel& Contact() const noexcept;
  [[nodiscard]] QWidget& ClosePanel() const noexcept;
  [[nodiscard]] QWidget& CloseImage() const noexcept;
  [[nodiscard]] QWidget& Logo() const noexcept;
  [[nodiscard]] QWidget& ProgramIcon() const noexcept;
  [[nodiscard]] QMenu& LinkPopupMenu() const noexcept;
  [[nodiscard]] QAction& CopyURLAction() const noexcept;
  [[nodiscard]] QAction& OpenURLAction() const noexcept;

  // The rights notice for the year of the program's file; the current year
  // when the file time is unknown.
  [[nodiscard]] static std::string RightsNotice(int year);
  // The year of the program's file time, else the current year.
  [[nodiscard]] static int ProgramFileYear();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  // A distance given at 96 pixels per inch at this window's resolution.
  [[nodiscard]] int Scaled(int value) const;

 private:
  void CreateControls();
  void CreateLinkMenu();
  TAboutLinkLabel* CreateLink(const std::string& caption, std::function<std::string()> address);
  void OpenLinkMenu(TAboutLinkLabel& link, QPoint globalPosition);
  void OpenAddress(const std::string& address) const;
  // Places a control anchored to the bottom at its distance from the bottom
  // edge of the 448-pixel window it was designed in.
  void PlaceAtBottom(QWidget& control, int designedTop) const;
  [[nodiscard]] bool InCaptionStrip(QPoint position) const;

  QLabel* fAboutLabel = nullptr;
  QLabel* fProductNameLabel = nullptr;
  QLabel* fVersionLabel = nullptr;
  QLabel* fOutDatedLabel = nullptr;
  QLabel* fBitnessLabel = nullptr;
  QLabel* fNoticeLabel = nullptr;
  TAboutLinkLabel* fWWW = nullptr;
  TAboutLinkLabel* fProductHomeLink = nullptr;
  TAboutLinkLabel* fSupport = nullptr;
  TAboutLinkLabel* fContact = nullptr;
  TAboutClosePanel* fClosePanel = nullptr;
  TAboutCloseImage* fCloseImage = nullptr;
  TAboutLogo* fLogo = nullptr;
  TAboutProgramIcon* fProgramIcon = nullptr;
  QMenu* fLinkPopupMenu = nullptr;
  QAction* fCopyURL = nullptr;
  QAction* fOpenURL = nullptr;

  std::string fProductHomeLinkUrl;
  std::string fLastLinkTarget;
  std::string fLastLinkOpenCommand;
  bool fShowBitness = false;
  TAboutLinkOpener fOpener;
  // Where the window was grabbed while it is dragged by hand.
  bool fDragging = false;
  QPoint fDragOffset;
};

// Shows the about box modally.
class TQelAboutBox {
 public:
  // The product page link's address; empty: the product's page on the
  // maker's site.
  std::string ProductHomeUrl;
  bool ShowBitness = false;

  // The form as Execute shows it, over the parent (may be nil).
  [[nodiscard]] std::unique_ptr<TQelAboutForm> CreateForm(QWidget* parent) const;
  // Shows the about box over the parent and returns when it is closed.
  void Execute(QWidget* parent = nullptr) const;
};

}  // namespace qel
