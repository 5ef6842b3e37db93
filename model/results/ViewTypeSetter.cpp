/*
 * Picks the cache variant by a switch on the property value's type tag; VT_NULL and a type with no
 * case of its own both end as Null, while only VT_EMPTY gives an Empty variant.
 */
#include "model/results/ViewTypeSetter.h"

#include <cstdint>
#include <string>

#include "columns/VariantMetaDataProvider.h"

namespace qel {

TVariant ViewTypeValueToVariant(const TShellPropertyValue& value) {
  switch (value.Vt()) {
    case TVarType::VT_EMPTY: return {};
    case TVarType::VT_NULL: return TVariant::Null();
    case TVarType::VT_I4: return *value.AsInt32();
    case TVarType::VT_BOOL: return *value.AsBoolean();
    case TVarType::VT_UI8: return *value.AsUInt64();
    case TVarType::VT_LPWSTR: return std::string(*value.AsString());
    case TVarType::VT_DATE:
    case TVarType::VT_FILETIME: return VarToInt64OrDateDef(value, 0);
  }
  return TVariant::Null();
}

}  // namespace qel
