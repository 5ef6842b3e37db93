/*
 * Drives the dialogs from inside their own modal loop. A test arms OnModalDialog with a callback
 * and then makes the TInputQuery call, which blocks until the callback has clicked a button or
 * rejected the dialog, so the callback must be armed first. Widgets are found by object name,
 * which makes those names part of what is tested. What the callback sees leaves it through
 * captured locals and is checked after the call, along with the values written back or left alone.
 * The sign-in factory, the installed handlers and the application's display name are process-wide
 * and outlast the test that sets them.
 */
#include "ui/kit/InputQuery.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>

#include "core/Exceptions.h"
#include "core/logging/SecretMask.h"
#include "ui/kit/Edits.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel {
namespace {

using testing::OnModalDialog;

// The name must exist in the dialog, because findChild gives null for an unknown one and the
// result is dereferenced. A test that expects a widget to be absent calls findChild itself.
QPushButton& InputQueryButton(QDialog& dialog, const char* name) { return *dialog.findChild<QPushButton*>(name); }
QLineEdit& InputQueryEdit(QDialog& dialog, const char* name) { return *dialog.findChild<QLineEdit*>(name); }

TEST(InputQueryThreads, CredentialsFromAWorkerShowOnTheMainThreadAndHandTheEntriesBack) {
  TInputQuerySettings settings;
  settings.Caption = "Login to: server";
  settings.UserName = "alice";
  bool shownOnMain = false;
  bool passwordHadFocus = false;
  // Armed before the worker starts, so the dialog cannot appear without a callback waiting for it.
  OnModalDialog([&](QDialog& dialog) {
    shownOnMain = QThread::currentThread() == qApp->thread();
    // Asks the dialog for its focus widget rather than the application, which reports one only
    // while a window of the program is active.
    passwordHadFocus = dialog.focusWidget() == &InputQueryEdit(dialog, "PasswordEdit");
    InputQueryEdit(dialog, "UserEdit").setText("bob");
    InputQueryEdit(dialog, "PasswordEdit").setText("w0rker-secret");
    dialog.findChild<QCheckBox*>("PersistCheckBox")->setChecked(false);
    InputQueryButton(dialog, "OkButton").click();
  });
  // Atomic because the main thread polls it while the worker runs. The plain confirmed needs no
  // such care, as it is read only after join.
  std::atomic<bool> done = false;
  bool confirmed = false;
  std::thread worker([&] {
    confirmed = TInputQuery::Credentials(settings);
    done = true;
  });
  // The main thread has to keep handling events here: the worker waits for the dialog that this
  // thread shows, so joining straight away would leave each waiting for the other.
  EXPECT_TRUE(qel::testing::ProcessEventsUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(shownOnMain);
  EXPECT_TRUE(passwordHadFocus) << "with a user given the password edit takes the focus";
  EXPECT_EQ(settings.UserName, "bob");
  EXPECT_EQ(settings.Password, "w0rker-secret");
  EXPECT_FALSE(settings.Persist);
  EXPECT_EQ(MaskSecrets("login w0rker-secret"), "login " + std::string(kSecretMask))
      << "the typed password is registered as a secret";
}

TEST(InputQueryThreads, MainThreadOnlyQueriesRefuseAWorker) {
  std::string error;
  std::thread worker([&] {
    // Caught inside the thread, since an exception that leaves a std::thread function terminates
    // the program. The text is carried out in error and read after join.
    try {
      std::int64_t value = 1;
      (void)TInputQuery::QueryInteger("c", "p", value, 0, 10, 1);
    } catch (const EInvalidOperation& e) {
      error = e.what();
    }
  });
  worker.join();
  EXPECT_EQ(error, "This TInputQuery function can only be used from the MainThread by now.");
}

TEST(InputQuery, QueryIntegerReadsAll64BitsWithinTheBounds) {
  struct TCase {
    const char* typed;
    std::int64_t min;
    std::int64_t max;
    std::int64_t expected;
  };
  // 5000000000 does not fit in 32 bits, and 9007199254740993 is 2^53 + 1, which a double would
  // round to 9007199254740992. With a maximum of 100, 5000 comes back as 100; with a minimum of 10
  // and no maximum, 3 comes back as 10.
  const TCase cases[] = {
      {"5000000000", 0, 0, 5000000000},
      {"9007199254740993", 0, 0, 9007199254740993},  // beyond what a double holds
      {"5000000000", 0, 10000000000, 5000000000},
      {"5000", 1, 100, 100},
      {"-7", 0, 0, -7},  // a bound of 0 is none
      {"3", 10, 0, 10},
  };
  for (const TCase& test : cases) {
    // 42 is none of the expected results, so a value that was never written back fails the check.
    std::int64_t value = 42;
    OnModalDialog([&](QDialog& dialog) {
      auto* box = dialog.findChild<TQelSpinEditEx*>("NumberBox");
      // Without this the typed digits would join the 42 already shown.
      box->Edit()->clear();
      box->setFocus();
      QTest::keyClicks(box, test.typed);
      InputQueryButton(dialog, "OkButton").setFocus();  // the box loses the focus first, as with a click
      InputQueryButton(dialog, "OkButton").click();
    });
    EXPECT_TRUE(TInputQuery::QueryInteger("Count", "Number:", value, test.min, test.max, 1)) << test.typed;
    EXPECT_EQ(value, test.expected) << test.typed;
  }
  // The way out through Cancel: the large number must be displayed in full and the variable left
  // as it was.
  std::int64_t value = 5000000000;
  std::string shown;
  OnModalDialog([&](QDialog& dialog) {
    shown = dialog.findChild<TQelSpinEditEx*>("NumberBox")->text().toStdString();
    InputQueryButton(dialog, "CancelButton").click();
  });
  EXPECT_FALSE(TInputQuery::QueryInteger("Count", "Number:", value, 0, 0, 1));
  EXPECT_EQ(shown, "5000000000");
  EXPECT_EQ(value, 5000000000);
}

TEST(InputQuery, CredentialsNeedAPasswordUnlessTheUserIsACertificate) {
  struct TCase {
    const char* user;
    const char* password;
    bool okEnabled;
  };
  // The prefix is matched by case: "certificate:" does without a password, "Certificate:" is an
  // ordinary user name and needs one. A password alone is not enough either.
  const TCase cases[] = {
      {"certificate:/home/me/me.pfx", "", true},
      {"Certificate:/home/me/me.pfx", "", false},
      {"alice", "", false},
      {"alice", "pw", true},
      {"", "pw", false},
  };
  for (const TCase& test : cases) {
    TInputQuerySettings settings;
    settings.UserName = "someone";
    settings.Password = "start";
    // Starts as the opposite of the expected state, so the check fails if the callback never ran.
    bool enabled = !test.okEnabled;
    OnModalDialog([&](QDialog& dialog) {
      InputQueryEdit(dialog, "UserEdit").setText(test.user);
      InputQueryEdit(dialog, "PasswordEdit").setText(test.password);
      // Read with no event handling after the edits, so the button must follow each text change at
      // once.
      enabled = InputQueryButton(dialog, "OkButton").isEnabled();
      dialog.reject();
    });
    EXPECT_FALSE(TInputQuery::Credentials(settings));
    EXPECT_EQ(enabled, test.okEnabled) << test.user << " / " << test.password;
    EXPECT_EQ(settings.UserName, "someone") << "cancelled: the values stay";
    EXPECT_EQ(settings.Password, "start");
  }
}

TEST(InputQuery, CertificateGivesTheAccountACertificateOrAUserName) {
  struct TCase {
    bool byUser;
    const char* path;
    const char* expected;
  };
  // The first row leaves the dialog's default choice alone and gives the account marker. The other
  // two pick the user-name choice, where the .pfx path gains the "certificate:" prefix and "alice"
  // is handed back unchanged.
  const TCase cases[] = {
      {false, "", "auth:MSAL"},
      {true, "/home/me/me.pfx", "certificate:/home/me/me.pfx"},
      {true, "alice", "alice"},
  };
  for (const TCase& test : cases) {
    TInputQuerySettings settings;
    settings.UserPrompt = "Username or path to certificate";
    bool pathEnabledAtFirst = true;
    bool okWithoutPath = true;
    OnModalDialog([&](QDialog& dialog) {
      pathEnabledAtFirst = InputQueryEdit(dialog, "CertificateEdit").isEnabled();
      if (test.byUser) {
        dialog.findChild<QRadioButton*>("UsernamePWRadioButton")->click();
        // Read before a path is entered: the choice alone must not enable OK.
        okWithoutPath = InputQueryButton(dialog, "OkButton").isEnabled();
        InputQueryEdit(dialog, "CertificateEdit").setText(test.path);
        InputQueryEdit(dialog, "PasswordEdit").setText("cert-pass");
      }
      InputQueryButton(dialog, "OkButton").click();
    });
    EXPECT_TRUE(TInputQuery::Certificate(settings));
    EXPECT_EQ(settings.UserName, test.expected);
    EXPECT_FALSE(pathEnabledAtFirst) << "the path waits for the user-name choice";
    // The first row never sets okWithoutPath, which then still holds its initial true.
    if (test.byUser) EXPECT_FALSE(okWithoutPath);
  }
}

// Stands in for the browser sign-in. The dialog code receives it as a unique_ptr, so the count of
// cancels lives in the test's own variable, which must outlive this object and can be read after
// it is gone.
class TFakeGoogleSignIn final : public IGoogleSignIn {
 public:
  explicit TFakeGoogleSignIn(int& cancels) : fCancels(cancels) {}
  // The thread is joined before this returns, so onSuccess runs while the main thread is blocked
  // here. A receiver that waited for the main thread inside the callback would never finish; the
  // account has to be queued for it instead.
  void Authenticate(std::function<void(const TGoogleAccount&)> onSuccess) override {
    // As the browser sign-in does: the answer comes from another thread.
    std::thread([onSuccess] { onSuccess({"me@example.com", "refresh-token-1", "access-token-1"}); }).join();
  }
  void CancelWork() override { ++fCancels; }

 private:
  int& fCancels;
};

// Three runs share one settings object: sign in and cancel, sign in and confirm, then open with a
// stored token and no sign-in available. The first run must leave Password empty, or the second
// would start with OK enabled and prove nothing about its sign-in.
TEST(InputQuery, GoogleDriveNeedsAStoredTokenOrASignIn) {
  int cancels = 0;
  SetGoogleSignInFactory([&] { return std::make_unique<TFakeGoogleSignIn>(cancels); });
  TInputQuerySettings settings;
  settings.PersistPrompt = "Keep me logged in";
  bool okBefore = true;
  bool okAfter = false;
  std::string email;
  OnModalDialog([&](QDialog& dialog) {
    okBefore = InputQueryButton(dialog, "OkButton").isEnabled();
    InputQueryButton(dialog, "AuthButton").click();
    // The account arrives from another thread, so OK may become enabled only after further events
    // have been handled.
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return InputQueryButton(dialog, "OkButton").isEnabled(); }));
    okAfter = true;
    email = dialog.findChild<QLabel*>("EmailLabel")->text().toStdString();
    InputQueryButton(dialog, "CancelButton").click();
  });
  EXPECT_FALSE(TInputQuery::GoogleDrive(settings));
  EXPECT_FALSE(okBefore);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(email, "me@example.com");
  EXPECT_EQ(cancels, 1) << "cancel after a sign-in still cancels the helper's work";
  EXPECT_TRUE(settings.Password.empty());

  OnModalDialog([&](QDialog& dialog) {
    InputQueryButton(dialog, "AuthButton").click();
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return InputQueryButton(dialog, "OkButton").isEnabled(); }));
    InputQueryButton(dialog, "OkButton").click();
  });
  EXPECT_TRUE(TInputQuery::GoogleDrive(settings));
  EXPECT_EQ(settings.UserName, "me@example.com");
  EXPECT_EQ(settings.Password, "refresh-token-1");

  // A stored token: OK at once, and the stored account stays.
  SetGoogleSignInFactory(nullptr);
  // Both fields still hold the account of the run before. Different values show that confirming
  // without a sign-in keeps what was passed in.
  settings.UserName = "stored@example.com";
  settings.Password = "stored-token";
  bool authOffered = true;
  OnModalDialog([&](QDialog& dialog) {
    authOffered = InputQueryButton(dialog, "AuthButton").isEnabled();
    InputQueryButton(dialog, "OkButton").click();
  });
  EXPECT_TRUE(TInputQuery::GoogleDrive(settings));
  EXPECT_FALSE(authOffered) << "without a sign-in there is nothing to start";
  EXPECT_EQ(settings.UserName, "stored@example.com");
  EXPECT_EQ(settings.Password, "stored-token");
}

