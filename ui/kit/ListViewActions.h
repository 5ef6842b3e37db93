#pragma once
// Commands on a report-style list: TListViewAction works on the list set as
// its ListView, else on the focused report view (QTreeView) with rows, which
// then becomes its ListView; TListViewExport turns that list into delimited
// text (ListViewToText) and TListViewCopy puts the text on the clipboard.
// Any QTreeView will do, the list's model and header say what is copied.
// Main thread only.

#include <string>

#include <QtCore/QPointer>
#include <QtGui/QAction>

class QTreeView;

namespace qel {

class TListViewAction : public QAction {
 public:
  explicit TListViewAction(QObject* parent = nullptr);

  [[nodiscard]] QTreeView* ListView() const noexcept;
  // The list the action works on from now on; it is forgotten when the list
  // goes. A list set here keeps the action enabled.
  void SetListView(QTreeView* value);

  [[nodiscard]] static bool HandlesTarget(const QObject* target);
  // With a ListView the action is enabled; else only for a report view with
  // at least one row, which becomes the ListView.
  void UpdateTarget(QObject* target);
  // What the action does with its list; nothing here.
  virtual void ExecuteTarget(QObject* target);

 private:
  QPointer<QTreeView> fListView;
};

class TListViewExport : public TListViewAction {
 public:
  // "&Copy list to clipboard", tab-separated, unquoted, with a header line.
  explicit TListViewExport(QObject* parent = nullptr);

  [[nodiscard]] const std::string& Separator() const noexcept { return fSeparator; }
  void SetSeparator(std::string value) { fSeparator = std::move(value); }
  [[nodiscard]] const std::string& Quote() const noexcept { return fQuote; }
  void SetQuote(std::string value) { fQuote = std::move(value); }
  [[nodiscard]] bool IncludeHeader() const noexcept { return fIncludeHeader; }
  void SetIncludeHeader(bool value) noexcept { fIncludeHeader = value; }

  // The ListView as text; empty without one.
  [[nodiscard]] std::string GetText() const;

 private:
  std::string fSeparator = "\t";
  std::string fQuote;
  bool fIncludeHeader = true;
};

class TListViewCopy : public TListViewExport {
 public:
  using TListViewExport::TListViewExport;

  // Puts GetText on the clipboard (ui/kit/Clipboard.h: a busy clipboard is
  // tried again, then the user is told).
  void ExecuteTarget(QObject* target) override;
};

}  // namespace qel
