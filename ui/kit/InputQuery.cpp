/*
 * Shows small modal input dialogs and writes the answer back to the caller only after it is
 * confirmed. Each query builds a form on its own stack, adds labels and controls from top to
 * bottom, closes with the button row, runs the form and then reads the controls. Called off the
 * main thread, some queries run themselves there and wait, while the others throw. Password input
 * and sign-in tokens are registered as secrets as they are taken in. The last function installs
 * these dialogs as the handlers for text and credentials queries.
 */
#include "ui/kit/InputQuery.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QFontInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/SecretMask.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/ComboBoxes.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Edits.h"
#include "ui/kit/Form.h"

namespace qel {

namespace {

// The length is passed explicitly, so text with embedded null characters is not cut short. Bytes
// are read as UTF-8, and InputString writes UTF-8 again on the way back.
QString InputText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString InputTranslated(const char* text) { return QString::fromStdString(Translate(text)); }
std::string InputString(const QString& text) { return text.toStdString(); }

// For the queries that build their widgets right on the calling thread: Qt allows widgets only on
// the GUI thread, so a call from elsewhere has to fail before the form is made.
void InputRequireMainThread() {
  if (!IsMainThread()) {
    throw EInvalidOperation("This TInputQuery function can only be used from the MainThread by now.");
  }
}

// Runs the call on the main thread, waiting for it, or at once when there.
template <class TCall>
auto InputOnMainThread(TCall call) -> decltype(call()) {
  if (IsMainThread()) return call();
  // The result exists before the call and is assigned from the main thread, so its type needs a
  // default constructor and assignment. The lambda refers to this stack frame, which is valid only
  // because the call is waited for.
  decltype(call()) result{};
  SynchronizeWithMainThread([&] { result = call(); });
  return result;
}

void MaskInputEdit(QLineEdit& edit, const char passwordChar) {
  // Character 0 means no masking: the text stays readable.
  if (passwordChar == 0) return;
  edit.setEchoMode(QLineEdit::Password);
  // The style property takes the character's code, not the character itself, so '*' is written as
  // 42. The cast to unsigned char makes the argument print as a number and keeps codes above 127
  // from turning negative.
  edit.setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(static_cast<unsigned char>(passwordChar)));
}

// The dialog of one query: its controls stacked from the top, sizes from the
// height H of its font, OK (and Cancel) centred at the bottom; Escape
// cancels.
class TInputForm final : public TQELForm<QDialog> {
 public:
  TInputForm(const std::string& caption, const QPoint position = QPoint(-1, -1),
             const TAlignment align = TAlignment::taLeftJustify)
      // Without parent: the form lives on the caller's stack, and a parent
      // window closed meanwhile must not take it along. Qt still keeps the
      // dialog above the active window.
      : TQELForm<QDialog>(nullptr),
        fH(std::max(1, QFontInfo(font()).pixelSize())),
        fLayout(new QVBoxLayout(this)) {
    SetPreserveFormSettings(false);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    setObjectName(QStringLiteral("InputQueryForm"));
    setWindowTitle(caption.empty() ? QApplication::applicationDisplayName() : InputText(caption));
    // The flags are replaced as a whole, so the title bar offers just the system menu and the
    // close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    fLayout->setContentsMargins(fH, 0, fH, 0);
    fLayout->setSpacing(0);
    // Ties the dialog to the size its layout asks for: the user cannot resize it, and it adapts
    // when a control is hidden or grows.
    fLayout->setSizeConstraint(QLayout::SetFixedSize);
    // 22.5 times the font height in whole numbers: a 12-pixel font gives 90 * 12 / 4 = 270 pixels.
    SetClientWidth(90 * fH / 4);
    // (-1, -1) as a pair stands for no position, and then align has no effect either. A point with
    // just one coordinate at -1 is a real position.
    if (position != QPoint(-1, -1)) {
      fPosition = position;
      fAlign = align;
    }
  }

  [[nodiscard]] int H() const noexcept { return fH; }
  // Has to come before the first control is added: AddControl and AddButtonPanel fix widths from
  // the value at that moment, and controls already placed are not adjusted.
  void SetClientWidth(const int width) { fClientWidth = width; }