// Index 1 is selected before Cancel, so the answer -2 shows that the selection is dropped. It also
// differs from the -1 that Qt uses for a combo box with no selection.
TEST(InputQuery, ACancelledComboBoxAnswersMinusTwoAndKeepsTheText) {
  std::string selected = "before";
  OnModalDialog([](QDialog& dialog) {
    dialog.findChild<QComboBox*>("ComboBox")->setCurrentIndex(1);
    InputQueryButton(dialog, "CancelButton").click();
  });
  EXPECT_EQ(TInputQuery::ComboBox("c", "p", {"one", "two"}, selected, {}, true, true, 8), -2);
  EXPECT_EQ(selected, "before");
  OnModalDialog([](QDialog& dialog) {
    dialog.findChild<QComboBox*>("ComboBox")->setCurrentIndex(1);
    // Looked up directly because the button must be missing when showCancel is false.
    EXPECT_EQ(dialog.findChild<QPushButton*>("CancelButton"), nullptr);
    InputQueryButton(dialog, "OkButton").click();
  });
  // Indexes count from 0, so 1 is "two".
  EXPECT_EQ(TInputQuery::ComboBox("c", "p", {"one", "two"}, selected, {}, true, false, 8), 1);
  EXPECT_EQ(selected, "two");
}

TEST(InputQuery, DatePickerShowsTheFieldsTheValueHas) {
  struct TCase {
    TDateTime value;
    TDateTimeKind kind;
    bool date;
    bool time;
  };
  // A value counts days and keeps the time as a fraction. 45000.5 has both parts and gets both
  // fields although the kind only says date; 45000 has no time and 0.5 has no date, so each gets a
  // single field.
  const TCase cases[] = {
      {45000.5, TDateTimeKind::dtkDate, true, true},
      {45000, TDateTimeKind::dtkDate, true, false},
      {0.5, TDateTimeKind::dtkTime, false, true},
  };
  for (const TCase& test : cases) {
    TDateTime value = test.value;
    bool hasDate = false;
    bool hasTime = false;
    OnModalDialog([&](QDialog& dialog) {
      hasDate = dialog.findChild<QDateEdit*>("DatePicker") != nullptr;
      hasTime = dialog.findChild<QTimeEdit*>("TimePicker") != nullptr;
      InputQueryButton(dialog, "OkButton").click();
    });
    EXPECT_FALSE(TInputQuery::DatePicker("c", "p", value, 0, 0, test.kind, true)) << "unchanged: false";
    EXPECT_EQ(hasDate, test.date) << test.value;
    EXPECT_EQ(hasTime, test.time) << test.value;
    // Compared exactly: reading the value through the fields and confirming must not shift it.
    EXPECT_EQ(value, test.value);
  }
  TDateTime value = 45000.5;  // 2023-03-15 12:00
  OnModalDialog([](QDialog& dialog) {
    dialog.findChild<QDateEdit*>("DatePicker")->setDate(QDate(2023, 3, 16));
    dialog.findChild<QTimeEdit*>("TimePicker")->setTime(QTime(18, 0));
    InputQueryButton(dialog, "OkButton").click();
  });
  EXPECT_TRUE(TInputQuery::DatePicker("c", "p", value, 0, 0, TDateTimeKind::dtkDate, true));
  // One day later makes 45001 and 18:00 is 0.75 of a day, together 45001.75. The bounds of 0
  // passed above do not limit it.
  EXPECT_DOUBLE_EQ(value, 45001.75);
}

