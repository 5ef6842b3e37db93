/*
 * Puts Qt's clipboard behind IClipboard and holds the two replaceable pieces, the installed
 * clipboard and the wait. Each TQtClipboard operation runs through SynchronizeWithMainThread and
 * copies what it reads into standard types there, so no Qt object is passed back to a worker.
 * GetInstalledClipboard and ClipboardWait look into their slots on every call, so an installation
 * takes effect from the next call on.
 */
#include "ui/kit/ClipboardBackend.h"

#include <memory>
#include <optional>
#include <utility>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/system/SysUtils.h"

namespace qel {

namespace {

// An empty slot stands for the default. Both slots are initialised at compile time, so they can be
// used before the dynamic initialisers of other code have run.
constinit TSlot<std::shared_ptr<IClipboard>> gInstalledClipboard;
constinit TSlot<TClipboardWait> gClipboardWait;

// Qt's clipboard belongs to the GUI thread: calls from workers are handed
// to it and wait for their result.
template <class TResult, class TCall>
TResult ClipboardOnGuiThread(TCall&& call) {
  // Empty until the call has run. Reading it afterwards relies on SynchronizeWithMainThread
  // returning only once the call is done and passing on what it raises.
  std::optional<TResult> result;
  SynchronizeWithMainThread([&] { result.emplace(call()); });
  return std::move(*result);
}

QClipboard& QtClipboardOrRaise() {
  // Without an application object, or with one that has no GUI, the cast gives null, and
  // QGuiApplication::clipboard() is then not asked.
  const bool hasDisplay = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (!hasDisplay || QGuiApplication::clipboard() == nullptr)
    throw EClipboardException(Translate("There is no clipboard without a graphical display."));
  return *QGuiApplication::clipboard();
}

QString ClipboardQString(std::string_view text) {
  // The size is passed along because a string_view need not end in a NUL.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Has no fields, so one instance is as good as another and a new one can be made for each request.
class TQtClipboard final : public TInterfacedObject, public virtual IClipboard {
 public:
  // Only checks that there is a clipboard; nothing is held open, so there is nothing to close.
  void Open() override {
    SynchronizeWithMainThread([] { (void)QtClipboardOrRaise(); });
  }

  std::string GetText() override {
    return ClipboardOnGuiThread<std::string>([] { return QtClipboardOrRaise().text().toStdString(); });
  }

  std::vector<std::string> GetFormats() override {
    return ClipboardOnGuiThread<std::vector<std::string>>([] {
      std::vector<std::string> formats;
      if (const QMimeData* const data = QtClipboardOrRaise().mimeData()) {
        for (const QString& format : data->formats()) formats.push_back(format.toStdString());
      }
      return formats;
    });
  }

  std::optional<std::string> GetFormat(std::string_view mimeType) override {
    return ClipboardOnGuiThread<std::optional<std::string>>([mimeType]() -> std::optional<std::string> {
      const QMimeData* const data = QtClipboardOrRaise().mimeData();
      const QString type = ClipboardQString(mimeType);
      // A missing format gives nothing, while a format that is offered without bytes gives an
      // empty string.
      if (data == nullptr || !data->hasFormat(type)) return std::nullopt;
      const QByteArray bytes = data->data(type);
      // Copied by size, since the bytes may hold NULs, as the four drop effect bytes do for small
      // values.
      return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
  }

  void SetContent(const TClipboardContent& content) override {
    SynchronizeWithMainThread([&content] {
      QClipboard& clipboard = QtClipboardOrRaise();
      auto data = std::make_unique<QMimeData>();
      for (const TClipboardFormat& format : content) {
        if (format.MimeType == kClipboardTextMimeType) {
          // As text, so that Qt offers it in every text type X clients ask for.
          data->setText(ClipboardQString(format.Data));
        } else {
          data->setData(ClipboardQString(format.MimeType),
                        QByteArray(format.Data.data(), static_cast<qsizetype>(format.Data.size())));
        }
      }
      // Qt takes ownership of the data here, hence the release.
      clipboard.setMimeData(data.release());
      // The system may refuse the content (another client keeps the
      // selection); then what the clipboard offers is not ours.
      const QMimeData* const now = clipboard.mimeData();
      // The first entry's type stands for the whole content. An empty content has no type to look
      // for and passes unchecked.
      if (!content.empty() && (now == nullptr || !now->hasFormat(ClipboardQString(content.front().MimeType))))
        throw EClipboardException(Translate("The clipboard did not take the new content."));
    });
  }
};

}  // namespace

std::shared_ptr<IClipboard> CreateSystemClipboard() { return New<TQtClipboard>(); }

void SetClipboard(std::shared_ptr<IClipboard> clipboard) { gInstalledClipboard.Install(std::move(clipboard)); }

std::shared_ptr<IClipboard> GetInstalledClipboard() {
  if (auto installed = gInstalledClipboard.Get()) return installed;
  return CreateSystemClipboard();
}

void SetClipboardWait(TClipboardWait wait) { gClipboardWait.Install(std::move(wait)); }

void ClipboardWait(std::uint32_t milliseconds) {
  // The local copy keeps the function alive while it runs, even if another one is installed
  // meanwhile.
  if (const TClipboardWait wait = gClipboardWait.Get()) {
    wait(milliseconds);
  } else {
    TSystem::Delay(milliseconds);
  }
}

}  // namespace qel
