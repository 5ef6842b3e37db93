/*
 * Builds a task dialog from its content and closes it with the modal result of the button clicked.
 * The constructor stacks the header, any command links, the check box and the button row. Both
 * kinds of buttons pass through AddButton, which connects the click and records the button and its
 * result at the same index of two lists; the default button is then picked from those lists, so it
 * has to come after the last button. Message text reaches the label only through
 * TaskDialogTextToHtml, which escapes everything but links.
 */
#include "ui/kit/TaskDialogWindow.h"

#include <QtGui/QFont>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCommandLinkButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <regex>
#include <utility>

#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

QString TaskDialogWindowText(const std::string& text) { return QString::fromStdString(text); }

// Works byte by byte, which leaves UTF-8 intact because the characters replaced never occur inside
// a multi-byte sequence. Carriage returns are dropped, so a CRLF gives one <br>.
std::string TaskDialogWindowEscape(std::string_view text) {
  std::string escaped;
  for (const char ch : text) {
    switch (ch) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\n':
        escaped += "<br>";
        break;
      case '\r':
        break;
      default:
        escaped += ch;
    }
  }
  return escaped;
}

// The shield variants of error and warning share the plain pictures; an unknown icon number shows
// the information one.
QStyle::StandardPixmap TaskDialogWindowPixmap(int mainIcon) {
  switch (mainIcon) {
    case kTaskDialogIconError:
    case kTaskDialogIconShieldError:
      return QStyle::SP_MessageBoxCritical;
    case kTaskDialogIconWarning:
    case kTaskDialogIconShieldWarning:
      return QStyle::SP_MessageBoxWarning;
    case kTaskDialogIconQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case kTaskDialogIconShield:
      return QStyle::SP_VistaShield;
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

std::string TaskDialogTextToHtml(const std::string& text) {
  // Compiled once. A link must have href as its only attribute, in double quotes, and a label
  // without "<"; any other spelling stays visible text.
  static const std::regex kLink(R"re(<a href="([^"]*)">([^<]*)</a>)re", std::regex::icase);
  std::string html;
  auto position = text.cbegin();
  for (std::sregex_iterator link(text.begin(), text.end(), kLink), end; link != end; ++link) {
    // Escapes the text between the previous link and this one. Dereferencing position is valid
    // because a match, which is never empty, still lies at or after it. For a<b <a href="u">v</a>!
    // this adds a&lt;b and a space, then the link follows, and the "!" is left for after the loop.
    html += TaskDialogWindowEscape(
        std::string_view(&*position, static_cast<std::size_t>(link->position(0) - (position - text.cbegin()))));
    // Address and label are escaped as well: ?a=1&b=2 is written as ?a=1&amp;b=2, which the label
    // decodes again before it reports the click.
    html += "<a href=\"" + TaskDialogWindowEscape((*link)[1].str()) + "\">" + TaskDialogWindowEscape((*link)[2].str()) +
            "</a>";
    position = text.cbegin() + link->position(0) + link->length(0);
  }
  // The rest after the last link, or the whole text when there was none. It may be empty with
  // position at the end, hence substr instead of a dereference.
  html += TaskDialogWindowEscape(std::string_view(text).substr(static_cast<std::size_t>(position - text.cbegin())));
  return html;
}

TTaskDialogWindow::TTaskDialogWindow(TTaskDialogWindowContent content, QWidget* parent)
    : QDialog(parent), fContent(std::move(content)) {
  setWindowTitle(TaskDialogWindowText(fContent.Caption));
  setObjectName("TaskDialogWindow");
  auto* layout = new QVBoxLayout(this);
  AddHeader(*layout);
  auto* row = new QHBoxLayout();
  // The stretch comes first and pushes the buttons to the right. The row is filled along the way
  // but joins the layout last, which keeps it below the check box.
  row->addStretch(1);
  AddCustomButtons(*layout, *row);
  if (!fContent.CheckBoxMessage.empty()) {
    fCheckBox = new QCheckBox(TaskDialogWindowText(fContent.CheckBoxMessage), this);
    fCheckBox->setObjectName("VerificationCheckBox");
    fCheckBox->setChecked(fContent.CheckState);
    layout->addWidget(fCheckBox);
  }
  // The index of the first common button: with two custom buttons it is 2.
  const std::size_t firstRowButton = fButtons.size();
  for (const auto& common : fContent.CommonButtons) {
    auto* button = new QPushButton(TaskDialogWindowText(common.Caption), this);
    row->addWidget(button);
    AddButton(*button, common.ModalResult);
  }
  layout->addLayout(row);
  // The window chooses one default itself; no other button takes it over
  // when it gets the focus.
  const auto chosen = ChooseDefaultButton(fResults, firstRowButton, fContent.DefaultButton);
  for (std::size_t index = 0; index < fButtons.size(); ++index) {
    // Command links derive from QPushButton too, so one of them can be the default as well.
    auto* push = qobject_cast<QPushButton*>(fButtons[index]);
    if (push == nullptr) continue;
    // Push buttons inside a QDialog have autoDefault on unless it is switched off.
    push->setAutoDefault(false);
    push->setDefault(chosen == index);
    if (chosen == index) push->setFocus();
  }
  setMinimumWidth(ScaleValue(*this, 360));
}

void TTaskDialogWindow::AddHeader(QVBoxLayout& layout) {
  auto* header = new QHBoxLayout();
  if (fContent.MainIcon != kTaskDialogIconNone) {
    QIcon icon = style()->standardIcon(TaskDialogWindowPixmap(fContent.MainIcon), nullptr, this);
    // A style may lack a picture, such as the shield; the information icon then fills the place.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName("MainIcon");
    const int size = ScaleValue(*this, 32);
    iconLabel->setPixmap(icon.pixmap(size, size));
    iconLabel->setAlignment(Qt::AlignTop);
    header->addWidget(iconLabel, 0, Qt::AlignTop);
  }
  auto* texts = new QVBoxLayout();
  if (!fContent.Title.empty()) {
    auto* title = new QLabel(TaskDialogWindowText(fContent.Title), this);
    title->setObjectName("MainInstruction");
    // Without a fixed format QLabel guesses, and a title that looks like HTML would be rendered as
    // such.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    title->setFont(font);
    texts->addWidget(title);
  }
  if (!fContent.Text.empty()) {
    auto* text = new QLabel(this);
    text->setObjectName("Content");
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setText(TaskDialogWindowText(TaskDialogTextToHtml(fContent.Text)));
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Keeps Qt from opening the address itself, so a click arrives at the handler below; without a
    // callback it does nothing.
    text->setOpenExternalLinks(false);
    connect(text, &QLabel::linkActivated, this, [this](const QString& address) {
      if (fContent.OnLinkClicked) fContent.OnLinkClicked(address.toStdString());
    });
    texts->addWidget(text);
  }
  header->addLayout(texts, 1);
  layout.addLayout(header);
}

void TTaskDialogWindow::AddCustomButtons(QVBoxLayout& layout, QHBoxLayout& row) {
  // One hint is enough to turn all custom buttons into command links, including those without a
  // hint. Links stack in the column, while push buttons go into the bottom row ahead of the common
  // ones.
  const bool commandLinks = std::any_of(fContent.CustomButtons.begin(), fContent.CustomButtons.end(),
                                        [](const auto& button) { return !button.Hint.empty(); });
  for (const auto& custom : fContent.CustomButtons) {
    if (commandLinks) {
      auto* link =
          new QCommandLinkButton(TaskDialogWindowText(custom.Caption), TaskDialogWindowText(custom.Hint), this);
      layout.addWidget(link);
      AddButton(*link, custom.ModalResult);
    } else {
      auto* button = new QPushButton(TaskDialogWindowText(custom.Caption), this);
      row.addWidget(button);
      AddButton(*button, custom.ModalResult);
    }
  }
}

// The only place that fills fButtons and fResults, which must stay in step. The object name comes
// from the result: modal result 2 gives "Button2".
void TTaskDialogWindow::AddButton(QAbstractButton& button, int modalResult) {
  button.setObjectName(QString("Button%1").arg(modalResult));
  connect(&button, &QAbstractButton::clicked, this, [this, modalResult] { done(modalResult); });
  fButtons.push_back(&button);
  fResults.push_back(modalResult);
}

bool TTaskDialogWindow::CheckState() const {
  return fCheckBox != nullptr ? fCheckBox->isChecked() : fContent.CheckState;
}

// QDialog::reject would end with QDialog::Rejected, which is 0; callers get mrCancel instead.
void TTaskDialogWindow::reject() { done(mrCancel); }

}  // namespace qel
