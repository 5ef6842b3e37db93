#pragma once
// A saved search: the filter set of the search box plus a title, the query
// text, the file-content text, the chosen file-type groups and whether
// container files are searched inside. Unlike the search box's filters it
// stores everything, the size preset and the date switches included.

#include <memory>
#include <string>

#include "product/FilterOptions.h"
#include "product/OptionsInterfaces.h"

namespace tolvane {

class TXQTFileMatchOptions : public TXQTFilterOptions, public virtual IXQTFileMatchOptions {
  QEL_PERSISTENT_CLASS(TXQTFileMatchOptions, TXQTFilterOptions)

 public:
  static void DeclareProperties(qel::TPropertyTable<TXQTFileMatchOptions>& table);

  // The filter defaults, no texts, an empty file-group list.
  TXQTFileMatchOptions();

  // --- IXQTFileMatchOptions ---
  void AssignFileMatchOptions(const IXQTFileMatchOptions& pSource) override;
  [[nodiscard]] bool EqualsTo(const IXQTFileMatchOptions& pOptions) const override;
  [[nodiscard]] std::string GetSummaryText(bool pWithTitle) const override;
  void SetTitle(const std::string& pValue) override { fTitle = pValue; }
  [[nodiscard]] std::string GetTitle() const override { return fTitle; }
  void SetSearchPattern(const std::string& pValue) override { fSearchPattern = pValue; }
  [[nodiscard]] std::string GetSearchPattern() const override { return fSearchPattern; }
  void SetTraverseContainerFiles(bool pValue) override { fTraverseContainerFiles = pValue; }
  [[nodiscard]] bool GetTraverseContainerFiles() const override { return fTraverseContainerFiles; }
  void SetContentPattern(const std::string& pValue) override { fContentPattern = pValue; }
  [[nodiscard]] std::string GetContentPattern() const override { return fContentPattern; }
  // The list object itself: later edits of it change this search.
  void SetFileGroups(std::shared_ptr<TFileGroupList> pValue) override { fFileGroups = std::move(pValue); }
  [[nodiscard]] std::shared_ptr<TFileGroupList> GetFileGroups() const override { return fFileGroups; }

 private:
  std::string fTitle;
  bool fTraverseContainerFiles = false;
  std::string fSearchPattern;
  std::string fContentPattern;
  std::shared_ptr<TFileGroupList> fFileGroups;
};

}  // namespace tolvane
