#pragma once
// The dialog "Azure Application Registration": the Azure configuration
// frame over Ok and Cancel. Ok stores both values in one batch of the
// options, so listeners hear of the change once; Cancel and Escape store
// nothing.
//
//   TAzureFrame dialog(window, options);
//   dialog.exec();

#include <memory>

#include <QtWidgets/QDialog>

#include "ui/kit/Form.h"

class QPushButton;

namespace qel {

class TAzureConfigFrame;
class TQELDiskSpaceGlobalOptions;

class TAzureFrame : public TQELForm<QDialog> {
 public:
  TAzureFrame(QWidget* owner, std::shared_ptr<TQELDiskSpaceGlobalOptions> options);

  [[nodiscard]] TAzureConfigFrame& AzureConfigFrame1() const noexcept { return *fFrame; }
  [[nodiscard]] QPushButton& Button1() const noexcept { return *fOkButton; }
  [[nodiscard]] QPushButton& Button2() const noexcept { return *fCancelButton; }

  void accept() override;

 private:
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  TAzureConfigFrame* fFrame;
  QPushButton* fOkButton;
  QPushButton* fCancelButton;
};

}  // namespace qel
