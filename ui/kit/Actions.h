#pragma once
// The kit's ready-made commands: an action that opens a web address, the
// pages of the product's web site, the help of the active window, one entry of
// the language menu and the about box. Each sets its own caption and hint, so
// a window only creates it; the window may still change caption, image and
// shortcut. State that follows the program (enabled, checked) is set by the
// action's update handler (ui/kit/ActionUpdate.h). Main thread only.

#include <cstddef>
#include <functional>
#include <string>

#include <QtGui/QAction>

#include "ui/kit/About.h"

namespace qel {

// Opens Url with the default browser or mail program when triggered.
// Addresses of any scheme other than http, https and mailto are never handed
// to the desktop: a stored address could otherwise start a local program.
class TQelCustomURLAction : public QAction {
 public:
  // What opens an address (qel::OpenWebAddress unless replaced); true when
  // something was started.
  using TOpener = std::function<bool(const std::string& address)>;

  explicit TQelCustomURLAction(QObject* parent = nullptr);

  [[nodiscard]] const std::string& Url() const noexcept { return fUrl; }
  // An address beginning with "www" (any case) gets "http://" in front; an
  // action without caption is captioned "&Open <address>".
  void SetUrl(const std::string& value);

  // Opens the address; false when it is not a web or mail address or nothing
  // could be started.
  bool Open();
  void SetOpener(TOpener opener);

  // Enabled while the address is longer than 5 characters.
  [[nodiscard]] static bool IsUsableUrl(const std::string& url);

 protected:
  // Runs first when the action opens its address.
  virtual void BeforeOpen() {}

 private:
  std::string fUrl;
  TOpener fOpener;
};

// "&What is new?": the product's change log.
class TShowChangesAction final : public TQelCustomURLAction {
 public:
  explicit TShowChangesAction(QObject* parent = nullptr);
};

// "Feature Voting": the product's feedback platform.
class TGiveFeedbackAction final : public TQelCustomURLAction {
 public:
  explicit TGiveFeedbackAction(QObject* parent = nullptr);
};

// "&Frequently Asked Questions": the product's knowledge-base page, or one
// article of the knowledge base in the interface language.
class TShowKnowledgeBaseAction final : public TQelCustomURLAction {
 public:
  explicit TShowKnowledgeBaseAction(QObject* parent = nullptr);
  ~TShowKnowledgeBaseAction() override;
  TShowKnowledgeBaseAction(const TShowKnowledgeBaseAction&) = delete;
  TShowKnowledgeBaseAction& operator=(const TShowKnowledgeBaseAction&) = delete;

  [[nodiscard]] const std::string& ArticleID() const noexcept { return fArticleId; }
  void SetArticleID(const std::string& value);

 protected:
  // The language may have changed since the address was made.
  void BeforeOpen() override { UpdateArticleUrl(); }

 private:
  void UpdateArticleUrl();

  std::string fArticleId;
  std::size_t fLanguageHandler = 0;
};

// "Show &help": the help of the active window.
class TShowHelpAction final : public QAction {
 public:
  explicit TShowHelpAction(QObject* parent = nullptr);
};

// One entry of the language menu: checked exactly while the interface
// language is its code; triggering it switches the interface language.
class TLanguageSelectionAction final : public QAction {
 public:
  explicit TLanguageSelectionAction(QObject* parent = nullptr, std::string langId = "en");
  ~TLanguageSelectionAction() override;
  TLanguageSelectionAction(const TLanguageSelectionAction&) = delete;
  TLanguageSelectionAction& operator=(const TLanguageSelectionAction&) = delete;

  [[nodiscard]] const std::string& LangID() const noexcept { return fLangID; }
  void SetLangID(const std::string& value);

  // The native name with its first character upper-cased.
  [[nodiscard]] static QString CaptionFor(const std::string& nativeName);

 private:
  void UpdateStringResources();

  std::string fLangID;
  std::size_t fLanguageHandler = 0;
};

// "&About...": the about box over the active window.
class TAboutAction final : public QAction {
 public:
  explicit TAboutAction(QObject* parent = nullptr);

  [[nodiscard]] const TQelAboutBox& AboutBox() const noexcept { return fAboutBox; }
  [[nodiscard]] bool ShowBitness() const noexcept { return fAboutBox.ShowBitness; }
  void SetShowBitness(bool value) noexcept { fAboutBox.ShowBitness = value; }

 private:
  TQelAboutBox fAboutBox;
};

}  // namespace qel
