#pragma once
// The remote cards of the scan-target dialog: their controls, and the copy
// of their fields into the pure card records (ScanTargetCards.h) and back.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/paths/URL.h"
#include "ui/locations/ScanTargetCards.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qel {

struct TRemoteCardSpec {
  TScanTargetCard Kind;
  const char* Caption;
  const char* ObjectName;
  int Image;  // of the program's large image list
};

// The remote cards in the order of the navigation column.
[[nodiscard]] std::span<const TRemoteCardSpec> RemoteCardSpecs();

struct TScanTargetRemoteControls {
  // SharePoint
  QLineEdit* SharepointHostEdit = nullptr;
  QLabel* SharepointHostLabel = nullptr;
  QWidget* SharepointPathRow = nullptr;
  QLineEdit* SharepointPathEdit = nullptr;
  QRadioButton* SharepointAccountRadioButton = nullptr;
  QRadioButton* SharepointUserNameRadioButton = nullptr;
  QRadioButton* SharepointCertificateFileRadioButton = nullptr;
  QLabel* SharepointUserNameLabel = nullptr;
  QLineEdit* SharepointUserNameEdit = nullptr;
  QLineEdit* SharepointCertificateFilePathEdit = nullptr;
  QWidget* SharepointPasswordRow = nullptr;
  QLineEdit* SharepointPasswordEdit = nullptr;
  QCheckBox* SharepointPersistCredentialsCheckBox = nullptr;
  QCheckBox* SharePointSideCollectionsCheckBox = nullptr;
  bool PathRowHidden = false;
  // SSH
  QLineEdit* SSHServernameEdit = nullptr;
  QLineEdit* SSHPathEdit = nullptr;
  QLineEdit* SSHUsernameEdit = nullptr;
  QLineEdit* SSHPasswordEdit = nullptr;
  QCheckBox* SSHPersistCredentialsCheckBox = nullptr;
  // S3
  QRadioButton* AmazonS3RadioButton = nullptr;
  QRadioButton* S3CompatibleRadioButton = nullptr;
  QLineEdit* S3BucketNameEdit = nullptr;
  QWidget* S3EndpointRow = nullptr;
  QLineEdit* S3EndpointEdit = nullptr;
  QLineEdit* S3PathEdit = nullptr;
  QLineEdit* S3AccessKeyEdit = nullptr;
  QLineEdit* S3SecretAccessKeyEdit = nullptr;
  QCheckBox* S3PreserveCredentialsCheckbox = nullptr;
  // Azure
  QLineEdit* AzureContainerNameEdit = nullptr;
  QLineEdit* AzurePathEdit = nullptr;
  QLineEdit* AzureAccountNameEdit = nullptr;
  QLineEdit* AzureAccessKeyEdit = nullptr;
  QCheckBox* AzurePreserveCredentialsCheckbox = nullptr;
  // WebDAV
  QLineEdit* WebdavServernameEdit = nullptr;
  QLineEdit* WebdavPathEdit = nullptr;
  // Outlook
  QComboBox* MailBoxComboBox = nullptr;
  QLineEdit* MailPathEdit = nullptr;
  // Google Drive
  QLabel* GoogleEmailLabel = nullptr;
  QPushButton* GoogleAuthButton = nullptr;
  QCheckBox* CheckBoxGoogleDriveSaveLogin = nullptr;
  QPushButton* ConfirmButton = nullptr;
  std::string GoogleDriveEmail;
  std::string GoogleDriveRefreshToken;

  std::function<void()> SharePointLoginChanged;
  std::function<void()> S3ServiceChanged;
  std::function<bool()> GoogleSignInAvailable;
  std::function<bool(std::string& email, std::string& refreshToken)> GoogleSignIn;
};

// Fills the card's widget with the kind's controls; changed runs on every edit.
void BuildRemoteCard(TScanTargetRemoteControls& controls, TScanTargetCard kind, QWidget* card,
                     const std::function<void()>& changed);
// The radio buttons and the sign-in button, once every card is built.
void ConnectRemoteCards(TScanTargetRemoteControls& controls);

[[nodiscard]] TURL ReadRemoteCard(const TScanTargetRemoteControls& controls, TScanTargetCard kind,
                                  const std::string& urlText);
void WriteRemoteCard(TScanTargetRemoteControls& controls, TScanTargetCard kind, const TURL& target,
                     QLineEdit& urlEdit);
// Blanks and tabs off the ends of the card's fields.
void TrimRemoteCard(TScanTargetRemoteControls& controls, TScanTargetCard kind, QLineEdit& urlEdit);
[[nodiscard]] bool RemoteCardSavesCredentials(const TScanTargetRemoteControls& controls, TScanTargetCard kind);

void FillMailboxes(TScanTargetRemoteControls& controls, const std::function<std::vector<std::string>()>& mailboxes);
void SetSiteCollectionsHidden(TScanTargetRemoteControls& controls, bool hidden);
void SetSharePointPathRowHidden(TScanTargetRemoteControls& controls, bool hidden);
void UpdateSharePointLoginRows(TScanTargetRemoteControls& controls);
void UpdateS3ServiceRows(TScanTargetRemoteControls& controls);
void LoadGoogleSignInState(TScanTargetRemoteControls& controls);
void StoreGoogleSignInChoice(TScanTargetRemoteControls& controls);

}  // namespace qel
