#include "ui/web/WebProfile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <QtCore/QCoreApplication>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>

#include "core/ProductInfo.h"
#include "core/logging/MessageManager.h"
#include "core/paths/KnownFolders.h"
#include "platform/FileSystem.h"

namespace qel {
namespace {

constexpr const char* kProfileFolderName = "WebView";

// A scheme the engine does not know reaches the desktop only after a click
// and only when the page's navigation check lets it (TWebViewPage lets
// none: it opens mail addresses itself). Local files stay out of reach.
void RestrictProfileSettings(QWebEngineProfile& profile) {
  QWebEngineSettings& settings = *profile.settings();
  settings.setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
  settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
}

QWebEngineProfile* MakeWebViewProfile() {
  const std::string folder = PrepareWebViewProfileFolder();
  QWebEngineProfile* profile = nullptr;
  if (folder.empty()) {
    TMessageManager::Write("The web view's profile folder cannot be made private; the web view keeps nothing on disk",
                           TMessageLevel::mlWarning);
    profile = new QWebEngineProfile(QCoreApplication::instance());
  } else {
    profile = new QWebEngineProfile(QString::fromLatin1(kProfileFolderName), QCoreApplication::instance());
    const QString path = QString::fromStdString(folder);
    profile->setPersistentStoragePath(path + "/Storage");
    profile->setCachePath(path + "/Cache");
  }
  RestrictProfileSettings(*profile);
  return profile;
}

}  // namespace

std::string PrepareWebViewProfileFolder() {
  const std::string cache = ReadXdgFolders().CacheHome;
  if (cache.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(cache, error);
  const std::string product = cache + "/" + TProductInfo::ProductName();
  const std::string folder = product + "/" + kProfileFolderName;
  for (const std::string& path : {product, folder})
    if (platform::CreatePrivateFolder(path) != 0) return {};
  return folder;
}

QWebEngineProfile& WebViewProfile() {
  // Parented to the application, so it goes before the engine does.
  static QWebEngineProfile* const profile = MakeWebViewProfile();
  return *profile;
}

}  // namespace qel