  // Below the controls so far, a top margin of H / 2 (labels twice that).
  void AddControl(QWidget* control, const int topMargin = -1) {
    // Any negative margin, the default included, selects H / 2, while 0 is taken literally and
    // gives no gap.
    fLayout->addSpacing(topMargin < 0 ? fH / 2 : topMargin);
    fLayout->addWidget(control);
    // Leaves room for the layout's margin of H on either side: with H = 12 and a client width of
    // 270 the control is 246 pixels wide.
    control->setFixedWidth(fClientWidth - 2 * fH);
  }
  QLabel* AddLabel(const std::string& text) {
    auto* const label = new QLabel(InputText(text), this);
    label->setWordWrap(true);
    // Labels are numbered in the order they are added, Label0 first, so adding one in between
    // renames those after it.
    label->setObjectName(QStringLiteral("Label%1").arg(fLabels++));
    AddControl(label, fH);
    return label;
  }
  TQELEdit* AddEdit(const std::string& text, const QString& name, QLabel* label = nullptr) {
    auto* const edit = new TQELEdit(this);
    edit->setObjectName(name);
    edit->setText(InputText(text));
    // With the old text selected, the first key typed replaces it.
    edit->selectAll();
    // A mnemonic in the label's text then moves the focus to this edit.
    if (label) label->setBuddy(edit);
    AddControl(edit);
    return edit;
  }
  // To be added last, since it goes below whatever the layout holds so far. The OK button is
  // returned so that a query can disable it while its input is incomplete.
  QPushButton* AddButtonPanel(const bool withCancel) {
    auto* const panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* const row = new QHBoxLayout(panel);
    const int margin = fH / 2;
    row->setContentsMargins(0, margin, 0, margin);
    row->setSpacing(margin);
    // This stretch and the equal one after the buttons share the spare width, which keeps the
    // buttons centred with or without Cancel.
    row->addStretch(1);
    auto* const ok = new QPushButton(InputTranslated("OK"), panel);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    // With H = 12 the button is 75 by 21 pixels; Cancel copies this size.
    ok->setFixedSize(25 * fH / 4, 14 * fH / 8);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(ok);
    if (withCancel) {
      auto* const cancel = new QPushButton(InputTranslated("Cancel"), panel);
      cancel->setObjectName(QStringLiteral("CancelButton"));
      cancel->setFixedSize(ok->size());
      connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
      row->addWidget(cancel);
    }
    row->addStretch(1);
    fLayout->addSpacing(fH / 2);
    fLayout->addWidget(panel);
    panel->setFixedWidth(fClientWidth - 2 * fH);
    return ok;
  }

  bool Run() {
    // The final width must be known before the position is worked out, since right and centre
    // alignment subtract it.
    adjustSize();
    if (fPosition) {
      int left = fPosition->x();
      // The given x is the edge or middle that align names. For x = 500 and a width of 270 the
      // left side lands at 230 when right-aligned and at 365 when centred.
      if (fAlign == TAlignment::taRightJustify) left -= width();
      if (fAlign == TAlignment::taCenter) left -= width() / 2;
      move(left, fPosition->y());
    }
    return exec() == QDialog::Accepted;
  }

 private:
  int fH;
  int fClientWidth = 0;
  int fLabels = 0;
  QVBoxLayout* fLayout;
  // Empty as long as no position was given; Run then does not move the dialog.
  std::optional<QPoint> fPosition;
  TAlignment fAlign = TAlignment::taLeftJustify;
};

// Guards gGoogleSignInFactory, which may be replaced on one thread while GoogleDrive calls it on
// another.
std::mutex gGoogleSignInLock;
TGoogleSignInFactory gGoogleSignInFactory;

// Cuts towards zero, so 45000.75 gives 45000: the whole part counts days, the fraction is the time
// of day.
TDateTime InputDatePart(const TDateTime value) { return std::trunc(value); }

// Day 0 is 30 December 1899, so 45000 is 15 March 2023.
QDate InputQDate(const TDateTime value) {
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(InputDatePart(value)));
}
QTime InputQTime(const TDateTime value) {
  const double fraction = std::fabs(value - InputDatePart(value));
  // 0.25 gives 21600000 milliseconds, which is 06:00. A fraction just below 1 can round up to the
  // full 86400000, which is no valid time of day; the remainder turns it into 00:00.
  return QTime(0, 0).addMSecs(static_cast<int>(std::lround(fraction * 86400000.0)) % 86400000);
}
TDateTime InputDateFromQDate(const QDate& date) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date)); }
// The reverse of InputQTime: 06:00 is 21600000 / 86400000 = 0.25 of a day.
TDateTime InputTimeFromQTime(const QTime& time) { return QTime(0, 0).msecsTo(time) / 86400000.0; }

}  // namespace

