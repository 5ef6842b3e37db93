#include "ui/locations/AzureConfigurationFrame.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/ProductInfo.h"
#include "core/text/Placeholders.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/GroupBox.h"

namespace qel {

namespace {

QWidget* Row(QWidget* parent, const char* name, const char* caption, const char* labelName, QLineEdit*& edit,
             const char* editName) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(caption, panel);
  label->setObjectName(labelName);
  // The labels share one width so that the edits line up.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance("Application ID:") + 8);
  edit = new QLineEdit(panel);
  edit->setObjectName(editName);
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit, 1);
  return panel;
}

}  // namespace

TAzureConfigFrame::TAzureConfigFrame(QWidget* parent) : QFrame(parent) {
  setObjectName("AzureConfigFrame");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fGroupBox = new TQelGroupBox("Sharepoint online - Multi factor authentication", this);
  fGroupBox->setObjectName("GroupBox");
  // The layouts size the box.
  fGroupBox->SetAutoSize(false);
  auto* group = new QVBoxLayout(fGroupBox);
  group->addWidget(Row(fGroupBox, "ApplicationIDPanel", "Application ID:", "ApplicationIDLabel", fApplicationIDEdit,
                       "ApplicationIDEdit"));
  group->addWidget(Row(fGroupBox, "RedirectURIPanel", "Redirect URI:", "RedirectURILabel", fRedirectURIEdit,
                       "RedirectURIEdit"));
  fLinkLabelFurtherInfo = new QLabel(
      "Need help with your Azure AD configuration?<br>Click <a href=\"help\">here</a> for additional information.",
      fGroupBox);
  fLinkLabelFurtherInfo->setObjectName("LinkLabelFurtherInfo");
  fLinkLabelFurtherInfo->setTextFormat(Qt::RichText);
  fLinkLabelFurtherInfo->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Whatever link was clicked, the help topic opens.
  QObject::connect(fLinkLabelFurtherInfo, &QLabel::linkActivated, this, [](const QString&) {
    static_cast<void>(InvokeApplicationHelp(kHelpCommandContext, kAzureConfigurationHelpContext));
  });
  group->addWidget(fLinkLabelFurtherInfo);
  layout->addWidget(fGroupBox);
  setMinimumWidth(fontMetrics().horizontalAdvance(QString(60, QChar(u'x'))));
}

void TAzureConfigFrame::ApplyOptionsToFrame(const TQELDiskSpaceGlobalOptions& pOptions) {
  fRedirectURIEdit->setPlaceholderText(
      QString::fromStdString(FormatPlaceholders("{0}://auth", TProductInfo::ProductName(0))));
  fApplicationIDEdit->setText(QString::fromStdString(pOptions.GetAADApplicationID()));
  fRedirectURIEdit->setText(QString::fromStdString(pOptions.GetAADRedirectURI()));
}

void TAzureConfigFrame::ApplyFrameToOptions(TQELDiskSpaceGlobalOptions& pOptions) const {
  pOptions.SetAADApplicationID(fApplicationIDEdit->text().toStdString());
  pOptions.SetAADRedirectURI(fRedirectURIEdit->text().toStdString());
}

}  // namespace qel
