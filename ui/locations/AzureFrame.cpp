#include "ui/locations/AzureFrame.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "product/DiskSpaceGlobalOptions.h"
#include "ui/locations/AzureConfigurationFrame.h"

namespace qel {

TAzureFrame::TAzureFrame(QWidget* owner, std::shared_ptr<TQELDiskSpaceGlobalOptions> options)
    : TQELForm<QDialog>(owner), fOptions(std::move(options)) {
  setObjectName("AzureFrame");
  setWindowTitle("Azure Application Registration");
  auto* layout = new QVBoxLayout(this);
  auto* panel1 = new QWidget(this);
  panel1->setObjectName("Panel1");
  auto* panel1Layout = new QVBoxLayout(panel1);
  panel1Layout->setContentsMargins(0, 0, 0, 0);
  auto* panel2 = new QWidget(panel1);
  panel2->setObjectName("Panel2");
  auto* panel2Layout = new QVBoxLayout(panel2);
  panel2Layout->setContentsMargins(0, 0, 0, 0);
  fFrame = new TAzureConfigFrame(panel2);
  fFrame->setObjectName("AzureConfigFrame1");
  panel2Layout->addWidget(fFrame);
  panel1Layout->addWidget(panel2, 1);

  auto* panel3 = new QWidget(panel1);
  panel3->setObjectName("Panel3");
  auto* buttons = new QHBoxLayout(panel3);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  fOkButton = new QPushButton("Ok", panel3);
  fOkButton->setObjectName("Button1");
  fOkButton->setDefault(true);
  QObject::connect(fOkButton, &QPushButton::clicked, this, [this] { accept(); });
  fCancelButton = new QPushButton("Cancel", panel3);
  fCancelButton->setObjectName("Button2");
  QObject::connect(fCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(fOkButton);
  buttons->addWidget(fCancelButton);
  panel1Layout->addWidget(panel3);
  layout->addWidget(panel1);

  fFrame->ApplyOptionsToFrame(*fOptions);
}

void TAzureFrame::accept() {
  fOptions->BeginUpdate();
  try {
    fFrame->ApplyFrameToOptions(*fOptions);
  } catch (...) {
    fOptions->EndUpdate();
    throw;
  }
  fOptions->EndUpdate();
  QDialog::accept();
}

}  // namespace qel