// An empty factory is allowed: GoogleDrive then opens with its sign-in button disabled. The
// factory runs while this lock is held, so it must not call this function itself; the mutex is not
// recursive.
void SetGoogleSignInFactory(TGoogleSignInFactory factory) {
  const std::lock_guard lock(gGoogleSignInLock);
  gGoogleSignInFactory = std::move(factory);
}

std::optional<std::string> BrowseForCertificateFile(QWidget* const parent) {
  return TQELCheckBoxOpenDialog::ChooseFile(parent, Translate("Select certificate"), Translate("Certificate"), "*.pfx");
}

// Character 0 turns the password query into a plain one: the text is readable and not registered
// as a secret. It also works from other threads, because Password passes itself to the main
// thread.
bool TInputQuery::QueryString(const std::string& caption, const std::string& prompt, std::string& value) {
  return Password(caption, prompt, 0, value);
}

bool TInputQuery::Password(const std::string& caption, const std::string& prompt, const char passwordChar,
                           std::string& value) {
  TPasswordQuerySettings settings;
  settings.Caption = caption;
  settings.Prompt = prompt;
  settings.PasswordChar = passwordChar;
  settings.Value = value;
  const bool confirmed = Password(settings);
  // The caller's string is written on confirmation alone; after Cancel it still holds what was
  // passed in.
  if (confirmed) value = settings.Value;
  return confirmed;
}

bool TInputQuery::Password(TPasswordQuerySettings& settings) {
  if (!IsMainThread()) {
    // The dialog works on a copy, and the caller's settings are written back here, on the calling
    // thread. The inner call finds itself on the main thread and so goes on to show the form.
    // After Cancel the copied value is unchanged, which makes writing it back harmless.
    TPasswordQuerySettings copy = settings;
    const bool confirmed = InputOnMainThread([&] { return Password(copy); });
    settings.Value = copy.Value;
    return confirmed;
  }
  TInputForm form(settings.Caption, settings.DialogPosition, settings.Align);
  QLabel* const label = form.AddLabel(settings.Prompt);
  TQELEdit* const edit = form.AddEdit(settings.Value, QStringLiteral("ValueEdit"), label);
  MaskInputEdit(*edit, settings.PasswordChar);
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  settings.Value = InputString(edit->text());
  // Only masked input counts as secret; a plain QueryString answer ends up here with character 0
  // and is skipped.
  if (settings.PasswordChar != 0) RegisterSecret(settings.Value);
  return true;
}

bool TInputQuery::UserAndPwd(const std::string& caption, const std::string& userPrompt, const std::string& pwdPrompt,
                             const char passwordChar, std::string& user, std::string& password) {
  InputRequireMainThread();
  TInputForm form(caption);
  // AddLabel is evaluated as an argument, so the label is in the layout before AddEdit places the
  // edit. That is what puts each prompt above its field, here and in the other queries written
  // this way.
  TQELEdit* const userEdit = form.AddEdit(user, QStringLiteral("UserEdit"), form.AddLabel(userPrompt));
  TQELEdit* const pwdEdit = form.AddEdit(password, QStringLiteral("PasswordEdit"), form.AddLabel(pwdPrompt));
  MaskInputEdit(*pwdEdit, passwordChar);
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  user = InputString(userEdit->text());
  password = InputString(pwdEdit->text());
  // Registered whatever passwordChar is, so a password typed in readable form is covered too.
  RegisterSecret(password);
  return true;
}

