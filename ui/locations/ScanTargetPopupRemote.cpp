/*
 * Builds, reads, fills and trims the cards for remote targets, all through one record of borrowed
 * widget pointers. BuildRemoteCard stores the pointers, so it comes first; ConnectRemoteCards
 * needs the SharePoint, S3 and Google Drive cards built. ReadRemoteCard then gathers widget texts
 * into a fields struct from which a URL is made, and WriteRemoteCard goes the opposite way. Signal
 * handlers hold a reference to the record, so it must stay at its address while the widgets can
 * emit. Google Drive differs: its target text sits in the dialog's URL edit and its account in the
 * record itself.
 */
#include "ui/locations/ScanTargetPopupRemote.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <string>

#include "enumerators/UserLoginHelper.h"
#include "core/Translate.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/ResourcesIndices.h"

namespace qel {

namespace {

// Captions, object names and icons of the remote kinds; RemoteCardSpecs hands them out in this
// order. The array deduces its length from the entries, so adding a kind needs no count, but it
// does need a case in the switches below. An & marks the mnemonic letter.
constexpr std::array kRemoteCards{
    TRemoteCardSpec{TScanTargetCard::Outlook, "&Outlook   ", "CardOutlook", ImageIndex::Outlook_Icon},
    TRemoteCardSpec{TScanTargetCard::SharePoint, "SharePo&int   ", "CardSharepoint", ImageIndex::SharePoint},
    TRemoteCardSpec{TScanTargetCard::GoogleDrive, "&Google Drive", "CardGoogle", ImageIndex::GoogleDrive},
    TRemoteCardSpec{TScanTargetCard::S3, "S3   ", "CardS3", ImageIndex::S3_Icon},
    TRemoteCardSpec{TScanTargetCard::Azure, "Azure &Blob   ", "CardAzure", ImageIndex::Azure_Icon},
    TRemoteCardSpec{TScanTargetCard::SSH, "&SSH   ", "CardSSH", ImageIndex::Console},
    TRemoteCardSpec{TScanTargetCard::WebDAV, "&WebDAV   ", "CardWebdav", ImageIndex::FiletypeHTML},
};

QString CardText(const char* text) { return QString::fromStdString(Translate(text)); }

// Text crosses between Qt and std::string as UTF-8 in both directions, so names outside ASCII
// survive a read followed by a write.
std::string EditText(const QLineEdit* edit) { return edit->text().toStdString(); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }
// setText moves the cursor to the end and drops the undo history, so this suits a finished entry
// rather than one still being typed. textChanged fires only if trimming altered the text.
void Trim(QLineEdit* edit) { SetText(edit, TrimBlanksAndTabs(EditText(edit))); }

// A row of a card's form; the edit is named and tells changes.
QLineEdit* AddEdit(QFormLayout& form, QWidget* card, const char* label, const char* name,
                   const std::function<void()>& changed, bool masked = false, const char* hint = nullptr) {
  // The card is the Qt parent and deletes the edit; the returned pointer is borrowed.
  auto* edit = new QLineEdit(card);
  edit->setObjectName(QString::fromLatin1(name));
  if (masked) edit->setEchoMode(QLineEdit::Password);
  if (hint != nullptr) edit->setPlaceholderText(CardText(hint));
  auto* caption = new QLabel(CardText(label), card);
  // The buddy makes the label's mnemonic focus the edit: with "&Path (optional):" Alt+P lands in
  // the path field.
  caption->setBuddy(edit);
  form.addRow(caption, edit);
  // The callback is captured by value because the caller's reference may be gone when the user
  // types. textChanged also fires for setText, so filling a card from code reports changes too,
  // field by field, while the card is still half written.
  QObject::connect(edit, &QLineEdit::textChanged, card, [changed] { changed(); });
  return edit;
}

// The box gets a row across both columns. Its toggling is not reported; a box that alters the
// target has to be connected by its builder, as the site collections box is.
QCheckBox* AddCheckBox(QFormLayout& form, QWidget* card, const char* caption, const char* name, bool checked) {
  auto* box = new QCheckBox(CardText(caption), card);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  form.addRow(box);
  return box;
}

// The persistent logins, when the program's options exist.
TLoginStore* PersistentLogins() {
  // Null when no options exist, when they are of another type, or when they hold no login store.
  // The pointer carries no ownership.
  auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetUserLogins().get() : nullptr;
}

// May be null for the same reasons of existence and type, so callers test it before reading or
// storing a setting.
TQELDiskSpaceGlobalOptions* ProductOptions() {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

// Snapshot of the SharePoint widgets, used for reading the target and as the starting point when
// one is written.
TSharePointCardFields SharePointFields(const TScanTargetRemoteControls& c) {
  TSharePointCardFields fields;
  fields.Server = EditText(c.SharepointHostEdit);
  fields.Path = EditText(c.SharepointPathEdit);
  fields.UserName = EditText(c.SharepointUserNameEdit);
  fields.CertificatePath = EditText(c.SharepointCertificateFilePathEdit);
  fields.Password = EditText(c.SharepointPasswordEdit);
  // The certificate button is asked first, then the user name; anything else counts as the account
  // login, which is also the state after building.
  fields.Login = c.SharepointCertificateFileRadioButton->isChecked() ? TSharePointLogin::Certificate
                 : c.SharepointUserNameRadioButton->isChecked()      ? TSharePointLogin::UserName
                                                                      : TSharePointLogin::WindowsAccount;
  fields.SiteCollections = c.SharePointSideCollectionsCheckBox->isChecked();
  // Taken from the flag rather than from the widget, whose isVisible() would also be false while
  // the card itself is not on screen.
  fields.PathRowShown = !c.PathRowHidden;
  return fields;
}

// The values are matched by position: compatible, bucket, endpoint, prefix, access key, secret
// key. The texts share one type, so reordering the struct's members would swap them without a
// compile error.
TS3CardFields S3Fields(const TScanTargetRemoteControls& c) {
  return {c.S3CompatibleRadioButton->isChecked(), EditText(c.S3BucketNameEdit),      EditText(c.S3EndpointEdit),
          EditText(c.S3PathEdit),                     EditText(c.S3AccessKeyEdit),       EditText(c.S3SecretAccessKeyEdit)};
}

void BuildSharePoint(TScanTargetRemoteControls& c, QWidget* card, QFormLayout& form,
                     const std::function<void()>& changed) {
  c.SharepointHostEdit = AddEdit(form, card, "Server &name:", "SharepointHostEdit", changed, false,
                                 "tenant.sharepoint.com/sites/team");
  // AddEdit created the caption, so it is fetched back from the form. SetSharePointPathRowHidden
  // needs it as a QLabel to change its text.
  c.SharepointHostLabel = qobject_cast<QLabel*>(form.labelForField(c.SharepointHostEdit));
  c.SharepointHostEdit->setToolTip(
      CardText("Enter your Sharepoint Online path here for example by copying a path from your web browser."));
  c.SharepointPathEdit = AddEdit(form, card, "&Path (optional):", "SharepointPathEdit", changed);
  c.SharepointPathRow = form.labelForField(c.SharepointPathEdit);
  // The three buttons share this parent, which is what makes Qt treat them as one exclusive group.
  // Placed directly on the card they would join any other radio buttons there.
  auto* logins = new QWidget(card);
  auto* loginLayout = new QHBoxLayout(logins);
  loginLayout->setContentsMargins(0, 0, 0, 0);
  // The desktop session's single sign-on account.
  c.SharepointAccountRadioButton = new QRadioButton(CardText("&Organisation account (single sign-on)"), logins);
  c.SharepointAccountRadioButton->setObjectName(QStringLiteral("SharepointAccountRadioButton"));
  c.SharepointAccountRadioButton->setChecked(true);
  c.SharepointUserNameRadioButton = new QRadioButton(CardText("Use&r name"), logins);
  c.SharepointUserNameRadioButton->setObjectName(QStringLiteral("SharepointUserNameRadioButton"));
  c.SharepointCertificateFileRadioButton = new QRadioButton(CardText("Cer&tificate"), logins);
  c.SharepointCertificateFileRadioButton->setObjectName(QStringLiteral("SharepointCertificateFileRadioButton"));
  for (QRadioButton* button :
       {c.SharepointAccountRadioButton, c.SharepointUserNameRadioButton, c.SharepointCertificateFileRadioButton})
    loginLayout->addWidget(button);
  logins->setToolTip(CardText(
      "If you select \"Windows account\", an attempt will be made to log in to Sharepoint using the credentials you "
      "used to log in to your PC.\r\n\r\nThe \"User name\" option allows you to log in explicitly using the "
      "credentials for your SharePoint Online account.\r\n\r\nUser-independent login to SharePoint is done via "
      "certificate-based authentication."));
  form.addRow(logins);
  c.SharepointUserNameEdit = AddEdit(form, card, "&User name:", "SharepointUserNameEdit", changed);
  c.SharepointUserNameEdit->setPlaceholderText(CardText("Enter the user name and domain here"));
  c.SharepointUserNameLabel = qobject_cast<QLabel*>(form.labelForField(c.SharepointUserNameEdit));
  // Made by hand instead of with AddEdit because it has no caption of its own:
  // UpdateSharePointLoginRows lends it the user name label. It therefore needs its own connection
  // to the change callback.
  c.SharepointCertificateFilePathEdit = new QLineEdit(card);
  c.SharepointCertificateFilePathEdit->setObjectName(QStringLiteral("SharepointCertificateFilePathEdit"));
  c.SharepointCertificateFilePathEdit->setPlaceholderText(QStringLiteral("*.pfx"));
  c.SharepointCertificateFilePathEdit->setVisible(false);
  QObject::connect(c.SharepointCertificateFilePathEdit, &QLineEdit::textChanged, card, [changed] { changed(); });
  form.addRow(QString(), c.SharepointCertificateFilePathEdit);
  c.SharepointPasswordEdit = AddEdit(form, card, "Passw&ord:", "SharepointPasswordEdit", changed, true,
                                     "Enter the password here");
  c.SharepointPasswordRow = form.labelForField(c.SharepointPasswordEdit);
  // Checked from the start, unlike the save boxes of the other cards.
  c.SharepointPersistCredentialsCheckBox = AddCheckBox(form, card, "&Save these credentials for future usage",
                                                       "SharepointPersistCredentialsCheckBox", true);
  c.SharePointSideCollectionsCheckBox =
      AddCheckBox(form, card, "Scan all SharePoint Site &Collections", "SharePointSideCollectionsCheckBox", false);
  // Scanning all site collections leaves no use for a path, so its row is greyed while the box is
  // checked; the text stays. toggled also fires for setChecked, which keeps the row in step when
  // WriteRemoteCard sets the box.
  QObject::connect(c.SharePointSideCollectionsCheckBox, &QCheckBox::toggled, card, [&c, changed](bool checked) {
    c.SharepointPathEdit->setEnabled(!checked);
    c.SharepointPathRow->setEnabled(!checked);
    changed();
  });
}

void BuildS3(TScanTargetRemoteControls& c, QWidget* card, QFormLayout& form, const std::function<void()>& changed) {
  // The common parent makes the two service buttons exclusive, as with the SharePoint logins.
  auto* services = new QWidget(card);
  services->setObjectName(QStringLiteral("SelectS3Service"));
  auto* serviceLayout = new QHBoxLayout(services);
  serviceLayout->setContentsMargins(0, 0, 0, 0);
  c.AmazonS3RadioButton = new QRadioButton(CardText("Amazon S3"), services);
  c.AmazonS3RadioButton->setChecked(true);
  c.S3CompatibleRadioButton = new QRadioButton(CardText("S3 Compatible"), services);
  serviceLayout->addWidget(c.AmazonS3RadioButton);
  serviceLayout->addWidget(c.S3CompatibleRadioButton);
  form.addRow(services);
  c.S3BucketNameEdit = AddEdit(form, card, "Bucket &name:", "S3BucketNameEdit", changed);
  c.S3EndpointEdit = AddEdit(form, card, "Endpoint:", "S3CompatibleEndpointEdit", changed, false,
                             "https://s3.example.com:9000");
  c.S3EndpointRow = form.labelForField(c.S3EndpointEdit);
  c.S3PathEdit = AddEdit(form, card, "&Prefix (optional):", "S3PathEdit", changed);
  c.S3AccessKeyEdit = AddEdit(form, card, "A&ccess key:", "S3AccessKeyEdit", changed);
  c.S3SecretAccessKeyEdit = AddEdit(form, card, "Sec&ret access key:", "S3SecretAccessKeyEdit", changed, true);
  c.S3PreserveCredentialsCheckbox =
      AddCheckBox(form, card, "Save these credentials for future usage", "S3PreserveCredentialsCheckbox", false);
  // Has to come last, since it touches the endpoint edit and its label. Amazon S3 is preselected,
  // so the endpoint row starts hidden.
  UpdateS3ServiceRows(c);
}

// Takes no change callback because the card has no text field; the target is typed in the dialog's
// URL edit.
void BuildGoogleDrive(TScanTargetRemoteControls& c, QWidget* card, QFormLayout& form) {
  c.GoogleEmailLabel = new QLabel(CardText("None"), card);
  c.GoogleEmailLabel->setObjectName(QStringLiteral("GoogleEmailLabel"));
  form.addRow(CardText("Currently logged in as:"), c.GoogleEmailLabel);
  c.GoogleAuthButton = new QPushButton(CardText("Sign in to Google account"), card);
  c.GoogleAuthButton->setObjectName(QStringLiteral("GoogleAuthButton"));
  form.addRow(c.GoogleAuthButton);
  c.CheckBoxGoogleDriveSaveLogin =
      AddCheckBox(form, card, "Keep me logged in", "CheckBoxGoogleDriveSaveLogin", false);
}

// Brings label, save box, sign-in button and confirm button in line with the account in the
// record. It must run after every change of e-mail or token. The confirm button lies outside this
// card, so a call has an effect beyond it.
void ShowGoogleAccount(TScanTargetRemoteControls& c) {
  // Both parts are required: an e-mail address with an empty token still shows "None" and keeps
  // the confirm button disabled.
  const bool signedIn = !c.GoogleDriveEmail.empty() && !c.GoogleDriveRefreshToken.empty();
  c.GoogleEmailLabel->setText(signedIn ? QString::fromStdString(c.GoogleDriveEmail) : CardText("None"));
  // The choice to stay logged in is offered before signing in; afterwards the box is hidden but
  // keeps its state, which is still read.
  c.CheckBoxGoogleDriveSaveLogin->setVisible(!signedIn);
  if (c.ConfirmButton != nullptr) c.ConfirmButton->setEnabled(signedIn);
  if (signedIn) {
    c.GoogleAuthButton->setText(CardText("Sign out of Google account"));
    c.GoogleAuthButton->setEnabled(true);
  } else if (c.GoogleSignInAvailable && c.GoogleSignInAvailable()) {
    c.GoogleAuthButton->setText(CardText("Sign in to Google account"));
    c.GoogleAuthButton->setEnabled(true);
  } else {
    c.GoogleAuthButton->setText(CardText("Sign-in is not available"));
    c.GoogleAuthButton->setEnabled(false);
  }
}

// One button serves both directions, and the account in the record decides which. An early return
// leaves record and display as they were.
void GoogleAuthClicked(TScanTargetRemoteControls& c) {
  if (!c.GoogleDriveEmail.empty() && !c.GoogleDriveRefreshToken.empty()) {
    // Sign out: only when the stored account could be removed.
    if (!TUserLoginHelper::TryRemoveGoogleDriveLogin(PersistentLogins())) return;
    c.GoogleDriveEmail.clear();
    c.GoogleDriveRefreshToken.clear();
  } else {
    // The sign-in fills local strings first, so a cancelled or failed attempt cannot leave half an
    // account in the record.
    std::string email;
    std::string token;
    // An empty std::function throws when called, hence the test before the call.
    if (!c.GoogleSignIn || !c.GoogleSignIn(email, token)) return;
    c.GoogleDriveEmail = email;
    c.GoogleDriveRefreshToken = token;
    if (auto* options = ProductOptions()) options->SetSaveGoogleDriveToken(c.CheckBoxGoogleDriveSaveLogin->isChecked());
  }
  ShowGoogleAccount(c);
}

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const TRemoteCardSpec> RemoteCardSpecs() { return kRemoteCards; }

// Call once per card: the form installs itself as the card's layout, and Qt does not accept a
// second one on the same widget. Kinds that are not remote get an empty form.
void BuildRemoteCard(TScanTargetRemoteControls& c, TScanTargetCard kind, QWidget* card,
                     const std::function<void()>& changed) {
  auto* form = new QFormLayout(card);
  switch (kind) {
    case TScanTargetCard::SharePoint: BuildSharePoint(c, card, *form, changed); break;
    case TScanTargetCard::SSH:
      c.SSHServernameEdit = AddEdit(*form, card, "Server &name:", "SSHServernameEdit", changed);
      c.SSHPathEdit = AddEdit(*form, card, "&Path (optional):", "SSHPathEdit", changed);
      c.SSHUsernameEdit = AddEdit(*form, card, "&Username:", "SSHUsernameEdit", changed);
      c.SSHPasswordEdit =
          AddEdit(*form, card, "Passw&ord:", "SSHPasswordEdit", changed, true, "Enter the password here");
      c.SSHPersistCredentialsCheckBox =
          AddCheckBox(*form, card, "Save these credentials for future usage", "SSHPersistCredentialsCheckBox", false);
      break;
    case TScanTargetCard::S3: BuildS3(c, card, *form, changed); break;
    case TScanTargetCard::Azure:
      c.AzureContainerNameEdit = AddEdit(*form, card, "Container &name:", "AzureContainerNameEdit", changed);
      c.AzurePathEdit = AddEdit(*form, card, "Virtual directory &prefix (optional):", "AzurePathEdit", changed);
      c.AzureAccountNameEdit = AddEdit(*form, card, "Sto&rage account name:", "AzureAccountNameEdit", changed);
      c.AzureAccessKeyEdit =
          AddEdit(*form, card, "A&ccess key:", "AzureAccessKeyEdit", changed, true, "Enter the access key here");
      c.AzurePreserveCredentialsCheckbox = AddCheckBox(*form, card, "Save these credentials for future usage",
                                                       "AzurePreserveCredentialsCheckbox", false);
      break;
    case TScanTargetCard::WebDAV:
      c.WebdavServernameEdit =
          AddEdit(*form, card, "Server &name:", "WebdavServernameEdit", changed, false, "https://dav.example.com");
      c.WebdavPathEdit = AddEdit(*form, card, "&Path (optional):", "WebdavPathEdit", changed);
      break;
    case TScanTargetCard::Outlook: {
      c.MailBoxComboBox = new QComboBox(card);
      c.MailBoxComboBox->setObjectName(QStringLiteral("MailBoxComboBox"));
      // Editable, so a mailbox missing from the list can be typed; for that reason the reader
      // takes the current text and not an index.
      c.MailBoxComboBox->setEditable(true);
      auto* caption = new QLabel(CardText("&Mailbox:"), card);
      caption->setBuddy(c.MailBoxComboBox);
      form->addRow(caption, c.MailBoxComboBox);
      // Fires for picking an entry as well as for typing.
      QObject::connect(c.MailBoxComboBox, &QComboBox::currentTextChanged, card, [changed] { changed(); });
      c.MailPathEdit = AddEdit(*form, card, "&Subpath (optional):", "MailPathEdit", changed);
      break;
    }
    case TScanTargetCard::GoogleDrive: BuildGoogleDrive(c, card, *form); break;
    default: break;
  }
}

// Dereferences the radio buttons and the Google button, so it would crash if one of those three
// cards had not been built.
void ConnectRemoteCards(TScanTargetRemoteControls& c) {
  for (QRadioButton* button :
       {c.SharepointAccountRadioButton, c.SharepointUserNameRadioButton, c.SharepointCertificateFileRadioButton})
    QObject::connect(button, &QRadioButton::clicked, button, [&c] {
      if (c.SharePointLoginChanged) c.SharePointLoginChanged();
    });
  for (QRadioButton* button : {c.AmazonS3RadioButton, c.S3CompatibleRadioButton})
    QObject::connect(button, &QRadioButton::clicked, button, [&c] {
      if (c.S3ServiceChanged) c.S3ServiceChanged();
    });
  QObject::connect(c.GoogleAuthButton, &QPushButton::clicked, c.GoogleAuthButton, [&c] { GoogleAuthClicked(c); });
  // Sets the initial rows: with the account login preselected, user name, certificate and password
  // are hidden.
  UpdateSharePointLoginRows(c);
}

// Changes nothing in the widgets. urlText matters for Google Drive alone; the local kinds yield
// the empty URL.
TURL ReadRemoteCard(const TScanTargetRemoteControls& c, TScanTargetCard kind, const std::string& urlText) {
  switch (kind) {
    case TScanTargetCard::SharePoint: return ReadSharePointCard(SharePointFields(c));
    case TScanTargetCard::SSH:
      // Matched by position: server, path, user name, password.
      return ReadSshCard({EditText(c.SSHServernameEdit), EditText(c.SSHPathEdit), EditText(c.SSHUsernameEdit),
                          EditText(c.SSHPasswordEdit)});
    case TScanTargetCard::S3: return ReadS3Card(S3Fields(c));
    case TScanTargetCard::Azure:
      return ReadAzureCard({EditText(c.AzureContainerNameEdit), EditText(c.AzurePathEdit), EditText(c.AzureAccountNameEdit),
                            EditText(c.AzureAccessKeyEdit)});
    case TScanTargetCard::WebDAV: return ReadWebDavCard({EditText(c.WebdavServernameEdit), EditText(c.WebdavPathEdit)});
    case TScanTargetCard::Outlook:
      return ReadOutlookCard({c.MailBoxComboBox->currentText().toStdString(), EditText(c.MailPathEdit)});
    case TScanTargetCard::GoogleDrive:
      // The account comes from the record, so the target depends on LoadGoogleSignInState or a
      // sign-in having run before.
      return ReadGoogleDriveCard({urlText, c.GoogleDriveEmail, c.GoogleDriveRefreshToken});
    default: return TURL::Empty();
  }
}

// Fills a card from a URL. SharePoint, S3 and Outlook start from the present widget contents, so
// whatever their Write function leaves alone survives. The other kinds start from a fresh struct,
// so such fields fall back to its defaults and old input is replaced.
void WriteRemoteCard(TScanTargetRemoteControls& c, TScanTargetCard kind, const TURL& target, QLineEdit& urlEdit) {
  switch (kind) {
    case TScanTargetCard::SharePoint: {
      TSharePointCardFields fields = SharePointFields(c);
      WriteSharePointCard(target, fields);
      SetText(c.SharepointHostEdit, fields.Server);
      SetText(c.SharepointPathEdit, fields.Path);
      SetText(c.SharepointUserNameEdit, fields.UserName);
      SetText(c.SharepointCertificateFilePathEdit, fields.CertificatePath);
      SetText(c.SharepointPasswordEdit, fields.Password);
      // If this changes the box, its toggled handler enables or disables the path row.
      c.SharePointSideCollectionsCheckBox->setChecked(fields.SiteCollections);
      break;
    }
    case TScanTargetCard::SSH: {
      TSshCardFields fields;
      WriteSshCard(target, fields);
      SetText(c.SSHServernameEdit, fields.Server);
      SetText(c.SSHPathEdit, fields.Path);
      SetText(c.SSHUsernameEdit, fields.UserName);
      SetText(c.SSHPasswordEdit, fields.Password);
      break;
    }
    case TScanTargetCard::S3: {
      TS3CardFields fields = S3Fields(c);
      WriteS3Card(target, fields);
      (fields.Compatible ? c.S3CompatibleRadioButton : c.AmazonS3RadioButton)->setChecked(true);
      SetText(c.S3BucketNameEdit, fields.Bucket);
      SetText(c.S3EndpointEdit, fields.Endpoint);
      SetText(c.S3PathEdit, fields.Prefix);
      SetText(c.S3AccessKeyEdit, fields.AccessKey);
      SetText(c.S3SecretAccessKeyEdit, fields.SecretKey);
      // setChecked does not emit clicked, so without this call the endpoint row would still match
      // the service chosen before.
      UpdateS3ServiceRows(c);
      break;
    }
    case TScanTargetCard::Azure: {
      TAzureCardFields fields;
      WriteAzureCard(target, fields);
      SetText(c.AzureContainerNameEdit, fields.Container);
      SetText(c.AzurePathEdit, fields.Prefix);
      SetText(c.AzureAccountNameEdit, fields.AccountName);
      SetText(c.AzureAccessKeyEdit, fields.AccessKey);
      break;
    }
    case TScanTargetCard::WebDAV: {
      TWebDavCardFields fields;
      WriteWebDavCard(target, fields);
      SetText(c.WebdavServernameEdit, fields.Server);
      SetText(c.WebdavPathEdit, fields.Path);
      break;
    }
    case TScanTargetCard::Outlook: {
      TOutlookCardFields fields{c.MailBoxComboBox->currentText().toStdString(), EditText(c.MailPathEdit)};
      WriteOutlookCard(target, fields);
      // In an editable box this sets the text even if the mailbox is not among the entries.
      c.MailBoxComboBox->setCurrentText(QString::fromStdString(fields.Mailbox));
      SetText(c.MailPathEdit, fields.Subpath);
      break;
    }
    case TScanTargetCard::GoogleDrive: {
      TGoogleDriveCardFields fields;
      WriteGoogleDriveCard(target, fields);
      // Just the URL text is taken over; the signed-in account in the record stays as it is.
      SetText(&urlEdit, fields.UrlText);
      break;
    }
    default: break;
  }
}

// Works on the widgets themselves, so the user sees the trimmed text and a later ReadRemoteCard
// picks it up.
void TrimRemoteCard(TScanTargetRemoteControls& c, TScanTargetCard kind, QLineEdit& urlEdit) {
  switch (kind) {
    case TScanTargetCard::S3:
      for (QLineEdit* edit : {c.S3BucketNameEdit, c.S3EndpointEdit, c.S3PathEdit, c.S3AccessKeyEdit,
                              c.S3SecretAccessKeyEdit})
        Trim(edit);
      break;
    case TScanTargetCard::Azure:
      for (QLineEdit* edit : {c.AzureContainerNameEdit, c.AzurePathEdit, c.AzureAccountNameEdit, c.AzureAccessKeyEdit})
        Trim(edit);
      break;
    case TScanTargetCard::Outlook: Trim(c.MailPathEdit); break;
    case TScanTargetCard::SharePoint:
      Trim(c.SharepointHostEdit);
      Trim(c.SharepointPathEdit);
      // isVisibleTo asks whether the edit is hidden within its card, whether or not the card is on
      // screen. Fields that the chosen login does not use stay untouched: with a certificate the
      // password is trimmed and the user name is not.
      if (c.SharepointUserNameEdit->isVisibleTo(c.SharepointUserNameEdit->parentWidget()))
        Trim(c.SharepointUserNameEdit);
      if (c.SharepointPasswordEdit->isVisibleTo(c.SharepointPasswordEdit->parentWidget()))
        Trim(c.SharepointPasswordEdit);
      break;
    case TScanTargetCard::SSH:
      for (QLineEdit* edit : {c.SSHServernameEdit, c.SSHPathEdit, c.SSHUsernameEdit, c.SSHPasswordEdit}) Trim(edit);
      break;
    case TScanTargetCard::WebDAV:
      Trim(c.WebdavServernameEdit);
      Trim(c.WebdavPathEdit);
      break;
    case TScanTargetCard::GoogleDrive: Trim(&urlEdit); break;
    default: break;
  }
}

// WebDAV, Outlook and the local kinds have no save box and answer false.
bool RemoteCardSavesCredentials(const TScanTargetRemoteControls& c, TScanTargetCard kind) {
  switch (kind) {
    case TScanTargetCard::SharePoint: return c.SharepointPersistCredentialsCheckBox->isChecked();
    case TScanTargetCard::SSH: return c.SSHPersistCredentialsCheckBox->isChecked();
    case TScanTargetCard::Azure: return c.AzurePreserveCredentialsCheckbox->isChecked();
    case TScanTargetCard::S3: return c.S3PreserveCredentialsCheckbox->isChecked();
    case TScanTargetCard::GoogleDrive: return c.CheckBoxGoogleDriveSaveLogin->isChecked();
    default: return false;
  }
}

// Fills the list once; later calls return at once, which keeps the user's choice and avoids asking
// for the mailboxes again. Filling selects the first entry and replaces the text, so it belongs
// before WriteRemoteCard sets a mailbox.
void FillMailboxes(TScanTargetRemoteControls& c, const std::function<std::vector<std::string>()>& mailboxes) {
  if (c.MailBoxComboBox->count() > 0) return;
  // The entry for all mailboxes comes first and becomes the default: two mailboxes give three
  // entries with index 0 selected. Without a callback it is the sole entry.
  c.MailBoxComboBox->addItem(QString::fromStdString(std::string(kAllMailboxes)));
  if (mailboxes)
    for (const std::string& name : mailboxes()) c.MailBoxComboBox->addItem(QString::fromStdString(name));
  c.MailBoxComboBox->setCurrentIndex(0);
}

// Affects visibility alone; the check state still goes into SharePointFields.
void SetSiteCollectionsHidden(TScanTargetRemoteControls& c, bool hidden) {
  c.SharePointSideCollectionsCheckBox->setVisible(!hidden);
}

void SetSharePointPathRowHidden(TScanTargetRemoteControls& c, bool hidden) {
  // The flag is what SharePointFields reports as PathRowShown, so it has to change together with
  // the widgets.
  c.PathRowHidden = hidden;
  c.SharepointPathEdit->setVisible(!hidden);
  c.SharepointPathRow->setVisible(!hidden);
  // With the path row gone, the server field takes the whole address including the library, and
  // caption and example say so.
  if (hidden && c.SharepointHostLabel != nullptr) {
    c.SharepointHostLabel->setText(CardText("SharePoint &path:"));
    c.SharepointHostEdit->setPlaceholderText(
        QStringLiteral("https://tenant.sharepoint.com/sites/team/Shared Documents"));
  }
}

// Shows the rows of the chosen login. Account: none. User name: the user name and password.
// Certificate: the file path and password. Call it after switching a button from code.
void UpdateSharePointLoginRows(TScanTargetRemoteControls& c) {
  const bool certificate = c.SharepointCertificateFileRadioButton->isChecked();
  const bool userName = c.SharepointUserNameRadioButton->isChecked();
  const bool account = c.SharepointAccountRadioButton->isChecked();
  c.SharepointCertificateFilePathEdit->setVisible(certificate);
  c.SharepointUserNameEdit->setVisible(userName);
  c.SharepointUserNameLabel->setText(certificate ? CardText("Certificate file &location:") : CardText("&User name:"));
  // The label serves two edits, so its buddy moves along; otherwise the mnemonic would point at
  // the hidden one.
  c.SharepointUserNameLabel->setBuddy(certificate ? c.SharepointCertificateFilePathEdit : c.SharepointUserNameEdit);
  c.SharepointUserNameLabel->setVisible(!account);
  c.SharepointPasswordEdit->setVisible(!account);
  c.SharepointPasswordRow->setVisible(!account);
}

// Hiding keeps the endpoint text, so switching to Amazon S3 and back loses nothing. S3Fields still
// passes that text on, with Compatible false.
void UpdateS3ServiceRows(TScanTargetRemoteControls& c) {
  const bool compatible = c.S3CompatibleRadioButton->isChecked();
  c.S3EndpointEdit->setVisible(compatible);
  c.S3EndpointRow->setVisible(compatible);
}

// Looks up a kept account and refreshes the card. If none is found, an account already in the
// record remains, so a sign-in made without saving lasts as long as the record.
void LoadGoogleSignInState(TScanTargetRemoteControls& c) {
  auto* options = ProductOptions();
  const bool saved = options != nullptr && options->GetSaveGoogleDriveToken();
  TURL account = TURL::Empty();
  // Protocol and host form the lookup key; the user name is left empty because the lookup supplies
  // it.
  account.Protocol = std::string(kGoogleDriveProtocol);
  account.Host = std::string(kGoogleDriveHost);
  // The persistent store is passed on only if the user chose to stay logged in.
  if (TUserLoginHelper::TryGetPasswordAndUser(account, saved ? PersistentLogins() : nullptr)) {
    c.GoogleDriveEmail = account.Username;
    // The refresh token is kept in the password part of the stored login.
    c.GoogleDriveRefreshToken = account.Password;
  }
  c.CheckBoxGoogleDriveSaveLogin->setChecked(saved);
  ShowGoogleAccount(c);
}

// Records the choice and, when it is off, removes the stored login as well. The account in the
// record is not cleared, so the current session stays signed in.
void StoreGoogleSignInChoice(TScanTargetRemoteControls& c) {
  auto* options = ProductOptions();
  const bool keep = c.CheckBoxGoogleDriveSaveLogin->isChecked();
  if (options != nullptr) options->SetSaveGoogleDriveToken(keep);
  // The result is dropped on purpose: unlike the sign-out button, nothing here depends on whether
  // a login was removed.
  if (!keep) (void)TUserLoginHelper::TryRemoveGoogleDriveLogin(PersistentLogins());
}

}  // namespace qel
