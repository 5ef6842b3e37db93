/*
 * Supplies the export code with the services that need Qt, as a table of functions handed over by
 * InstallExportQtServices. MIME lookup and image measuring run on the calling thread, while icon
 * writing moves to the application's thread.
 */
#include "ui/kit/ExportQtServicesInstallation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeDatabase>
#include <QtCore/QThread>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>

#include "export/ExportQtServices.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

namespace {

std::string MimeTypeOfExtension(const std::string& pExtension) {
  if (pExtension.empty()) return {};
  const QMimeDatabase database;
  // The lookup wants a file name, so png is asked for as file.png; an unknown extension may yield
  // an empty string.
  const QList<QMimeType> types = database.mimeTypesForFileName("file." + QString::fromStdString(pExtension));
  return types.isEmpty() ? std::string() : types.first().name().toStdString();
}

std::optional<TExportImageSize> ImageSize(const std::string& pPath) {
  QImageReader reader(QString::fromStdString(pPath));
  // Asks for the size without decoding the pixels; where the format cannot tell, the whole image
  // is read.
  QSize size = reader.size();
  if (!size.isValid()) {
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    size = image.size();
  }
  return TExportImageSize{size.width(), size.height()};
}

bool SaveIcon(int pIndex, const std::string& pPath) {
  const QPixmap pixmap = TQtSystemImageList::GetInstance(TQelImageListSize::si_Small).Pixmap(pIndex);
  return !pixmap.isNull() && pixmap.save(QString::fromStdString(pPath), "PNG");
}

bool WriteFileTypeIcon(int pIndex, const std::string& pPath) {
  QCoreApplication* const application = QCoreApplication::instance();
  if (application == nullptr) return false;
  // QPixmap belongs on the GUI thread. A blocking queued call to one's own thread would deadlock,
  // hence the direct call; from elsewhere the wait keeps the captured references alive, and needs
  // the GUI thread to be processing events.
  if (QThread::currentThread() == application->thread()) return SaveIcon(pIndex, pPath);
  bool saved = false;
  QMetaObject::invokeMethod(application, [&] { saved = SaveIcon(pIndex, pPath); }, Qt::BlockingQueuedConnection);
  return saved;
}

}  // namespace

void InstallExportQtServices() {
  TExportQtServices services;
  services.MimeTypeOfExtension = MimeTypeOfExtension;
  services.ImageSize = ImageSize;
  services.WriteFileTypeIcon = WriteFileTypeIcon;
  SetExportQtServices(std::move(services));
}

}  // namespace qel
