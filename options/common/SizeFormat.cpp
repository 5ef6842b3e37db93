#include "options/common/SizeFormat.h"

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {

std::string TSizeUnitHelper::GetUnitText(TSizeUnit unit) {
  switch (unit) {
    case TSizeUnit::suByte: return Translate(" Bytes");
    case TSizeUnit::suKilo: return Translate(" KB");
    case TSizeUnit::suMega: return Translate(" MB");
    case TSizeUnit::suGiga: return Translate(" GB");
    case TSizeUnit::suTera: return Translate(" TB");
    case TSizeUnit::suAuto:
    case TSizeUnit::suDefault: throw EInvalidOperation("At this point the size unit needs to be concrete.");
  }
  throw EUnknownEnumException::CreateFor(unit);
}

}  // namespace qel
