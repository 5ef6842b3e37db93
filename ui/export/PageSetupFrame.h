#pragma once
// The four page margins and the page orientation of printed exports, in
// millimetres where the locale measures metric, else in inches with two
// decimals. The margins are read and written in tenths of a millimetre.

#include <optional>

#include <QtWidgets/QWidget>

#include "options/common/PrinterPlatform.h"

class QGroupBox;
class QRadioButton;

namespace qel {

class TQelMeasureEdit;

class TPageSetupFrame final : public QWidget {
 public:
  // pMetric: the locale's choice unless given.
  explicit TPageSetupFrame(QWidget* pParent = nullptr, std::optional<bool> pMetric = std::nullopt);

  [[nodiscard]] double MarginLeft() const;
  void SetMarginLeft(double pValue);
  [[nodiscard]] double MarginTop() const;
  void SetMarginTop(double pValue);
  [[nodiscard]] double MarginRight() const;
  void SetMarginRight(double pValue);
  [[nodiscard]] double MarginBottom() const;
  void SetMarginBottom(double pValue);
  [[nodiscard]] TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation pValue);

  [[nodiscard]] QGroupBox& GroupBox() const noexcept { return *fGroupBox; }
  [[nodiscard]] TQelMeasureEdit& MarginLeftEdit() const noexcept { return *fLeft; }

 private:
  QGroupBox* fGroupBox = nullptr;
  TQelMeasureEdit* fLeft = nullptr;
  TQelMeasureEdit* fTop = nullptr;
  TQelMeasureEdit* fRight = nullptr;
  TQelMeasureEdit* fBottom = nullptr;
  QRadioButton* fPortrait = nullptr;
  QRadioButton* fLandscape = nullptr;
};

}  // namespace qel
