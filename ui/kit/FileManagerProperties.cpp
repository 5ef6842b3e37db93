/*
 * Builds a D-Bus call for a list of paths and sends it without waiting, through a replaceable
 * sender or, when none is set, over the session bus. Once the handler is registered with the item
 * verbs, an invocation builds the message, picks the sender and turns a reported failure into an
 * error dialog. The sender is shared state behind a mutex.
 */
#include "ui/kit/FileManagerProperties.h"

#include <memory>
#include <mutex>
#include <utility>

#include <QtCore/QStringList>
#include <QtCore/QByteArray>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "shell/ItemVerbs.h"

namespace qel {
namespace {

std::mutex gFileManagerSenderLock;
TFileManagerCallSender gFileManagerSender;

void FileManagerSendOverSessionBus(const QDBusMessage& pMessage, std::function<void(const std::string&)> pOnError) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a bus there is no call to watch, so the error is reported before this function
  // returns.
  if (!bus.isConnected()) {
    pOnError(bus.lastError().message().toStdString());
    return;
  }
  // The watcher lives until the answer came and reports on the GUI thread.
  auto* const watcher = new QDBusPendingCallWatcher(bus.asyncCall(pMessage));
  // The watcher is its own context object, so the connection ends with it. It is still emitting
  // the signal when the lambda runs, hence deleteLater instead of delete.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [onError = std::move(pOnError)](QDBusPendingCallWatcher* const pCall) {
                     const QDBusPendingReply<> reply = *pCall;
                     if (reply.isError()) onError(reply.error().message().toStdString());
                     pCall->deleteLater();
                   });
}

void FileManagerShowProperties(const std::vector<std::string>& pPaths) {
  // Copied under the lock and called after its release, so that a sender may itself call
  // SetFileManagerCallSender without a deadlock.
  TFileManagerCallSender sender;
  {
    const std::lock_guard lock(gFileManagerSenderLock);
    sender = gFileManagerSender;
  }
  if (!sender) sender = FileManagerSendOverSessionBus;
  sender(FileManagerPropertiesMessage(pPaths), [](const std::string& pError) {
    ShowErrorDialog(Exception(Translate("The file manager of this desktop cannot show the properties: ") + pError));
  });
}

}  // namespace

QDBusMessage FileManagerPropertiesMessage(const std::vector<std::string>& pPaths) {
  QStringList uris;
  // Percent-encoded from the path's bytes, so that a name that is no UTF-8
  // reaches the file manager unchanged.
  for (const std::string& path : pPaths)
    uris << QString::fromLatin1("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
  QDBusMessage message =
      QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                     "org.freedesktop.FileManager1", "ShowItemProperties");
  // The method takes an array of strings and a single string, the startup id; both must be present
  // for the signature to match.
  message << uris << QString();
  return message;
}

void SetFileManagerCallSender(TFileManagerCallSender pSender) {
  const std::lock_guard lock(gFileManagerSenderLock);
  gFileManagerSender = std::move(pSender);
}

void InstallFileManagerProperties() { SetItemPropertiesHandler(FileManagerShowProperties); }

}  // namespace qel
