#pragma once
// The rows of the bulk rename window's preview list: one per working-set
// item, its texts asked of the model only when a row is painted. Four
// columns: the name, whether it changes, the new name and how the last run
// ended for the item. GUI thread only.

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QTreeView>

#include "fileops/rename/BulkRenameModel.h"

namespace qel {

class TRenamePreviewModel final : public QAbstractTableModel {
 public:
  // The model and whether there are rules are the window's; both outlive this.
  TRenamePreviewModel(const TBulkRenameModel& pModel, std::function<bool()> pHaveRules, QObject* pParent);

  [[nodiscard]] int rowCount(const QModelIndex& pParent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& pParent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& pIndex, int pRole) const override;
  [[nodiscard]] QVariant headerData(int pSection, Qt::Orientation pOrientation, int pRole) const override;

  // The working set changed in size or order.
  void Reset();
  // Only texts changed (a preview or a run arrived).
  void Repaint();
  // Light or dark: the colour of a changing new name.
  void SetDarkBackground(bool pDark) noexcept { fDark = pDark; }

 private:
  const TBulkRenameModel& fModel;
  const std::function<bool()> fHaveRules;
  bool fDark = false;
};

// The preview list: says how to fill it while it is empty.
class TRenamePreviewView final : public QTreeView {
 public:
  explicit TRenamePreviewView(QWidget* pParent = nullptr);
  [[nodiscard]] const QString& EmptyListMessage() const noexcept { return fEmptyListMessage; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  QString fEmptyListMessage;
};

}  // namespace qel
