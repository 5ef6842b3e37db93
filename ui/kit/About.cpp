/*
 * Builds the about window by hand, without a layout manager: the constructor creates the controls
 * and the link menu, then ArrangeControls sizes the labels and places each control relative to
 * those before it. Changing the product page address runs the arrangement again. A click on a link
 * goes straight to OpenAddress, while the context menu first stores the link's address in members
 * that its two actions read later. TQelAboutBox creates the form, applies its two settings and
 * runs it modally.
 */
#include "ui/kit/About.h"

#include <exception>

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/files/File.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/URL.h"
#include "core/system/WebLinks.h"
#include "core/text/Format.h"
#include "model/ClipboardAccess.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/AboutControls.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

// Sizes of the window as it was designed, at 96 pixels per inch.
constexpr int kAboutWidth = 600;
constexpr int kAboutHeight = 448;
constexpr int kAboutLeftColumn = 32;
constexpr int kAboutRightColumn = 163;
constexpr int kAboutNoticeTop = 318;
constexpr int kAboutLinkRowTop = 346;
// The strip along the top edge by which the window is dragged.
constexpr int kAboutCaptionStrip = 30;

const QColor kAboutBackground(0x25, 0x2E, 0x30);
const QColor kAboutLineColor(0x7A, 0x84, 0x85);

QString AboutText(const std::string& text) { return QString::fromStdString(text); }

int AboutBottom(const QWidget& control) { return control.y() + control.height(); }
int AboutRight(const QWidget& control) { return control.x() + control.width(); }

// Without a global options instance the program counts as up to date.
bool AboutSoftwareIsOutDated() {
  const TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  return options != nullptr && options->SoftwareIsOutDated();
}

QLabel* AboutCreateLabel(const std::string& text, QWidget* parent) {
  auto* const label = new QLabel(AboutText(text), parent);
  // QLabel guesses the format by default; plain text keeps a name or translation with markup
  // characters from being rendered as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void AboutMakeBold(QWidget& control) {
  QFont bold = control.font();
  bold.setBold(true);
  control.setFont(bold);
}

}  // namespace

TQelAboutForm::TQelAboutForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // The size comes first because ArrangeControls measures from width() and height(). The font
  // below is also set before the arrangement, as label sizes depend on it.
  setFixedSize(Scaled(kAboutWidth), Scaled(kAboutHeight));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kAboutBackground);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    colours.setColor(role, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);
  QFont text = font();
  text.setPixelSize(Scaled(14));
  setFont(text);
  setWindowTitle(AboutText(Format(Translate("About %s"), {TProductInfo::ProductName()})));

  CreateControls();
  CreateLinkMenu();
  // Virtual calls do not reach a derived class during construction, and the qualified name makes
  // that plain. A class that overrides ArrangeControls has to run its own version from its own
  // constructor.
  TQelAboutForm::ArrangeControls();
}

TQelAboutForm::~TQelAboutForm() = default;

int TQelAboutForm::Scaled(int value) const { return ScaleValue(*this, value); }

void TQelAboutForm::CreateControls() {
  fAboutLabel = AboutCreateLabel(Format(Translate("About %s"), {TProductInfo::ProductName()}), this);
  fLogo = new TAboutLogo(AboutText(TProductInfo::ProductName()), this);
  fProgramIcon = new TAboutProgramIcon(this);

  fProductNameLabel = AboutCreateLabel(TProductInfo::ProductName(), this);
  QFont nameFont = fProductNameLabel->font();
  nameFont.setBold(true);
  // A point size replaces the pixel size inherited from the form and follows the screen resolution
  // by itself, so it does not go through Scaled.
  nameFont.setPointSize(21);
  fProductNameLabel->setFont(nameFont);

  fVersionLabel = AboutCreateLabel(Format(Translate("Version %s"), {TProductInfo::Version()}), this);
  fOutDatedLabel = AboutCreateLabel(Translate("OUTDATED"), this);
  AboutMakeBold(*fOutDatedLabel);
  fBitnessLabel = AboutCreateLabel(TProductInfo::Bitness(), this);
  // Hidden explicitly, since Qt would otherwise show the child together with the form.
  // SetShowBitness brings it back.
  fBitnessLabel->hide();
  fNoticeLabel = AboutCreateLabel(RightsNotice(ProgramFileYear()), this);

  fWWW = CreateLink(TURL::StripProtocol(TProductInfo::QelHomeURL()), [] { return TProductInfo::QelHomeURL(); });
  // The address is still empty at this point. The lambda reads the member when it is called, so it
  // sees what SetProductHomeLinkUrl stores later.
  fProductHomeLink = CreateLink(Translate("Product Page"), [this] { return fProductHomeLinkUrl; });
  fProductHomeLink->hide();
  fSupport = CreateLink(Translate("Support"), [] { return TProductInfo::KnowledgeBasePage(); });
  fContact = CreateLink(Translate("Contact"), [] { return TProductInfo::QelSupportURL(); });

  fClosePanel = new TAboutClosePanel(AboutText(Translate("Close")), this);
  fClosePanel->SetOnClick([this] { close(); });
  fCloseImage = new TAboutCloseImage(this);
  fCloseImage->setCursor(Qt::PointingHandCursor);
  fCloseImage->SetOnClick([this] { close(); });
}

