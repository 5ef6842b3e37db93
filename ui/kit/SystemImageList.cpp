#include "ui/kit/SystemImageList.h"

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "shell/Thumbnail.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/SystemImageListRules.h"

namespace qel {
namespace {

QString SysImgQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

TSystemFileType SysImgFileType(const QMimeType& type) {
  if (!type.isValid()) return {};
  TSystemFileType result{type.name().toStdString(), {}, type.comment().trimmed().toStdString()};
  for (const QString& name : {type.iconName(), type.genericIconName()})
    if (!name.isEmpty()) result.IconNames.push_back(name.toStdString());
  // The last resort of the freedesktop icon names: text or any data.
  result.IconNames.emplace_back(type.name().startsWith("text/") ? "text-x-generic" : "application-x-generic");
  return result;
}

// The icons per index; only the GUI thread touches them. Emptied before the
// application object goes, since icons outliving it cannot be freed safely.
std::vector<QIcon>& SysImgIcons() {
  static std::vector<QIcon> icons;
  return icons;
}

void SysImgClearIcons() { SysImgIcons().clear(); }

QIcon SysImgStyleIcon(TSystemIconKind kind) {
  const auto* const application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application == nullptr) return {};
  switch (kind) {
    case TSystemIconKind::Folder: return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    case TSystemIconKind::OpenFolder: return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    case TSystemIconKind::File: break;
  }
  return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// The first of the choice's names that the theme has; the widget style's
// file or folder icon when it has none.
QIcon SysImgMakeIcon(const TSystemIconChoice& choice) {
  for (const std::string& name : choice.IconNames) {
    const QString themeName = QString::fromStdString(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  }
  return SysImgStyleIcon(choice.Kind);
}

// The shared lists, made on first request and kept for the program's life.
struct TSysImgInstances {
  std::mutex Lock;
  std::array<std::unique_ptr<TQtSystemImageList>, 6> BySize;
  std::map<int, std::unique_ptr<TQtSystemImageList>> ByHeight;
};

TSysImgInstances& SysImgInstances() {
  static TSysImgInstances instances;
  return instances;
}

// Without a desktop (or with one whose platform theme names none) Qt knows
// no icon theme and looks for themes in its resources only: the freedesktop
// icon folders are added and Adwaita is taken.
void SysImgUseDesktopIconTheme() {
  QStringList searchPaths = QIcon::themeSearchPaths();
  for (const QString& folder :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons", QStandardPaths::LocateDirectory))
    if (!searchPaths.contains(folder)) searchPaths.append(folder);
  QIcon::setThemeSearchPaths(searchPaths);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") QIcon::setThemeName("Adwaita");
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == "hicolor")
    QIcon::setFallbackThemeName("Adwaita");
}

}  // namespace

TQtSystemImageList::TQtSystemImageList(TQelImageListSize size, int pixels) : fSize(size), fPixels(pixels) {}

TQtSystemImageList& TQtSystemImageList::GetInstance(TQelImageListSize size) {
  if (size == TQelImageListSize::si_FreeScaled) return GetInstance(ScaledSmallPixels());
  TSysImgInstances& instances = SysImgInstances();
  const std::lock_guard lock(instances.Lock);
  auto& slot = instances.BySize[static_cast<std::size_t>(size)];
  if (!slot) slot = std::make_unique<TQtSystemImageList>(size, SystemImageListDefaultPixels(size));
  return *slot;
}

TQtSystemImageList& TQtSystemImageList::GetInstance(int pixels) {
  // Reading the screen is GUI-thread work: a worker takes the size that the
  // GUI thread saw last.
  static std::atomic<int> lastScaledSmall = 16;
  if (IsMainThread()) lastScaledSmall = ScaledSmallPixels();
  const int height = SystemImageListSharedHeight(pixels, lastScaledSmall);
  TSysImgInstances& instances = SysImgInstances();
  const std::lock_guard lock(instances.Lock);
  auto& slot = instances.ByHeight[height];
  if (!slot) slot = std::make_unique<TQtSystemImageList>(TQelImageListSize::si_FreeScaled, height);
  return *slot;
}

int TQtSystemImageList::ScaledSmallPixels() {
  const QWindow* const window = QGuiApplication::focusWindow();
  const QScreen* const screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return 16;
  const auto scaled = static_cast<int>(std::lround(16.0 * screen->logicalDotsPerInch() / 96.0));
  return std::max(16, scaled);
}

QIcon TQtSystemImageList::Icon(int index) {
  if (index < 0) return {};
  std::vector<QIcon>& icons = SysImgIcons();
  if (static_cast<std::size_t>(index) < icons.size() && !icons[static_cast<std::size_t>(index)].isNull())
    return icons[static_cast<std::size_t>(index)];
  const TSystemIconChoice choice = SystemIconCatalog().Choice(index);
  if (choice.IconNames.empty()) return {};
  if (icons.empty()) qAddPostRoutine(SysImgClearIcons);
  if (icons.size() <= static_cast<std::size_t>(index)) icons.resize(static_cast<std::size_t>(index) + 1);
  icons[static_cast<std::size_t>(index)] = SysImgMakeIcon(choice);
  return icons[static_cast<std::size_t>(index)];
}

QPixmap TQtSystemImageList::Pixmap(int index, qreal devicePixelRatio) const {
  const QIcon icon = Icon(index);
  if (icon.isNull()) return {};
  // QIcon::pixmap(QSize, qreal) picks the theme's image for the device pixels.
  return icon.pixmap(QSize(fPixels, fPixels), devicePixelRatio);
}

QImage TQtSystemImageList::GetAsImage(int index, int width, int height, TColor border, TColor background,
                                      bool stretch) const {
  const int imageWidth = width < 0 ? fPixels : width;
  const int imageHeight = height < 0 ? fPixels : height;
  QImage image(std::max(imageWidth, 1), std::max(imageHeight, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(ToQColor(background));
  // The icon is made on the GUI thread; a worker waits for it there.
  const QSize iconSize = stretch ? image.size() : QSize(fPixels, fPixels);
  QImage icon;
  SynchronizeWithMainThread([&] { icon = Icon(index).pixmap(iconSize).toImage(); });
  QPainter painter(&image);
  if (!icon.isNull()) {
    if (stretch)
      painter.drawImage(image.rect(), icon);
    else
      painter.drawImage(QPoint((image.width() - fPixels) / 2, (image.height() - fPixels) / 2), icon);
  }
  if (border != clNone) {
    painter.setPen(ToQColor(border));
    painter.setBrush(Qt::NoBrush);
    // The outline's pixels run from 1 to the size minus 2 on both axes.
    painter.drawRect(QRect(1, 1, image.width() - 3, image.height() - 3));
  }
  return image;
}

TSystemIconSources QtSystemIconSources() {
  TSystemIconSources sources;
  sources.TypeByName = [](std::string_view fileName) {
    return SysImgFileType(QMimeDatabase().mimeTypeForFile(SysImgQString(fileName), QMimeDatabase::MatchExtension));
  };
  sources.PathKind = [](std::string_view path) {
    const QFileInfo info(SysImgQString(path));
    if (!info.exists()) return TSystemPathKind::None;
    return info.isDir() ? TSystemPathKind::Folder : TSystemPathKind::File;
  };
  sources.TypeOfFile = [](std::string_view path) {
    return SysImgFileType(QMimeDatabase().mimeTypeForFile(SysImgQString(path), QMimeDatabase::MatchDefault));
  };
  return sources;
}

TSystemIconCatalog& SystemIconCatalog() {
  static TSystemIconCatalog catalog(QtSystemIconSources());
  return catalog;
}

void InstallSystemImageList() {
  SysImgUseDesktopIconTheme();
  TSystemImageListServices services;
  services.IndexFromPathByExt = [](std::string_view path, TQelImageListSize) {
    return SystemIconCatalog().IndexFromPathByExt(path);
  };
  services.IndexFromPath = [](std::string_view path, TQelImageListSize) {
    return SystemIconCatalog().IndexFromPath(path);
  };
  services.IndexFromExtension = [](std::string_view extension, TQelImageListSize, bool) {
    return SystemIconCatalog().IndexFromExtension(extension);
  };
  services.FolderIconNumber = [](bool opened) { return SystemIconCatalog().FolderIndex(opened); };
  services.FileType = [](std::string_view extension) { return SystemIconCatalog().FileType(extension); };
  SetSystemImageListServices(std::move(services));
  // An item without a thumbnail shows its type's icon from the theme, on a
  // transparent square of the requested side.
  TQelThumbnailExtractor::SetIconSource([](const std::string& path, const int side) {
    const int index = SystemIconCatalog().IndexFromPath(path);
    if (index < 0) return QImage();
    return TQtSystemImageList::GetInstance(side).GetAsImage(index, side, side, clNone, clNone, true);
  });
}

void UninstallSystemImageList() {
  TQelThumbnailExtractor::SetIconSource({});
  SetSystemImageListServices({});
}

}  // namespace qel
