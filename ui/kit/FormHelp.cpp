/*
 * Turns a request for help into an opened manual. ShowFormHelp reads the topic from the sender, or
 * from the focused widget and its parents, and calls the application-wide handler;
 * THelpRequestHandler opens a local manual if there is one, else the online one. The two are
 * joined by the handler slot, so a request does nothing until SetApplicationHelpHandler has filled
 * it.
 */
#include "ui/kit/FormHelp.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/localization/Localization.h"
#include "core/system/WebLinks.h"

namespace qel {
namespace {

constexpr std::uint64_t kHelpRepeatMilliseconds = 1000;

constinit TSlot<TApplicationHelpHandler> gApplicationHelpHandler;

std::string UpperLanguage(const std::string& language) {
  // Takes the first two characters, so "pt-BR" gives PT; an empty language gives an empty code.
  std::string code = language.substr(0, 2);
  // toupper is undefined for negative values other than EOF, hence the cast.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

struct THelpTopic {
  std::int64_t Context = 0;
  std::string Keyword;
  [[nodiscard]] bool Empty() const { return Context <= 0 && Keyword.empty(); }
};

THelpTopic OwnTopic(const QObject& object) {
  THelpTopic topic;
  if (const QVariant context = object.property(kHelpContextProperty); context.isValid())
    topic.Context = std::max<std::int64_t>(0, context.toLongLong());
  if (const QVariant keyword = object.property(kHelpKeywordProperty); keyword.isValid())
    topic.Keyword = keyword.toString().toStdString();
  return topic;
}

// A widget's topic, else its parents'.
THelpTopic WidgetTopic(const QWidget* widget) {
  // The nearest topic wins. parentWidget() also leads from a dialog to its owner, so a dialog
  // without a topic uses its owner's.
  for (; widget != nullptr; widget = widget->parentWidget())
    if (THelpTopic topic = OwnTopic(*widget); !topic.Empty()) return topic;
  return {};
}

}  // namespace

std::string HelpContextSuffix(std::int64_t data) {
  return data > 0 ? "?contextid=" + std::to_string(data) : std::string();
}

std::string FindLocalHelpIndex(const std::string& programFolder, const std::string& language,
                               const std::function<bool(const std::string&)>& fileExists) {
  const std::filesystem::path folder(programFolder);
  // For "de" the order is HELP_DE, HELP_EN, HELP; the first with an index.html wins. An empty
  // result sends the caller to the online manual.
  for (const std::string& name : {"HELP_" + UpperLanguage(language), std::string("HELP_EN"), std::string("HELP")}) {
    const std::string index = (folder / name / "index.html").string();
    if (fileExists(index)) return index;
  }
  return {};
}

THelpRequestHandler::TServices THelpRequestHandler::DefaultServices() {
  TServices services;
  // A steady clock, so that setting the system time does not disturb the repeat check.
  services.Now = [] {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  };
  services.FileExists = [](const std::string& path) {
    // With an error code the test does not throw; a path that cannot be examined counts as absent.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
  };
  // A local manual that does not open falls back to the online one, which
  // tells the user when that fails too.
  services.OpenLocal = [](const std::string& address) { return OpenWithDefaultProgram(address, TOpenFailure::Quiet); };
  services.OpenWeb = [](const std::string& address) { return OpenWebAddress(address); };
  services.ProgramFolder = [] { return QCoreApplication::applicationDirPath().toStdString(); };
  services.Language = [] { return TLocalization::GetCurrentLanguage(); };
  services.OnlineManual = [] { return TProductInfo::HelpPage(); };
  return services;
}

THelpRequestHandler::THelpRequestHandler(TServices services) : fServices(std::move(services)) {}

bool THelpRequestHandler::Handle(std::uint32_t command, std::int64_t data) {
  // Every command opens the same manual; a context command only adds its
  // number, and a keyword request has no page of its own.
  (void)command;
  const std::string suffix = HelpContextSuffix(data);
  const std::uint64_t now = fServices.Now();
  // The same number again within a second counts as handled. After 12 at time 5000, another at
  // 5600 is dropped and leaves the stored time alone, so one at 6000 opens. Keyword and contents
  // requests from ShowFormHelp both carry 0 and share the check.
  if (data == fLastData && now - fLastTime < kHelpRepeatMilliseconds) return true;
  fLastData = data;
  fLastTime = now;
  const std::string index = FindLocalHelpIndex(fServices.ProgramFolder(), fServices.Language(), fServices.FileExists);
  if (!index.empty() && fServices.OpenLocal("file://" + index + suffix)) return true;
  // Handled also when nothing opened: the opener has told the user why, and
  // no other request should follow with the same failure.
  (void)fServices.OpenWeb(fServices.OnlineManual() + suffix);
  return true;
}

void SetApplicationHelpHandler(TApplicationHelpHandler handler) { gApplicationHelpHandler.Install(std::move(handler)); }

bool HasApplicationHelpHandler() { return static_cast<bool>(gApplicationHelpHandler.Get()); }

bool InvokeApplicationHelp(std::uint32_t command, std::int64_t data) {
  const TApplicationHelpHandler handler = gApplicationHelpHandler.Get();
  if (!handler) return false;
  // Both context commands reach the handler as one, so it has a single case to deal with.
  if (command == kHelpCommandContext || command == kHelpCommandContextPopup) command = kHelpCommandHtmlContext;
  return handler(command, data);
}

THelpRequestHandler& ApplicationHelpRequests() {
  // One instance, so the repeat check spans the requests of all forms.
  static THelpRequestHandler handler;
  return handler;
}

void ShowFormHelp(QObject* sender) {
  THelpTopic topic;
  if (auto* const action = qobject_cast<QAction*>(sender); action != nullptr) {
    topic = OwnTopic(*action);
    if (topic.Empty()) topic = WidgetTopic(QApplication::focusWidget());
  } else if (auto* const widget = qobject_cast<QWidget*>(sender); widget != nullptr) {
    topic = WidgetTopic(widget);
  } else if (sender != nullptr) {
    topic = OwnTopic(*sender);
  }
  if (topic.Empty()) topic = WidgetTopic(QApplication::focusWidget());
  // The context number is preferred to the keyword; a request that is not handled falls through to
  // the next, and at last to the contents.
  if (topic.Context > 0 && InvokeApplicationHelp(kHelpCommandContext, topic.Context)) return;
  if (!topic.Keyword.empty() && InvokeApplicationHelp(kHelpCommandKeyword, 0)) return;
  InvokeApplicationHelp(kHelpCommandContents, 0);
}

}  // namespace qel