bool TInputQuery::QueryInteger(const std::string& caption, const std::string& prompt, std::int64_t& value,
                               const std::int64_t minValue, const std::int64_t maxValue,
                               const std::int64_t increment) {
  InputRequireMainThread();
  TInputForm form(caption);
  form.AddLabel(prompt);
  auto* const box = new TQelSpinEditEx(&form);
  box->setObjectName(QStringLiteral("NumberBox"));
  box->SetSmallStep(static_cast<double>(increment));
  box->SetMaxValue(static_cast<double>(maxValue));
  box->SetMinValue(static_cast<double>(minValue));
  box->SetValue(static_cast<double>(value));
  // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 would appear as
  // 9007199254740992. The exact digits are therefore put into the edit, but only if the box kept
  // the value; one that it changed, say to meet a bound, stays as the box shows it.
  if (box->Value() == static_cast<double>(value)) box->Edit()->setText(QString::number(value));
  form.AddControl(box);
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  // Read as typed, whole 64 bits, within the bounds (0: none).
  std::int64_t result = box->Int64Value().value_or(static_cast<std::int64_t>(std::llround(box->Value())));
  // The bounds are applied again to the exact integer: with a maximum of 100, a typed 250 gives
  // 100. Since 0 means no bound, a limit of exactly 0 cannot be expressed here.
  if (maxValue != 0 && result > maxValue) {
    result = maxValue;
  } else if (minValue != 0 && result < minValue) {
    result = minValue;
  }
  value = result;
  return true;
}

bool TInputQuery::QuerySizeValue(const std::string& caption, const std::string& prompt, std::int64_t& value) {
  InputRequireMainThread();
  TInputForm form(caption);
  form.AddLabel(prompt);
  auto* const edit = new TSizeValueEdit(&form);
  edit->setObjectName(QStringLiteral("SizeEdit"));
  edit->SetValue(value);
  form.AddControl(edit);
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  // The edit delivers the number itself, so there is no parsing or range check at this level.
  value = edit->Value();
  return true;
}

bool TInputQuery::Query3Strings(const std::string& caption, const std::string& prompt1, const std::string& prompt2,
                                const std::string& prompt3, const char passwordChar, std::string& value1,
                                std::string& value2, std::string& value3) {
  TQuery3StringsSettings settings;
  settings.Caption = caption;
  settings.Prompt1 = prompt1;
  settings.Prompt2 = prompt2;
  settings.Prompt3 = prompt3;
  settings.PasswordChar = passwordChar;
  settings.Value1 = value1;
  settings.Value2 = value2;
  settings.Value3 = value3;
  // The settings are a local copy, so leaving here on Cancel keeps all three of the caller's
  // strings as they were.
  if (!Query3Strings(settings)) return false;
  value1 = settings.Value1;
  value2 = settings.Value2;
  value3 = settings.Value3;
  return true;
}

bool TInputQuery::Query3Strings(TQuery3StringsSettings& settings) {
  InputRequireMainThread();
  TInputForm form(settings.Caption);
  TQELEdit* const edit1 = form.AddEdit(settings.Value1, QStringLiteral("Value1Edit"), form.AddLabel(settings.Prompt1));
  TQELEdit* const edit2 = form.AddEdit(settings.Value2, QStringLiteral("Value2Edit"), form.AddLabel(settings.Prompt2));
  TQELEdit* const edit3 = form.AddEdit(settings.Value3, QStringLiteral("Value3Edit"), form.AddLabel(settings.Prompt3));
  // Only the third field can be masked, and accordingly only its text is registered as a secret
  // below.
  MaskInputEdit(*edit3, settings.PasswordChar);
  QCheckBox* box = nullptr;
  // An empty prompt means no check box. The pointer then stays null and CheckBoxChecked keeps the
  // caller's value after OK.
  if (!settings.CheckBoxPrompt.empty()) {
    box = new QCheckBox(InputText(settings.CheckBoxPrompt), &form);
    box->setObjectName(QStringLiteral("CheckBox"));
    box->setChecked(settings.CheckBoxChecked);
    form.AddControl(box);
  }
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  settings.Value1 = InputString(edit1->text());
  settings.Value2 = InputString(edit2->text());
  settings.Value3 = InputString(edit3->text());
  if (settings.PasswordChar != 0) RegisterSecret(settings.Value3);
  if (box) settings.CheckBoxChecked = box->isChecked();
  return true;
}

