#pragma once
// Small modal dialogs built in code that ask for a text, a number, a size, a
// date, a choice from a list, a password, a user name and password, sign-in
// credentials, a Google Drive sign-in or a Microsoft-account-or-certificate
// login. Each call builds its dialog, shows it and frees it; true (or the
// chosen index) when the user confirmed with OK, and the values are written
// back only then.
//
// Password, QueryString, Credentials, GoogleDrive and Certificate may be
// called from any thread: they show on the main thread and the caller waits.
// The others raise EInvalidOperation off the main thread. Every password the
// user types is registered as a secret before it leaves the dialog, so that
// no log shows it.
//
//   std::string name = "New folder";
//   if (TInputQuery::QueryString("Create folder", "Name:", name)) ...

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtGui/QIcon>

#include "columns/ColumnInfo.h"
#include "core/EnumTexts.h"
#include "core/security/GoogleAccount.h"
#include "core/text/DateTimeConvert.h"
#include "model/UserDialogs.h"

class QWidget;

namespace qel {

QEL_ENUM(TDateTimeKind, dtkDate, dtkTime);

struct TPasswordQuerySettings {
  std::string Caption;
  std::string Prompt;
  // 0: the text is shown.
  char PasswordChar = '*';
  // (-1, -1): centred on the screen; otherwise X is read by Align.
  QPoint DialogPosition{-1, -1};
  TAlignment Align = TAlignment::taLeftJustify;
  std::string Value;
};

struct TQuery3StringsSettings {
  std::string Caption;
  std::string Prompt1;
  std::string Prompt2;
  std::string Prompt3;
  // Masks the third value; 0: shown.
  char PasswordChar = 0;
  std::string Value1;
  std::string Value2;
  std::string Value3;
  // Empty: no check box.
  std::string CheckBoxPrompt;
  bool CheckBoxChecked = false;
};

// The browser sign-in behind the Google Drive dialog, supplied by the
// cloud layer. Authenticate starts it and calls onSuccess (on any thread)
// with the account once the user has signed in; CancelWork ends a sign-in
// still running.
class IGoogleSignIn {
 public:
  virtual ~IGoogleSignIn() = default;
  virtual void Authenticate(std::function<void(const TGoogleAccount& account)> onSuccess) = 0;
  virtual void CancelWork() = 0;
};
using TGoogleSignInFactory = std::function<std::unique_ptr<IGoogleSignIn>()>;
// Installs the sign-in; empty: none, and the dialog offers no sign-in.
void SetGoogleSignInFactory(TGoogleSignInFactory factory);

// Asks for a certificate file ("*.pfx"); nothing when cancelled.
[[nodiscard]] std::optional<std::string> BrowseForCertificateFile(QWidget* parent);

class TInputQuery {
 public:
  TInputQuery() = delete;

  static bool QueryString(const std::string& caption, const std::string& prompt, std::string& value);
  // A whole number; bounds of 0 are none, others correct the value.
  static bool QueryInteger(const std::string& caption, const std::string& prompt, std::int64_t& value,
                           std::int64_t minValue, std::int64_t maxValue, std::int64_t increment);
  static bool QuerySizeValue(const std::string& caption, const std::string& prompt, std::int64_t& value);
  static bool Password(const std::string& caption, const std::string& prompt, char passwordChar, std::string& value);
  static bool Password(TPasswordQuerySettings& settings);
  static bool UserAndPwd(const std::string& caption, const std::string& userPrompt, const std::string& pwdPrompt,
                         char passwordChar, std::string& user, std::string& password);
  // User name and password; OK needs a user and a password, or a user
  // "certificate:..." without one.
  static bool Credentials(TInputQuerySettings& settings);
  // The account of a sign-in: User the e-mail address, Password the
  // refresh token. OK needs a stored token (settings.Password) or a sign-in.
  static bool GoogleDrive(TInputQuerySettings& settings);
  // The user's Microsoft account ("auth:MSAL"), a certificate file
  // ("certificate:" and its path) or a user name, and a password.
  static bool Certificate(TInputQuerySettings& settings);
  static bool Query3Strings(const std::string& caption, const std::string& prompt1, const std::string& prompt2,
                            const std::string& prompt3, char passwordChar, std::string& value1, std::string& value2,
                            std::string& value3);
  static bool Query3Strings(TQuery3StringsSettings& settings);
  // A date, a time or (for a value with both) a date and a time. With
  // returnFalseIfValueNotChanged an unchanged value answers false.
  static bool DatePicker(const std::string& caption, const std::string& prompt, TDateTime& value, TDateTime minValue,
                         TDateTime maxValue, TDateTimeKind dateKind, bool returnFalseIfValueNotChanged);
  // The index chosen (selectedText its text), or -2 when cancelled.
  static int ComboBox(const std::string& caption, const std::string& prompt, const std::vector<std::string>& values,
                      std::string& selectedText, const std::vector<QIcon>& images, bool fixedList, bool showCancel,
                      int dropDownCount);
};

// Installs the dialogs above as the program's input query and sign-in
// dialogs (model/UserDialogs.h).
void InstallInputQueryDialogs();

}  // namespace qel
