#pragma once
// The two values of the Azure AD application registration that the
// SharePoint Online sign-in with multi-factor authentication uses: the
// application ID and the redirect URI, with a link to the help topic on
// configuring the registration. A reusable frame; the dialog
// "Azure Application Registration" hosts it.
//
//   TAzureConfigFrame frame(parent);
//   frame.ApplyOptionsToFrame(options);
//   ...
//   frame.ApplyFrameToOptions(options);

#include <QtWidgets/QFrame>

class QLabel;
class QLineEdit;

namespace qel {

class TQELDiskSpaceGlobalOptions;
class TQelGroupBox;

// The help topic that explains the Azure AD configuration.
inline constexpr int kAzureConfigurationHelpContext = 650;

class TAzureConfigFrame : public QFrame {
 public:
  explicit TAzureConfigFrame(QWidget* parent = nullptr);

  // The redirect edit's hint names the product's own scheme; the edits show
  // the stored values.
  void ApplyOptionsToFrame(const TQELDiskSpaceGlobalOptions& pOptions);
  // Stores both edits' texts as they stand, empty ones too.
  void ApplyFrameToOptions(TQELDiskSpaceGlobalOptions& pOptions) const;

  [[nodiscard]] TQelGroupBox& GroupBox() const noexcept { return *fGroupBox; }
  [[nodiscard]] QLineEdit& ApplicationIDEdit() const noexcept { return *fApplicationIDEdit; }
  [[nodiscard]] QLineEdit& RedirectURIEdit() const noexcept { return *fRedirectURIEdit; }
  [[nodiscard]] QLabel& LinkLabelFurtherInfo() const noexcept { return *fLinkLabelFurtherInfo; }

 private:
  TQelGroupBox* fGroupBox;
  QLineEdit* fApplicationIDEdit;
  QLineEdit* fRedirectURIEdit;
  QLabel* fLinkLabelFurtherInfo;
};

}  // namespace qel
