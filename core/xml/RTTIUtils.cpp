#include "core/xml/RTTIUtils.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "core/Exceptions.h"
#include "core/dates/DebugLogSwitch.h"
#include "core/logging/CommonMessageManager.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlValueText.h"

namespace qel {

void TPropertyInfo::SetValue(TInstancePtr instance, const TOptionValue& value) const {
  if (!fSet) throw EInvalidOperation(fmt::format("Property \"{}\" is read-only.", fName));
  fSet(instance, value);
}

void TPropertyInfo::SetItems(TInstancePtr instance, const TOptionArray& items) const {
  if (!fSetItems) throw EInvalidOperation(fmt::format("Property \"{}\" is no array.", fName));
  fSetItems(instance, items);
}

std::size_t TPropertyInfo::RecordCount(const void* instance) const {
  if (!fRecordCount) throw EInvalidOperation(fmt::format("Property \"{}\" is no array of records.", fName));
  return fRecordCount(instance);
}

TInstancePtr TPropertyInfo::RecordAt(TInstancePtr instance, std::size_t index) const {
  if (!fRecordAt) throw EInvalidOperation(fmt::format("Property \"{}\" is no array of records.", fName));
  return fRecordAt(instance, index);
}

void TPropertyInfo::ResizeRecords(TInstancePtr instance, std::size_t count) const {
  if (!fResizeRecords) throw EInvalidOperation(fmt::format("Property \"{}\" is no array of records.", fName));
  fResizeRecords(instance, count);
}

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info("TPersistent", nullptr, {}, {});
  return info;
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, TFactory factory,
                       std::vector<TPropertyInfo> ownProperties)
    : fName(std::move(name)), fParent(parent), fFactory(std::move(factory)), fOwnProperties(std::move(ownProperties)) {
  for (const TPropertyInfo& property : fOwnProperties) fProperties.push_back(&property);
  if (!fParent) return;
  // A redeclared property is the class's own; the ancestor's goes.
  for (const TPropertyInfo* inherited : fParent->Properties()) {
    const bool redeclared = std::any_of(fOwnProperties.begin(), fOwnProperties.end(), [&](const TPropertyInfo& own) {
      return SameTextAscii(own.Name(), inherited->Name());
    });
    if (!redeclared) fProperties.push_back(inherited);
  }
}

const TPropertyInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TPropertyInfo* property : fProperties)
    if (SameTextAscii(property->Name(), name)) return property;
  return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& ancestor) const noexcept {
  for (const TClassInfo* info = this; info; info = info->fParent)
    if (info == &ancestor) return true;
  return false;
}

std::shared_ptr<IInterface> TClassInfo::CreateInstance() const {
  if (!fFactory)
    throw EInvalidArgumentValue(fmt::format("RTTI type \"{}\" does not offer parameterless constructor.", fName));
  return fFactory();
}

namespace {
struct TClassRegistry {
  std::mutex Lock;
  std::map<std::string, const TClassInfo*, std::less<>> Classes;
};

TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}

std::string RegistryKey(std::string_view name) { return AsciiLowerCase(name); }
}  // namespace

void RegisterPersistentClass(const TClassInfo& classInfo) {
  TClassRegistry& registry = Registry();
  const std::lock_guard lock(registry.Lock);
  registry.Classes[RegistryKey(classInfo.Name())] = &classInfo;
}

const TClassInfo* FindPersitentClass(std::string_view callName) {
  TClassRegistry& registry = Registry();
  {
    const std::lock_guard lock(registry.Lock);
    if (auto found = registry.Classes.find(RegistryKey(callName)); found != registry.Classes.end())
      return found->second;
  }
  if (IsDebugLogOn())
    TCommonMessageManager::WriteDebug(
        fmt::format("TQelGlobalOptions.FindPersitentClass: Class {} not found", callName));
  return nullptr;
}

const TClassInfo* ClassInfoOf(const IInterface* object) {
  const auto* persistent = dynamic_cast<const TPersistent*>(object);
  return persistent ? &persistent->GetClassInfo() : nullptr;
}

std::shared_ptr<IInterface> TRTTI::CreateInstance(std::string_view className) {
  const TClassInfo* info = FindPersitentClass(className);
  if (!info)
    throw EInvalidArgumentValue("pFullClassName", className,
                                "Could not find class type with the given name. Note: Unit name has to be included!");
  return info->CreateInstance();
}

TOptionValue TRTTI::GetPropertyValue(const TPersistent& object, std::string_view propertyName) {
  const TPropertyInfo* property = object.GetClassInfo().FindProperty(propertyName);
  if (!property) return {};
  return property->GetValue(static_cast<const TPersistent*>(&object));
}

std::string TRTTI::GetStringFromValue(const TOptionValue& value, const TValueType& type) {
  struct TVisitor {
    const TValueType& Type;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool v) const { return BoolToXmlText(v); }
    std::string operator()(std::int64_t v) const {
      if (Type.Kind == TPropertyKind::pkEnumeration && Type.EnumTable) {
        const auto name = Type.EnumTable->ValueName(static_cast<std::size_t>(v));
        if (!name.empty()) return std::string(name);
      }
      if (Type.Kind == TPropertyKind::pkSet && Type.EnumTable) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < Type.EnumTable->Count() && i < 64; ++i)
          if ((static_cast<std::uint64_t>(v) >> i) & 1U) names.emplace_back(Type.EnumTable->ValueName(i));
        return "[" + JoinStrings(names, ",") + "]";
      }
      return std::to_string(v);
    }
    std::string operator()(double v) const { return FloatToXmlText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const TGUID& v) const { return GUIDToString(v); }
    std::string operator()(const std::vector<std::string>& v) const { return JoinStrings(v, "\n"); }
    std::string operator()(const std::shared_ptr<IInterface>& v) const {
      if (!v) return {};
      const TClassInfo* info = ClassInfoOf(v.get());
      return info ? info->Name() : std::string("IInterface");
    }
  };
  return std::visit(TVisitor{type}, value);
}

const TPropertyMarkers* TRTTI::FindMarkers(const TPersistent& object, std::string_view propertyName) {
  const TPropertyInfo* property = object.GetClassInfo().FindProperty(propertyName);
  return property ? &property->Markers() : nullptr;
}

std::uint32_t TRTTI::GetEncryptKey(const TPersistent& object, std::string_view propertyName) {
  const TPropertyMarkers* markers = FindMarkers(object, propertyName);
  return markers && markers->EncryptKey ? *markers->EncryptKey : 0;
}

}  // namespace qel