TEST(InputQuery, TheInstalledSlotsReachTheDialogs) {
  InstallInputQueryDialogs();
  OnModalDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "New folder");
    InputQueryEdit(dialog, "ValueEdit").setText("Reports");
    InputQueryButton(dialog, "OkButton").click();
  });
  // This is the free function that goes through the installed handler, not
  // TInputQuery::QueryString. It returns the text instead of writing it to an argument.
  EXPECT_EQ(QueryString("New folder", "Name:", "New folder (2)"), "Reports");
  bool certificateDialog = false;
  OnModalDialog([&](QDialog& dialog) {
    // The radio button identifies the certificate dialog, which shows that the kind passed below
    // reaches the right one.
    certificateDialog = dialog.findChild<QRadioButton*>("WindowsRadioButton") != nullptr;
    dialog.reject();
  });
  TInputQuerySettings settings;
  EXPECT_FALSE(ShowCredentialsDialog(TCredentialsDialogKind::Certificate, settings));
  EXPECT_TRUE(certificateDialog);
  // The handlers are global, so they are removed again to keep later tests from opening real
  // dialogs through them.
  SetInputQueryHandler(nullptr);
  SetCredentialsDialogHandler(nullptr);
}

TEST(InputQuery, AnEmptyCaptionIsTheApplicationsTitleAndPasswordsAreMasked) {
  QApplication::setApplicationDisplayName("Tolvane test");
  std::string value = "pw";
  QString title;
  // Starts as Normal, so the final check cannot pass unless the dialog's edit was really read.
  QLineEdit::EchoMode mode = QLineEdit::Normal;
  OnModalDialog([&](QDialog& dialog) {
    title = dialog.windowTitle();
    mode = InputQueryEdit(dialog, "ValueEdit").echoMode();
    dialog.reject();
  });
  EXPECT_FALSE(TInputQuery::Password("", "Password:", '*', value));
  EXPECT_EQ(title, "Tolvane test");
  EXPECT_EQ(mode, QLineEdit::Password);
}

