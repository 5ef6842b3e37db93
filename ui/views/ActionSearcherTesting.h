#pragma once
// Test entries and a searcher filled with them, for the results-list tests.

#include <string>
#include <vector>

#include "ui/kit/ActionSearcher.h"

namespace qel::testing {

// An entry with fixed texts that counts its runs and keeps its tick.
class TTestSearcherItem final : public TBaseActionSearcherItem {
 public:
  TTestSearcherItem(std::string caption, std::string category, bool enabled = true, bool expanded = true)
      : fCaption(std::move(caption)), fCategory(std::move(category)), fEnabled(enabled), fExpanded(expanded) {}

  void Execute() override { ++Runs; }
  void Update() override {}
  [[nodiscard]] bool GetEnabled() const override { return fEnabled; }
  [[nodiscard]] bool GetVisible() const override { return true; }
  [[nodiscard]] std::string GetCategory() const override { return fCategory; }
  [[nodiscard]] std::string GetCaption() const override { return fCaption; }
  [[nodiscard]] std::string GetHint() const override { return "Hint of " + fCaption; }
  [[nodiscard]] QKeySequence GetShortCut() const override { return {}; }
  [[nodiscard]] bool IsExpandedByDefault() const override { return fExpanded; }

  int Runs = 0;

 private:
  std::string fCaption;
  std::string fCategory;
  bool fEnabled;
  bool fExpanded;
};

// A searcher that holds the entries it is given, in that order.
class TTestActionSearcher final : public TActionSearcher {
 public:
  explicit TTestActionSearcher(QObject* owner = nullptr) : TActionSearcher(owner) {}
  std::shared_ptr<TTestSearcherItem> Add(std::string caption, std::string category, bool enabled = true,
                                         bool expanded = true) {
    auto item = New<TTestSearcherItem>(std::move(caption), std::move(category), enabled, expanded);
    MutableItems().push_back(item);
    return item;
  }
};

}  // namespace qel::testing
