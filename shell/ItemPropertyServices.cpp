/*
 * Connects the enumerators' shell-property hooks to the items and property functions of the shell
 * layer. Reads build an item from the path and turn its value into a variant; writes turn the
 * variant back into a value and go straight to the path. The callbacks capture nothing, so they
 * can outlive the function that installs them.
 */
#include "shell/ItemPropertyServices.h"

#include <string>

#include "core/ShellErrors.h"
#include "enumerators/FileSystemColumnValues.h"
#include "shell/ItemProperties.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// Times arrive as file-time ticks (UTC) or as a local date-time number.
TShellPropertyValue ItemServicesValueOfVariant(const TVariant& value) {
  // The variant's type tells the two forms of time apart: a double is a date, an integer is ticks.
  // The double is tested first, so 44000.5 is taken as a date.
  if (const std::optional<double> date = value.AsDouble()) return TShellPropertyValue::FromDate(*date);
  if (const std::string* const text = value.AsString()) return TShellPropertyValue::FromString(*text);
  // Zero and negative ticks fall through to the empty value, which a time column then refuses as
  // no time.
  if (const std::optional<std::int64_t> ticks = value.ToInt64(); ticks && *ticks > 0)
    return TShellPropertyValue::FromFileTime(TQelFileTime::FromInt64(*ticks));
  return {};
}

}  // namespace

TVariant ShellPropertyToVariant(const TShellPropertyValue& value) {
  if (const std::optional<TQelFileTime> time = value.AsFileTime())
    return TVariant(static_cast<std::int64_t>(time->Date()));
  // A local date is turned into UTC ticks, so both kinds of time leave here in the same unit.
  if (value.AsDate()) {
    const TQelFileTime time = TQelFileTime::FromUTCDateTime(TUTCDateTime::FromRaw(value.ToFileDateTime()));
    return TVariant(static_cast<std::int64_t>(time.Date()));
  }
  if (const std::optional<std::uint64_t> number = value.AsUInt64()) return TVariant(*number);
  if (const std::optional<std::int32_t> number = value.AsInt32()) return TVariant(*number);
  if (const std::optional<bool> flag = value.AsBoolean()) return TVariant(*flag);
  if (const std::string* const text = value.AsString()) return TVariant(*text);
  return TVariant::Null();
}

void InstallShellPropertyServices() {
  TShellPropertyServices services;
  services.DisplayText = [](const std::string& path, const std::span<const TShellColumnId> columns) {
    return TQelItemIdList::CreateFromPath(path)->GetShellInformation(columns, true);
  };
  services.Variant = [](const std::string& path, const TShellColumnId& column) {
    return ShellPropertyToVariant(TQelItemIdList::CreateFromPath(path)->GetPropertyValue(column));
  };
  services.SetValue = [](const std::string& path, const TShellColumnId& column, const TVariant& value) -> HRESULT {
    return SetPathPropertyValue(path, column, ItemServicesValueOfVariant(value));
  };
  services.ItemIdList = [](const std::string& path) {
    // An empty path names no item, so the answer is Null and no list is created.
    if (path.empty()) return TVariant::Null();
    // Stored as the interface type, which is the type that readers of the column ask the variant
    // for.
    return TVariant(std::static_pointer_cast<IItemIdList>(TQelItemIdList::CreateFromPath(path)));
  };
  SetShellPropertyServices(std::move(services));
}

}  // namespace qel