bool TInputQuery::Credentials(TInputQuerySettings& settings) {
  if (!IsMainThread()) {
    TInputQuerySettings copy = settings;
    const bool confirmed = InputOnMainThread([&] { return Credentials(copy); });
    // The whole struct is copied back, even after Cancel. That changes nothing then, because the
    // dialog writes to its settings only once it is confirmed.
    settings = copy;
    return confirmed;
  }
  TInputForm form(settings.Caption);
  // Wider than the default, 375 instead of 270 pixels with a 12-pixel font, and set before any
  // control is added so that all of them get this width.
  form.SetClientWidth(125 * form.H() / 4);
  TQELEdit* const userEdit =
      form.AddEdit(settings.UserName, QStringLiteral("UserEdit"), form.AddLabel(settings.UserPrompt));
  TQELEdit* const pwdEdit =
      form.AddEdit(settings.Password, QStringLiteral("PasswordEdit"), form.AddLabel(settings.PasswordPrompt));
  MaskInputEdit(*pwdEdit, settings.PasswordChar);
  QCheckBox* persist = nullptr;
  if (!settings.PersistPrompt.empty()) {
    persist = new QCheckBox(InputText(settings.PersistPrompt), &form);
    persist->setObjectName(QStringLiteral("PersistCheckBox"));
    persist->setChecked(settings.Persist);
    form.AddControl(persist);
  }
  QPushButton* const ok = form.AddButtonPanel(true);
  // A user name is required, and a password as well unless the name starts with "certificate:",
  // the prefix that Certificate puts before a file. "bob" without a password keeps OK disabled,
  // "certificate:a.pfx" without one enables it.
  const auto updateOk = [=] {
    const QString user = userEdit->text();
    ok->setEnabled(!user.isEmpty() && (!pwdEdit->text().isEmpty() || user.startsWith(QLatin1String("certificate:"))));
  };
  QObject::connect(userEdit, &QLineEdit::textChanged, &form, updateOk);
  QObject::connect(pwdEdit, &QLineEdit::textChanged, &form, updateOk);
  // The prefilled texts were set before the signals were connected, so the first state of OK has
  // to be computed by hand.
  updateOk();
  // With the user name already filled in, typing starts at the password.
  if (!userEdit->text().isEmpty()) pwdEdit->setFocus();
  if (!form.Run()) return false;
  settings.UserName = InputString(userEdit->text());
  settings.Password = InputString(pwdEdit->text());
  RegisterSecret(settings.Password);
  if (persist) settings.Persist = persist->isChecked();
  return true;
}

