#include "product/SystemColorScheme.h"

#include <utility>

#include "core/Slot.h"

namespace qel {
namespace {

constinit TSlot<TDarkColorSchemeQuery> gDarkColorSchemeQuery;

}  // namespace

void SetDarkColorSchemeQuery(TDarkColorSchemeQuery query) {
  gDarkColorSchemeQuery.Install(std::move(query));
}

bool SystemUsesDarkColorScheme() {
  const TDarkColorSchemeQuery query = gDarkColorSchemeQuery.Get();
  return query && query();
}

}  // namespace qel
