#include "options/product/SystemColorScheme.h"

#include <mutex>

namespace qel {
namespace {

std::mutex gDarkColorSchemeLock;
TDarkColorSchemeQuery gDarkColorSchemeQuery;

}  // namespace

void SetDarkColorSchemeQuery(TDarkColorSchemeQuery query) {
  const std::lock_guard lock(gDarkColorSchemeLock);
  gDarkColorSchemeQuery = std::move(query);
}

bool SystemUsesDarkColorScheme() {
  TDarkColorSchemeQuery query;
  {
    const std::lock_guard lock(gDarkColorSchemeLock);
    query = gDarkColorSchemeQuery;
  }
  return query && query();
}

}  // namespace qel