bool TInputQuery::Certificate(TInputQuerySettings& settings) {
  if (!IsMainThread()) {
    TInputQuerySettings copy = settings;
    const bool confirmed = InputOnMainThread([&] { return Certificate(copy); });
    settings = copy;
    return confirmed;
  }
  TInputForm form(settings.Caption);
  form.SetClientWidth(125 * form.H() / 4);
  form.AddLabel(Translate("Login with:"));
  auto* const windowsRadio = new QRadioButton(InputTranslated("My Windows account"), &form);
  windowsRadio->setObjectName(QStringLiteral("WindowsRadioButton"));
  windowsRadio->setChecked(true);
  form.AddControl(windowsRadio);
  // Both radio buttons have the form as parent, which makes Qt treat them as one exclusive group;
  // moving one into another container would let both be checked.
  auto* const userRadio = new QRadioButton(InputTranslated("User name or certificate"), &form);
  userRadio->setObjectName(QStringLiteral("UsernamePWRadioButton"));
  form.AddControl(userRadio);

  QLabel* const userLabel = form.AddLabel(settings.UserPrompt);
  auto* const pathRow = new QWidget(&form);
  auto* const pathLayout = new QHBoxLayout(pathRow);
  pathLayout->setContentsMargins(0, 0, 0, 0);
  auto* const certificateEdit = new TQELEdit(pathRow);
  certificateEdit->setObjectName(QStringLiteral("CertificateEdit"));
  auto* const browse = new QToolButton(pathRow);
  browse->setObjectName(QStringLiteral("BrowseButton"));
  browse->setText(QStringLiteral("…"));
  browse->setToolTip(InputTranslated("Select certificate"));
  pathLayout->addWidget(certificateEdit, 1);
  pathLayout->addWidget(browse);
  userLabel->setBuddy(certificateEdit);
  form.AddControl(pathRow);
  QLabel* const pwdLabel = form.AddLabel(settings.PasswordPrompt);
  TQELEdit* const pwdEdit = form.AddEdit(settings.Password, QStringLiteral("PasswordEdit"), pwdLabel);
  MaskInputEdit(*pwdEdit, settings.PasswordChar);
  QCheckBox* persist = nullptr;
  if (!settings.PersistPrompt.empty()) {
    persist = new QCheckBox(InputText(settings.PersistPrompt), &form);
    persist->setObjectName(QStringLiteral("PersistCheckBox"));
    persist->setChecked(settings.Persist);
    form.AddControl(persist);
  }
  QPushButton* const ok = form.AddButtonPanel(true);

  // Captures the widget pointers by value. The widgets belong to the form, and so does the context
  // of the connections, so the lambda is not called after they are gone.
  const auto update = [=] {
    const bool byUser = userRadio->isChecked();
    for (QWidget* const control : {static_cast<QWidget*>(userLabel), static_cast<QWidget*>(pathRow),
                                   static_cast<QWidget*>(pwdLabel), static_cast<QWidget*>(pwdEdit)}) {
      control->setEnabled(byUser);
    }
    // The Windows account needs no further input, so OK is available at once; the other choice
    // requires a name or a path.
    ok->setEnabled(!certificateEdit->text().isEmpty() || windowsRadio->isChecked());
  };
  QObject::connect(windowsRadio, &QRadioButton::toggled, &form, update);
  QObject::connect(userRadio, &QRadioButton::toggled, &form, update);
  QObject::connect(certificateEdit, &QLineEdit::textChanged, &form, update);
  QObject::connect(browse, &QToolButton::clicked, &form, [&form, certificateEdit] {
    // If no file comes back, the path stays as it is. A new text fires textChanged, and through it
    // update re-evaluates the OK button.
    if (const auto file = BrowseForCertificateFile(&form)) certificateEdit->setText(InputText(*file));
  });
  update();
  if (!certificateEdit->text().isEmpty()) pwdEdit->setFocus();
  if (!form.Run()) return false;

  const std::string path = InputString(certificateEdit->text());
  // The choice is encoded in the user name. The first radio button with an empty path gives
  // "auth:MSAL"; with the second, "a.pfx" becomes "certificate:a.pfx" and "bob" stays "bob".
  if (windowsRadio->isChecked()) {
    settings.UserName = "auth:MSAL" + path;
  } else if (path.find(".pfx") != std::string::npos) {
    settings.UserName = "certificate:" + path;
  } else {
    settings.UserName = path;
  }
  settings.Password = InputString(pwdEdit->text());
  RegisterSecret(settings.Password);
  if (persist) settings.Persist = persist->isChecked();
  return true;
}

