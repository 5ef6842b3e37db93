#pragma once
// The shell thumbnail of one item, made in the background on the thumbnail
// pool and shown centred in the control. A new item or a Clear abandons a
// pending thumbnail. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "core/threading/CancellationToken.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TThumbnailImageViewer;

QEL_ENUM(TProgressStage, psStarting, psRunning, psEnding);

class TQelThumbnailImage : public QWidget {
 public:
  // Stage and percent (0, 50 or 100).
  using TOnProgress = std::function<void(TQelThumbnailImage& sender, TProgressStage stage, int percent)>;

  explicit TQelThumbnailImage(QWidget* parent = nullptr);
  ~TQelThumbnailImage() override;

  // The shown item's display path; empty without one.
  [[nodiscard]] std::string Path() const;
  // The same path (one trailing "/" apart) loads nothing anew; empty clears.
  void SetPath(const std::string& value);
  [[nodiscard]] const std::shared_ptr<IItemIdList>& AbsoluteItemIdList() const noexcept { return fItemIdList; }
  // A missing or invalid item clears; another item loads its thumbnail.
  void SetAbsoluteItemIdList(std::shared_ptr<IItemIdList> value);
  // The item's icon where it has no thumbnail.
  [[nodiscard]] bool IconInstead() const noexcept { return fIconInstead; }
  void SetIconInstead(bool value) noexcept { fIconInstead = value; }
  // Loads again while shown.
  void Refresh();
  void Clear();
  [[nodiscard]] bool IsEmpty() const noexcept { return fBitmap.isNull(); }
  [[nodiscard]] const QImage& Bitmap() const noexcept { return fBitmap; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelThumbnailImage V1.0.0.1"; }

  TOnProgress OnProgress;

  // The thumbnail from the background (main thread); a null image: none.
  void ThumbnailArrived(QImage bitmap);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void LoadThumbnail();
  void Progress(TProgressStage stage);

  std::shared_ptr<TThumbnailImageViewer> fViewer;
  std::shared_ptr<IItemIdList> fItemIdList;
  CancellationToken fCancellationToken;
  QImage fBitmap;
  bool fIconInstead = true;
};

}  // namespace qel
