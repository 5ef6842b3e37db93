/*
 * Loads the thumbnail of the current item through work queued on the thumbnail pool and paints it
 * when it comes back. A new item, a refresh, and the show, resize and enable events lead to
 * LoadThumbnail, which sends along the control's size and a weak reference to the viewer. The
 * viewer hands the result to ThumbnailArrived, which stores it, asks for a repaint and reports the
 * end. Resetting the cancellation token comes before new work is queued.
 */
#include "shell/controls/ThumbnailImage.h"

#include <QtGui/QPainter>

#include "core/paths/ShellPaths.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/QelItemIdList.h"
#include "shell/Thumbnail.h"
#include "shell/WorkItemThumbnail.h"

namespace qel {

// Stands between the work item and the control: the work item gets only a weak pointer to this
// object, so a late result finds either no viewer or a detached one.
class TThumbnailImageViewer final : public IThumbnailViewer {
 public:
  explicit TThumbnailImageViewer(TQelThumbnailImage& image) : fImage(&image) {}
  void Detach() noexcept { fImage = nullptr; }
  void SetThumbnailBitmap(QImage bitmap, int /*index*/, std::int64_t /*tag*/) override {
    if (fImage != nullptr) fImage->ThumbnailArrived(std::move(bitmap));
  }

 private:
  TQelThumbnailImage* fImage;
};

TQelThumbnailImage::TQelThumbnailImage(QWidget* parent)
    : QWidget(parent), fViewer(std::make_shared<TThumbnailImageViewer>(*this)) {
  resize(64, 64);
}

TQelThumbnailImage::~TQelThumbnailImage() {
  // If something still holds the viewer at this moment, a late bitmap meets a null pointer instead
  // of a dying widget.
  fViewer->Detach();
  fCancellationToken.Cancel();
}

std::string TQelThumbnailImage::Path() const { return fItemIdList ? fItemIdList->DisplayPath() : std::string(); }

void TQelThumbnailImage::SetPath(const std::string& value) {
  if (fItemIdList && IsSamePath(value, Path())) return;
  if (value.empty()) {
    SetAbsoluteItemIdList(nullptr);
    return;
  }
  SetAbsoluteItemIdList(TQelItemIdList::Parse(value));
}

void TQelThumbnailImage::SetAbsoluteItemIdList(std::shared_ptr<IItemIdList> value) {
  if (value && fItemIdList && value->Equals(fItemIdList, TItemIdListComparison::ilcExact)) return;
  if (!value || value->IsInvalid()) {
    Clear();
    return;
  }
  fItemIdList = std::move(value);
  LoadThumbnail();
}

void TQelThumbnailImage::Refresh() {
  if (isVisible()) LoadThumbnail();
}

void TQelThumbnailImage::Clear() {
  fCancellationToken.Reset();
  fItemIdList.reset();
  fBitmap = QImage();
  update();
}

void TQelThumbnailImage::Progress(TProgressStage stage) {
  if (!OnProgress) return;
  OnProgress(*this, stage, stage == TProgressStage::psStarting ? 0 : stage == TProgressStage::psRunning ? 50 : 100);
}

void TQelThumbnailImage::LoadThumbnail() {
  if (!isEnabled() || !isVisible()) return;
  if (!fItemIdList || fItemIdList->IsInvalid()) {
    Clear();
    Progress(TProgressStage::psEnding);
    return;
  }
  Progress(TProgressStage::psStarting);
  // A load while one is pending abandons the older one.
  fCancellationToken.Reset();
  TThumbnailWorkRequest request;
  request.Width = width();
  request.Height = height();
  request.IconInstead = fIconInstead;
  const QColor background = palette().color(QPalette::Window);
  // Packs red into the low byte, then green, then blue: red 0x11, green 0x22 and blue 0x33 give
  // 0x332211.
  request.BackgroundColor = background.red() | (background.green() << 8) | (background.blue() << 16);
  auto workItem = New<TThumbnailWorkItem>(fItemIdList, request, std::weak_ptr<IThumbnailViewer>(fViewer), 0, 0,
                                          fCancellationToken.Token());
  TThumbnailThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

void TQelThumbnailImage::ThumbnailArrived(QImage bitmap) {
  fBitmap = std::move(bitmap);
  update();
  Progress(TProgressStage::psEnding);
}

void TQelThumbnailImage::paintEvent(QPaintEvent* /*event*/) {
  if (fBitmap.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Keeps the proportions and does not enlarge: in a 64x64 control a 32x32 icon stays that size
  // and is drawn at (16, 16), while a 128x64 image shrinks to 64x32 at (0, 16).
  const QSize size = fBitmap.size().scaled(this->size(), Qt::KeepAspectRatio).boundedTo(fBitmap.size());
  painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), fBitmap);
}

void TQelThumbnailImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fItemIdList) LoadThumbnail();
}

void TQelThumbnailImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fItemIdList && fBitmap.isNull()) LoadThumbnail();
}

void TQelThumbnailImage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled())
      LoadThumbnail();
    else
      update();
  }
}

}  // namespace qel