bool TInputQuery::GoogleDrive(TInputQuerySettings& settings) {
  if (!IsMainThread()) {
    TInputQuerySettings copy = settings;
    const bool confirmed = InputOnMainThread([&] { return GoogleDrive(copy); });
    settings = copy;
    return confirmed;
  }
  // Declared before the form and so destroyed after it, which keeps the object valid for the
  // button's handler throughout the dialog's life.
  std::unique_ptr<IGoogleSignIn> signIn;
  {
    const std::lock_guard lock(gGoogleSignInLock);
    if (gGoogleSignInFactory) signIn = gGoogleSignInFactory();
  }
  TInputForm form("Google Drive");
  form.SetClientWidth(125 * form.H() / 4);
  form.AddLabel(Translate("Currently logged in as:"));
  auto* const panel = new QFrame(&form);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setFixedHeight(ScaleValue(form, 50));
  auto* const emailLabel = new QLabel(InputTranslated("None"), panel);
  emailLabel->setObjectName(QStringLiteral("EmailLabel"));
  QFont bold = emailLabel->font();
  bold.setPointSize(10);
  bold.setBold(true);
  emailLabel->setFont(bold);
  auto* const panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(ScaleValue(form, 6), ScaleValue(form, 6), ScaleValue(form, 3), ScaleValue(form, 3));
  panelLayout->addWidget(emailLabel);
  form.AddControl(panel);
  auto* const authButton = new QPushButton(InputTranslated("Sign in to Google account"), &form);
  authButton->setObjectName(QStringLiteral("AuthButton"));
  // The click handler uses signIn without a null check and relies on the button being disabled
  // when no factory supplied one.
  authButton->setEnabled(signIn != nullptr);
  form.AddControl(authButton);
  auto* const persist = new QCheckBox(InputText(settings.PersistPrompt), &form);
  persist->setObjectName(QStringLiteral("PersistCheckBox"));
  persist->setChecked(settings.Persist);
  form.AddControl(persist);
  QPushButton* const ok = form.AddButtonPanel(true);
  // A stored token is enough to confirm without signing in again; otherwise OK waits for a
  // successful sign-in.
  ok->setEnabled(!settings.Password.empty());

  // Stays empty until a sign-in succeeds, and a later sign-in replaces an earlier one. The
  // settings are not touched before OK.
  std::optional<TGoogleAccount> account;
  const QPointer<QDialog> alive(&form);
  QObject::connect(authButton, &QPushButton::clicked, &form, [&, alive] {
    signIn->Authenticate([&, alive](const TGoogleAccount& signedIn) {
      const auto show = [&, alive, signedIn] {
        // A queued answer can arrive after the dialog was closed. The references captured here
        // point into a stack frame that is then gone, so this check must come before any of them
        // is used.
        if (!alive) return;
        RegisterSecret(signedIn.RefreshToken);
        RegisterSecret(signedIn.AccessToken);
        account = signedIn;
        ok->setEnabled(true);
        emailLabel->setText(InputText(signedIn.EmailAddress));
        authButton->setText(InputTranslated("Authentication was successful"));
        persist->hide();
      };
      // The answer may arrive on another thread, where widgets must not be touched; it is then
      // queued, with the account copied into the lambda.
      if (IsMainThread()) {
        show();
      } else {
        QueueToMainThread(show);
      }
    });
  });
  const bool confirmed = form.Run();
  if (!confirmed) {
    // A sign-in may still be running when the dialog is refused, so it is told to stop.
    if (signIn) signIn->CancelWork();
    return false;
  }
  // Confirmed with a stored token and no new sign-in: the stored account stays.
  if (account) {
    settings.UserName = account->EmailAddress;
    settings.Password = account->RefreshToken;
  }
  // Hiding the check box after a sign-in does not change its state, so the choice made before
  // still counts.
  settings.Persist = persist->isChecked();
  return true;
}