TEST(InputQuery, PasswordDialogStandsWhereAskedAlignedByX) {
  for (const TAlignment align : {TAlignment::taLeftJustify, TAlignment::taRightJustify, TAlignment::taCenter}) {
    TPasswordQuerySettings settings;
    settings.DialogPosition = QPoint(400, 300);
    settings.Align = align;
    settings.Value = "old";
    QPoint at;
    int width = 0;
    OnModalDialog([&](QDialog& dialog) {
      at = dialog.pos();
      // The width is taken from the dialog on screen, since the right and centre positions are
      // derived from it.
      width = dialog.width();
      InputQueryEdit(dialog, "ValueEdit").setText("new-secret");
      InputQueryButton(dialog, "OkButton").click();
    });
    EXPECT_TRUE(TInputQuery::Password(settings));
    // X names the left edge, the right edge or the middle. For a dialog 200 wide, 400 puts the
    // left edge at 400, 200 or 300 in turn; Y is used as given.
    const int expected = align == TAlignment::taLeftJustify    ? 400
                         : align == TAlignment::taRightJustify ? 400 - width
                                                               : 400 - width / 2;
    EXPECT_EQ(at, QPoint(expected, 300)) << static_cast<int>(align);
    EXPECT_EQ(settings.Value, "new-secret");
  }
  EXPECT_EQ(MaskSecrets("new-secret"), std::string(kSecretMask));
}