TAboutLinkLabel* TQelAboutForm::CreateLink(const std::string& caption, std::function<std::string()> address) {
  auto* const link = new TAboutLinkLabel(AboutText(caption), std::move(address), this);
  link->SetOnClick([this, link] { OpenAddress(link->Address()); });
  // Qt emits this signal only while the label's policy is Qt::CustomContextMenu. The position is
  // relative to the label, but the menu needs screen coordinates, hence mapToGlobal.
  connect(link, &QWidget::customContextMenuRequested, this,
          [this, link](const QPoint& position) { OpenLinkMenu(*link, link->mapToGlobal(position)); });
  return link;
}

void TQelAboutForm::CreateLinkMenu() {
  fLinkPopupMenu = new QMenu(this);
  fCopyURL = fLinkPopupMenu->addAction(AboutText(Translate("Copy URL")));
  fOpenURL = fLinkPopupMenu->addAction(AboutText(Translate("Open URL")));
  connect(fCopyURL, &QAction::triggered, this, [this] {
    // Reached from the event loop: a clipboard that cannot be written is
    // reported here rather than thrown through Qt.
    try {
      GetClipboardAccess()->SetText(fLastLinkTarget);
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  });
  connect(fOpenURL, &QAction::triggered, this, [this] { OpenAddress(fLastLinkOpenCommand); });
}

// One menu serves all the links. popup() returns at once and the actions run later, so the address
// has to be stored before the menu opens: Copy URL reads fLastLinkTarget, Open URL reads
// fLastLinkOpenCommand.
void TQelAboutForm::OpenLinkMenu(TAboutLinkLabel& link, QPoint globalPosition) {
  fLastLinkTarget = link.Address();
  fLastLinkOpenCommand = fLastLinkTarget;
  fLinkPopupMenu->popup(globalPosition);
}

// An empty address does nothing. A custom opener replaces the default completely: its result is
// ignored, so a false does not lead on to OpenWebAddress.
void TQelAboutForm::OpenAddress(const std::string& address) const {
  if (address.empty()) return;
  if (fOpener)
    fOpener(address);
  else
    OpenWebAddress(address);
}

void TQelAboutForm::SetLinkOpener(TAboutLinkOpener opener) { fOpener = std::move(opener); }

void TQelAboutForm::SetProductHomeLinkUrl(const std::string& url) {
  fProductHomeLinkUrl = url;
  // The visibility has to be set before the arrangement, which leaves hidden links out of the row.
  fProductHomeLink->setVisible(!url.empty());
  // The links after it move when it appears or goes.
  ArrangeControls();
}

void TQelAboutForm::SetShowBitness(bool value) {
  fShowBitness = value;
  if (value) {
    fBitnessLabel->setText(AboutText(TProductInfo::Bitness()));
    // setText does not resize a label that is in no layout. No new arrangement is needed, because
    // ArrangeControls places this label even while it is hidden.
    fBitnessLabel->adjustSize();
  }
  fBitnessLabel->setVisible(value);
}

std::string TQelAboutForm::RightsNotice(int year) {
  return "Copyright \u00A9 " + std::to_string(year) + " " + TProductInfo::ProductName() + " - " +
         Translate("All rights reserved");
}

// Zero stands for "unknown": an invalid file time, an exception and a year that is not positive
// all end at the current year.
int TQelAboutForm::ProgramFileYear() {
  int year = 0;
  try {
    const TQelFileTime fileTime = TFile::GetExecutableFileTime();
    if (fileTime.IsValid()) year = TQelDateTimeHelper::GetYear(fileTime.ToLocal());
  } catch (const std::exception&) {
    year = 0;  // a file time that is no local date: the current year stands in
  }
  return year > 0 ? year : QDate::currentDate().year();
}

// Changes only the top edge. At 96 pixels per inch a designed top of 318 means 448 - 318 = 130
// pixels above the bottom, so a window 300 pixels high gets the control at 170.
void TQelAboutForm::PlaceAtBottom(QWidget& control, int designedTop) const {
  control.move(control.x(), height() - Scaled(kAboutHeight - designedTop));
}

void TQelAboutForm::ArrangeControls() {
  // All labels take their text's size first, because the positions below are computed from their
  // heights and widths.
  for (QLabel* const label : {fAboutLabel, fProductNameLabel, fVersionLabel, fOutDatedLabel, fBitnessLabel,
                              fNoticeLabel, static_cast<QLabel*>(fWWW), static_cast<QLabel*>(fProductHomeLink),
                              static_cast<QLabel*>(fSupport), static_cast<QLabel*>(fContact)})
    label->adjustSize();

  fAboutLabel->move(Scaled(kAboutLeftColumn), Scaled(30));
  // A hidden caption gives its place to the logo. Otherwise, at 96 pixels per inch, a caption 17
  // pixels high puts the logo at 30 + 17 + 27 = 74.
  const int logoTop = fAboutLabel->isHidden() ? Scaled(30) : AboutBottom(*fAboutLabel) + Scaled(27);
  fLogo->setGeometry(Scaled(kAboutLeftColumn), logoTop, Scaled(100), Scaled(11));
  fCloseImage->setGeometry(width() - Scaled(23) - Scaled(16), Scaled(33), Scaled(13), Scaled(12));
  fProgramIcon->setGeometry(Scaled(kAboutLeftColumn), AboutBottom(*fLogo) + Scaled(20), Scaled(102), Scaled(102));

  fProductNameLabel->move(Scaled(kAboutRightColumn), fProgramIcon->y() + Scaled(10));
  fVersionLabel->move(Scaled(kAboutRightColumn), AboutBottom(*fProductNameLabel) + Scaled(3));
  fBitnessLabel->move(Scaled(kAboutRightColumn), AboutBottom(*fVersionLabel) + Scaled(2));
  // Asked again at each arrangement, so the marker follows the options' current state.
  fOutDatedLabel->setVisible(AboutSoftwareIsOutDated());
  fOutDatedLabel->move(AboutRight(*fVersionLabel) + Scaled(10), fVersionLabel->y());

  // The left edge is set first, since PlaceAtBottom keeps x; the other way round, this move would
  // put the top back to 0.
  fNoticeLabel->move(Scaled(kAboutLeftColumn), 0);
  PlaceAtBottom(*fNoticeLabel, kAboutNoticeTop);
  fWWW->move(Scaled(kAboutLeftColumn), 0);
  PlaceAtBottom(*fWWW, kAboutLinkRowTop);
  // Running left edge of the link row. With fWWW at 32 and 100 wide it starts at 142; if the
  // product page link is hidden, Support takes that place and no gap remains.
  int left = AboutRight(*fWWW) + Scaled(10);
  for (QLabel* const link : {fProductHomeLink, fSupport, fContact}) {
    // isHidden() tells the label's own state even before the form is shown, when isVisible() would
    // be false for every link.
    if (link->isHidden()) continue;
    link->move(left, fWWW->y());
    left += link->width() + Scaled(10);
  }
  fClosePanel->setGeometry(Scaled(kAboutLeftColumn), height() - Scaled(31) - Scaled(27), Scaled(106), Scaled(27));
}

void TQelAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SetRoundedCorners(*fClosePanel, 6);
}

void TQelAboutForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  QPen pen(kAboutLineColor);
  pen.setWidth(Scaled(1));
  painter.setPen(pen);
  // Taken from the icon's geometry, so the line moves along with whatever ArrangeControls decides.
  const int underline = AboutBottom(*fProgramIcon) + Scaled(25);
  painter.drawLine(fProgramIcon->x(), underline, AboutRight(*fProgramIcon), underline);
  // The last pixel of a 600 x 448 window is (599, 447); lines at the full width or height would
  // fall outside. The first corner is repeated as the fifth point to close the frame.
  const int right = width() - 1;
  const int bottom = height() - 1;
  const QPoint frame[] = {{0, 0}, {0, bottom}, {right, bottom}, {right, 0}, {0, 0}};
  painter.drawPolyline(frame, 5);
}

// QDialog would use Enter to press a default button; here it closes the window just as Escape
// does.
void TQelAboutForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      close();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Takes window coordinates. The lower limit is exclusive: at 96 pixels per inch, rows 0 to 29
// belong to the strip.
bool TQelAboutForm::InCaptionStrip(QPoint position) const {
  return position.y() >= 0 && position.y() < Scaled(kAboutCaptionStrip);
}

void TQelAboutForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && InCaptionStrip(event->position().toPoint())) {
    // The window manager moves the window where it can; otherwise it follows
    // the mouse by hand.
    QWindow* const window = windowHandle();
    if (window == nullptr || !window->startSystemMove()) {
      fDragging = true;
      // Distance from the window's corner to the mouse. Grabbed at (450, 210) with the window at
      // (400, 200) it is (50, 10); a mouse at (460, 215) then moves the window to (410, 205).
      fDragOffset = event->globalPosition().toPoint() - pos();
    }
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

void TQelAboutForm::mouseMoveEvent(QMouseEvent* event) {
  if (fDragging) {
    move(event->globalPosition().toPoint() - fDragOffset);
    event->accept();
    return;
  }
  QDialog::mouseMoveEvent(event);
}

void TQelAboutForm::mouseReleaseEvent(QMouseEvent* event) {
  // Ends a drag by hand on the release of any button. After a system move the flag was never set,
  // so clearing it changes nothing.
  fDragging = false;
  QDialog::mouseReleaseEvent(event);
}

// The constructor sets the pointers behind these accessors, and the objects belong to the form, so
// a reference must not outlive it.
QLabel& TQelAboutForm::AboutLabel() const noexcept { return *fAboutLabel; }
QLabel& TQelAboutForm::ProductNameLabel() const noexcept { return *fProductNameLabel; }
QLabel& TQelAboutForm::VersionLabel() const noexcept { return *fVersionLabel; }
QLabel& TQelAboutForm::OutDatedLabel() const noexcept { return *fOutDatedLabel; }
QLabel& TQelAboutForm::BitnessLabel() const noexcept { return *fBitnessLabel; }
QLabel& TQelAboutForm::NoticeLabel() const noexcept { return *fNoticeLabel; }
QLabel& TQelAboutForm::WWW() const noexcept { return *fWWW; }
QLabel& TQelAboutForm::ProductHomeLink() const noexcept { return *fProductHomeLink; }
QLabel& TQelAboutForm::Support() const noexcept { return *fSupport; }
QLabel& TQelAboutForm::Contact() const noexcept { return *fContact; }
QWidget& TQelAboutForm::ClosePanel() const noexcept { return *fClosePanel; }
QWidget& TQelAboutForm::CloseImage() const noexcept { return *fCloseImage; }
QWidget& TQelAboutForm::Logo() const noexcept { return *fLogo; }
QWidget& TQelAboutForm::ProgramIcon() const noexcept { return *fProgramIcon; }
QMenu& TQelAboutForm::LinkPopupMenu() const noexcept { return *fLinkPopupMenu; }
QAction& TQelAboutForm::CopyURLAction() const noexcept { return *fCopyURL; }
QAction& TQelAboutForm::OpenURLAction() const noexcept { return *fOpenURL; }

// The caller owns the form although it may also have a Qt parent, so it has to be destroyed before
// that parent. If ProductPage() is empty as well, the link stays hidden.
std::unique_ptr<TQelAboutForm> TQelAboutBox::CreateForm(QWidget* parent) const {
  auto form = std::make_unique<TQelAboutForm>(parent);
  form->SetProductHomeLinkUrl(ProductHomeUrl.empty() ? TProductInfo::ProductPage() : ProductHomeUrl);
  form->SetShowBitness(ShowBitness);
  return form;
}

void TQelAboutBox::Execute(QWidget* parent) const {
  const std::unique_ptr<TQelAboutForm> form = CreateForm(parent);
  form->exec();
}

}  // namespace qel
