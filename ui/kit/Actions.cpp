/*
 * Provides ready-made commands that open web pages, show help, switch the interface language and
 * show the about box. Each connects its own triggered signal while it is constructed, so creating
 * one is enough to make it work. Web commands pass their address through SetUrl, which stores it
 * and refreshes the enabled state; Open tests the address again when the command runs. The
 * knowledge base and language commands also subscribe to the shared language-change event and have
 * to unsubscribe in their destructors.
 */
#include "ui/kit/Actions.h"

#include <utility>

#include <QtCore/QLocale>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/system/WebLinks.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/Form.h"
#include "ui/kit/FormHelp.h"

namespace qel {

namespace {

QString ActionsText(const std::string& text) { return QString::fromStdString(text); }

// The language-change event may be raised on any thread: the work is queued
// to the action's thread and dropped once the action is gone.
template <class TAction, class TWork>
std::size_t ActionsOnLanguageChange(TAction* action, TWork work) {
  // The guard is tested twice because the action can die between the event and the queued call; on
  // the action's own thread invokeMethod runs the work at once. The typed raw pointer is
  // dereferenced only after the second test. The returned number is what the caller passes to
  // Remove.
  const QPointer<QAction> guard(action);
  return TLocalization::GetOnChange().Add([guard, action, work](const std::string& /*language*/) {
    if (guard.isNull()) return;
    QMetaObject::invokeMethod(guard.data(), [guard, action, work] {
      if (!guard.isNull()) work(*action);
    });
  });
}

}  // namespace

// --- TQelCustomURLAction ----------------------------------------------------

TQelCustomURLAction::TQelCustomURLAction(QObject* parent) : QAction(parent) {
  SetActionUpdateHandler(*this, [this](QAction& action) { action.setEnabled(IsUsableUrl(fUrl)); });
  connect(this, &QAction::triggered, this, [this] { Open(); });
  // The handler has not run yet, so the action starts disabled until SetUrl or an update run
  // decides.
  setEnabled(false);
}

// Only a length test for the enabled state, in UTF-16 units: "a.com" with 5 is refused, "ab.com"
// with 6 passes. Whether the address can be opened is decided in Open.
bool TQelCustomURLAction::IsUsableUrl(const std::string& url) { return QString::fromStdString(url).size() > 5; }

void TQelCustomURLAction::SetUrl(const std::string& value) {
  fUrl = value;
  if (QString::fromStdString(value).startsWith(QStringLiteral("www"), Qt::CaseInsensitive)) fUrl = "http://" + value;
  if (text().isEmpty()) setText(ActionsText(Format(Translate("&Open %s"), {fUrl})));
  RunActionUpdate(*this);
}

void TQelCustomURLAction::SetOpener(TOpener opener) { fOpener = std::move(opener); }

// BeforeOpen runs ahead of the test, so an address it changes is the one tested and opened. An
// address that fails the test returns false without reaching the opener, be it a custom one or the
// default.
bool TQelCustomURLAction::Open() {
  BeforeOpen();
  if (!IsOpenableWebAddress(fUrl)) return false;
  return fOpener ? fOpener(fUrl) : OpenWebAddress(fUrl);
}

// --- the pages of the product's site ------------------------------------------

TShowChangesAction::TShowChangesAction(QObject* parent) : TQelCustomURLAction(parent) {
  setText(ActionsText(Translate("&What is new?")));
  setToolTip(ActionsText(Translate("Show changes that were introduced in the most recent updates.")));
  SetUrl(TProductInfo::ProductPage() + "/changes.shtml");
}

TGiveFeedbackAction::TGiveFeedbackAction(QObject* parent) : TQelCustomURLAction(parent) {
  setText(ActionsText(Translate("Feature Voting")));
  setToolTip(ActionsText(Translate(
      "Navigate to our feedback platform. You can vote for new features, tell us what you like and what you don't "
      "like.")));
  SetUrl(TProductInfo::ProductPage() + "/voting.shtml");
}

TShowKnowledgeBaseAction::TShowKnowledgeBaseAction(QObject* parent) : TQelCustomURLAction(parent) {
  setText(ActionsText(Translate("&Frequently Asked Questions")));
  setToolTip(ActionsText(Translate("Show Frequently Asked Questions (FAQ).")));
  SetUrl(TProductInfo::KnowledgeBasePage());
  fLanguageHandler =
      ActionsOnLanguageChange(this, [](TShowKnowledgeBaseAction& action) { action.UpdateArticleUrl(); });
}

// The guard already keeps the work from running on a dead action, but the subscription itself
// would stay in the shared event.
TShowKnowledgeBaseAction::~TShowKnowledgeBaseAction() { TLocalization::GetOnChange().Remove(fLanguageHandler); }

void TShowKnowledgeBaseAction::SetArticleID(const std::string& value) {
  fArticleId = value;
  UpdateArticleUrl();
}

// An empty article ID leads to the general page; the ID "12" gives the base address followed by
// "/12". The caption is already set, so SetUrl leaves it alone.
void TShowKnowledgeBaseAction::UpdateArticleUrl() {
  SetUrl(fArticleId.empty() ? TProductInfo::KnowledgeBasePage()
                            : TProductInfo::QelKnowledgeBaseURL() + "/" + fArticleId);
}

// --- help ---------------------------------------------------------------------

TShowHelpAction::TShowHelpAction(QObject* parent) : QAction(parent) {
  setText(ActionsText(Translate("Show &help")));
  setToolTip(ActionsText(Translate("Open the product help for this software.")));
  connect(this, &QAction::triggered, this, [this] {
    // The cast gives null both when no window is active and when the active one is not a
    // TQELFormCore; either way the general help function takes over.
    if (auto* form = dynamic_cast<TQELFormCore*>(QApplication::activeWindow())) {
      form->ShowHelp(this);
    } else {
      ShowFormHelp(this);
    }
  });
}

// --- language -------------------------------------------------------------------

TLanguageSelectionAction::TLanguageSelectionAction(QObject* parent, std::string langId)
    : QAction(parent), fLangID(std::move(langId)) {
  setCheckable(true);
  UpdateStringResources();
  // The interface language is lower case; a code that differs in case is
  // another language's entry and stays unchecked.
  SetActionUpdateHandler(*this,
                         [this](QAction& action) { action.setChecked(TLocalization::GetCurrentLanguage() == fLangID); });
  // Triggering a checkable action flips its tick first, so choosing the language already in use
  // would clear it. The update after the switch sets the tick from the language actually in force.
  connect(this, &QAction::triggered, this, [this] {
    TLocalization::SetCurrentLanguage(fLangID);
    RunActionUpdate(*this);
  });
  fLanguageHandler =
      ActionsOnLanguageChange(this, [](TLanguageSelectionAction& action) { action.UpdateStringResources(); });
}

TLanguageSelectionAction::~TLanguageSelectionAction() { TLocalization::GetOnChange().Remove(fLanguageHandler); }

// The tick is not touched here; it follows the new code at the next update run.
void TLanguageSelectionAction::SetLangID(const std::string& value) {
  if (value == fLangID) return;
  fLangID = value;
  UpdateStringResources();
}

// Only the first character is raised, by the rules of the system's locale and not of the named
// language: "deutsch" becomes "Deutsch". An empty name stays empty.
QString TLanguageSelectionAction::CaptionFor(const std::string& nativeName) {
  QString caption = QString::fromStdString(nativeName);
  if (caption.isEmpty()) return caption;
  return QLocale::system().toUpper(caption.left(1)) + caption.mid(1);
}

// The tooltip is translated and contains the language's localized name, so this has to run again
// after each change of the interface language.
void TLanguageSelectionAction::UpdateStringResources() {
  setText(CaptionFor(TLocalization::GetNativeName(fLangID)));
  setToolTip(ActionsText(FormatPlaceholders(Translate("Use language {0} [{1}] for the interface of this application."),
                                            TLocalization::GetLocalizedName(fLangID), fLangID)));
}

// --- about ------------------------------------------------------------------------

TAboutAction::TAboutAction(QObject* parent) : QAction(parent) {
  setText(ActionsText(Translate("&About...")));
  setEnabled(true);
  // The active window is looked up at each trigger, so the box belongs to the window in use at
  // that moment.
  connect(this, &QAction::triggered, this, [this] { fAboutBox.Execute(QApplication::activeWindow()); });
}

}  // namespace qel