TEST(InputQuery, Query3StringsHandsBackTheValuesAndTheBox) {
  TQuery3StringsSettings settings;
  settings.Prompt1 = "Server:";
  settings.Prompt2 = "User:";
  settings.Prompt3 = "Password:";
  settings.PasswordChar = '*';
  // Never edited in the dialog, so it must come back as "a".
  settings.Value1 = "a";
  settings.CheckBoxPrompt = "Remember";
  bool masked = false;
  OnModalDialog([&](QDialog& dialog) {
    // PasswordChar applies to the third value only; the first must stay readable.
    masked = InputQueryEdit(dialog, "Value3Edit").echoMode() == QLineEdit::Password &&
             InputQueryEdit(dialog, "Value1Edit").echoMode() == QLineEdit::Normal;
    InputQueryEdit(dialog, "Value2Edit").setText("bob");
    InputQueryEdit(dialog, "Value3Edit").setText("third-secret");
    // The box is there because CheckBoxPrompt is not empty.
    dialog.findChild<QCheckBox*>("CheckBox")->setChecked(true);
    InputQueryButton(dialog, "OkButton").click();
  });
  EXPECT_TRUE(TInputQuery::Query3Strings(settings));
  EXPECT_TRUE(masked);
  EXPECT_EQ(settings.Value1, "a");
  EXPECT_EQ(settings.Value2, "bob");
  EXPECT_EQ(settings.Value3, "third-secret");
  EXPECT_TRUE(settings.CheckBoxChecked);
  EXPECT_EQ(MaskSecrets("third-secret"), std::string(kSecretMask));
}

}  // namespace
}  // namespace qel
