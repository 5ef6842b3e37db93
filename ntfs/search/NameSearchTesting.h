#pragma once
// Searches by name for tests over the real engine: a request for names that
// contain a text below one path, and a wait for the search to finish.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"

namespace qel::testing {

inline std::shared_ptr<IMftSearchOptions> NameContainsRequest(
    const std::string& pName, const std::string& pPath,
    TSearchFilterFlags pFilterFlags = TSearchFilterFlags{TSearchFilterFlag::FilesFilter,
                                                         TSearchFilterFlag::FoldersFilter}) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(pPath);
  auto query = New<TExpressionAnd>();
  query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      pName, TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  return New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{}, pFilterFlags);
}

// False when the search has not finished within 60 s.
inline bool WaitForSearchFinished(const IMftSearch& pSearch) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (pSearch.GetState() != TSearchState::ssFinished) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qel::testing