bool TInputQuery::DatePicker(const std::string& caption, const std::string& prompt, TDateTime& value,
                             const TDateTime minValue, const TDateTime maxValue, const TDateTimeKind dateKind,
                             const bool returnFalseIfValueNotChanged) {
  InputRequireMainThread();
  TInputForm form(caption);
  form.AddLabel(prompt);
  auto* const row = new QWidget(&form);
  auto* const rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(10);
  rowLayout->addStretch(1);
  // A value with whole days and a fraction gets both pickers, whatever dateKind says: 45000.5
  // shows the date and 12:00. A bare 0.25 is not above 1 and is left to dateKind.
  const bool hasTime = value > 1 && value - InputDatePart(value) > 0;
  QDateEdit* dateEdit = nullptr;
  QTimeEdit* timeEdit = nullptr;
  const auto makeDate = [&] {
    dateEdit = new QDateEdit(row);
    dateEdit->setObjectName(QStringLiteral("DatePicker"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setFixedWidth(ScaleValue(form, 100));
    // Limits apply only if the maximum lies above the minimum, so passing 0 for both means no
    // limits. Just their day part is used.
    if (maxValue > minValue) dateEdit->setDateRange(InputQDate(minValue), InputQDate(maxValue));
    dateEdit->setDate(InputQDate(value));
    rowLayout->addWidget(dateEdit);
  };
  const auto makeTime = [&] {
    timeEdit = new QTimeEdit(row);
    timeEdit->setObjectName(QStringLiteral("TimePicker"));
    timeEdit->setFixedWidth(ScaleValue(form, 100));
    timeEdit->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    timeEdit->setTime(InputQTime(value));
    rowLayout->addWidget(timeEdit);
  };
  if (hasTime) {
    makeDate();
    makeTime();
  } else if (dateKind == TDateTimeKind::dtkTime) {
    makeTime();
  } else {
    makeDate();
  }
  rowLayout->addStretch(1);
  form.AddControl(row);
  form.AddButtonPanel(true);
  if (!form.Run()) return false;
  // Built from the pickers that exist: a date alone gives 45000, a time alone 0.25, both together
  // 45000.25. The branches match those that created the pickers, so none of the pointers read is
  // null.
  TDateTime chosen = 0;
  if (hasTime) {
    chosen = InputDateFromQDate(dateEdit->date()) + InputTimeFromQTime(timeEdit->time());
  } else if (timeEdit) {
    chosen = InputTimeFromQTime(timeEdit->time());
  } else {
    chosen = InputDateFromQDate(dateEdit->date());
  }
  // Compared as the pickers show it: to the day, to the millisecond.
  const bool changed = hasTime ? (InputDateFromQDate(dateEdit->date()) != InputDatePart(value) ||
                                  timeEdit->time() != InputQTime(value))
                               : (timeEdit ? timeEdit->time() != InputQTime(value)
                                           : InputDateFromQDate(dateEdit->date()) != InputDatePart(value));
  // Without the flag, an unchanged value is still a confirmed answer and returns true. It is not
  // written back, which keeps fractions finer than a millisecond that the pickers would have
  // rounded away.
  if (returnFalseIfValueNotChanged && !changed) return false;
  if (changed) value = chosen;
  return true;
}

int TInputQuery::ComboBox(const std::string& caption, const std::string& prompt,
                          const std::vector<std::string>& values, std::string& selectedText,
                          const std::vector<QIcon>& images, const bool fixedList, const bool showCancel,
                          const int dropDownCount) {
  InputRequireMainThread();
  TInputForm form(caption);
  form.AddLabel(prompt);
  auto* const combo = new TQelComboBoxEx(&form);
  combo->setObjectName(QStringLiteral("ComboBox"));
  combo->setMaxVisibleItems(dropDownCount);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // There may be fewer images than values: with three values and one image, the last two entries
    // are added without an icon.
    if (i < images.size()) {
      combo->addItem(images[i], InputText(values[i]));
    } else {
      combo->addItem(InputText(values[i]));
    }
  }
  combo->setCurrentIndex(values.empty() ? -1 : 0);
  // Free text is possible only without images; a single image makes the box a pure selection list
  // even if fixedList is false.
  combo->setEditable(!fixedList && images.empty());
  // In an editable box this puts the text in as it is, listed or not. In one that is not editable
  // it selects the matching entry, and without a match the first entry stays selected.
  if (!fixedList) combo->setCurrentText(InputText(selectedText));
  form.AddControl(combo);
  form.AddButtonPanel(showCancel);
  // Cancel returns -2 to keep it apart from -1, which a confirmed box gives when no entry is
  // current, as with an empty list.
  if (!form.Run()) return -2;
  selectedText = InputString(combo->currentText());
  return combo->currentIndex();
}

void InstallInputQueryDialogs() {
  SetInputQueryHandler([](const std::string& caption, const std::string& prompt,
                          const std::string& value) -> std::optional<std::string> {
    // The handler receives a constant value while QueryString edits its argument, hence the copy.
    // Cancel becomes an empty optional, so that a confirmed empty text can be told from it.
    std::string text = value;
    if (!TInputQuery::QueryString(caption, prompt, text)) return std::nullopt;
    return text;
  });
  SetCredentialsDialogHandler([](const TCredentialsDialogKind kind, TInputQuerySettings& settings) {
    switch (kind) {
      case TCredentialsDialogKind::GoogleDrive:
        return TInputQuery::GoogleDrive(settings);
      case TCredentialsDialogKind::Certificate:
        return TInputQuery::Certificate(settings);
      case TCredentialsDialogKind::Credentials:
        // Leaves the switch for the plain credentials dialog below, which thereby also serves any
        // kind that has no case of its own.
        break;
    }
    return TInputQuery::Credentials(settings);
  });
}

}  // namespace qel
