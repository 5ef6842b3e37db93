#include "options/global/RegisteredObjects.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "options/global/ControlScaling.h"
#include "options/global/IdentifierMask.h"
#include "options/global/ObjectXML.h"

namespace qel {

namespace {
// The sizes and positions of a control that are stored as at 96 PPI.
bool IsScaledControlProperty(std::string_view name) {
  for (std::string_view scaled : {"Width", "Height", "Left", "Right", "Top", "Bottom", "OpenedWidth"})
    if (name == scaled) return true;
  return false;
}

bool IsIntegerKind(TPropertyKind kind) {
  return kind == TPropertyKind::pkInteger || kind == TPropertyKind::pkInt64;
}
}  // namespace

// --- TRegisteredObjectValue ---

TRegisteredObjectValue TRegisteredObjectValue::Create(std::string_view pIdentifier,
                                                      const std::shared_ptr<IInterface>& pObjectRef) {
  return {std::string(pIdentifier), pObjectRef, WriteObjectToXMLString(pObjectRef)};
}

bool TRegisteredObjectValue::Equals(std::string_view pIdentifier, const IInterface* pObject) const {
  return SameTextAscii(Identifier, pIdentifier) && ObjectRef.lock().get() == pObject;
}

std::string TRegisteredObjectValue::Section() const {
  return Identifier.empty() ? std::string(kRegisteredObjectsSection) : Identifier;
}

void TRegisteredObjectValue::ResetToDefaultValue() const {
  // Collections get exactly the items they had, not merely those overwritten.
  if (const auto object = ObjectRef.lock()) ReadObjectFromXMLString(object, DefaultValue, true);
}

// --- TRegisteredPropertyValue ---

TRegisteredPropertyValue TRegisteredPropertyValue::Create(std::string_view pIdentifier,
                                                          const std::shared_ptr<TPersistent>& pObjectRef,
                                                          std::string_view pPropertyName) {
  if (!pObjectRef) throw EArgumentNilException("pObjectRef");
  const TPropertyInfo* property = pObjectRef->GetClassInfo().FindProperty(pPropertyName);
  if (!property)
    throw EInvalidArgumentValue("Property " + std::string(pIdentifier) +
                                " not found. Please make sure that the property is published or inlcuded in RTTI "
                                "information.");
  TRegisteredPropertyValue value;
  value.Identifier = pIdentifier;
  value.ObjectRef = pObjectRef;
  value.PropertyName = property->Name();
  value.DefaultValue = property->GetValue(static_cast<const TPersistent*>(pObjectRef.get()));
  return value;
}

bool TRegisteredPropertyValue::Equals(std::string_view pIdentifier, const IInterface* pObject,
                                      std::string_view pPropertyName) const {
  return SameTextAscii(Identifier, pIdentifier) && SameTextAscii(PropertyName, pPropertyName) &&
         ObjectRef.lock().get() == pObject;
}

const TPropertyInfo* TRegisteredPropertyValue::Property(const TPersistent& object) const {
  return object.GetClassInfo().FindProperty(PropertyName);
}

bool TRegisteredPropertyValue::IsDeprecated() const {
  const auto object = ObjectRef.lock();
  return object && IsPropertyDeprecated(*object, PropertyName);
}

void TRegisteredPropertyValue::ResetToDefaultValue() const {
  const auto object = ObjectRef.lock();
  if (!object) return;
  const TPropertyInfo* property = Property(*object);
  if (property && property->IsWritable() && !std::holds_alternative<std::monostate>(DefaultValue))
    property->SetValue(static_cast<TPersistent*>(object.get()), DefaultValue);
}

bool TRegisteredPropertyValue::Read(IOptionsReaderWriter& reader) const {
  const auto object = ObjectRef.lock();
  if (!object) return false;
  const TPropertyInfo* property = Property(*object);
  if (!property) return false;
  TInstancePtr instance = static_cast<TPersistent*>(object.get());
  if (!ReadRttiValue(reader, *property, instance, Identifier)) return false;
  const auto control = std::dynamic_pointer_cast<IControlPixelsPerInch>(object);
  if (control && IsIntegerKind(property->Kind()) && property->IsWritable() && IsScaledControlProperty(PropertyName)) {
    const std::int64_t stored = std::get<std::int64_t>(property->GetValue(instance));
    property->SetValue(instance, ScaleToControlPPI(*control, stored));
  }
  return true;
}

void TRegisteredPropertyValue::Write(IOptionsReaderWriter& writer) const {
  const auto object = ObjectRef.lock();
  if (!object) return;
  const TPropertyInfo* property = Property(*object);
  if (!property) return;
  const void* instance = static_cast<const TPersistent*>(object.get());
  const auto control = std::dynamic_pointer_cast<IControlPixelsPerInch>(object);
  if (control && IsIntegerKind(property->Kind()) && IsScaledControlProperty(PropertyName)) {
    const std::int64_t value = std::get<std::int64_t>(property->GetValue(instance));
    WriteOptionValue(writer, property->Type(), ScaleFromControlPPI(*control, value), property->Markers(), Identifier);
    return;
  }
  WriteRttiValue(writer, *property, instance, Identifier);
}

// --- Lists ---

void TRegisteredObjectList::ResetToDefaultValues() const {
  for (const TRegisteredObjectValue& value : fValues) value.ResetToDefaultValue();
}

bool TRegisteredObjectList::Add(const TRegisteredObjectValue& pValue) {
  const auto object = pValue.ObjectRef.lock();
  const bool known = std::any_of(fValues.begin(), fValues.end(), [&](const TRegisteredObjectValue& value) {
    return value.Equals(pValue.Identifier, object.get());
  });
  if (known) return false;
  fValues.push_back(pValue);
  return true;
}

bool TRegisteredObjectList::Add(std::string_view pIdentifier, const std::shared_ptr<IInterface>& pObject) {
  const bool known = std::any_of(fValues.begin(), fValues.end(), [&](const TRegisteredObjectValue& value) {
    return value.Equals(pIdentifier, pObject.get());
  });
  if (known) return false;
  fValues.push_back(TRegisteredObjectValue::Create(pIdentifier, pObject));
  return true;
}

void TRegisteredObjectList::Remove(std::string_view pIdentifierMask, const IInterface* pObject) {
  std::erase_if(fValues, [&](const TRegisteredObjectValue& value) {
    return MatchesIdentifierMask(value.Identifier, pIdentifierMask) &&
           (!pObject || value.ObjectRef.lock().get() == pObject);
  });
}

void TRegisteredPropertyList::ResetToDefaultValues() const {
  for (const TRegisteredPropertyValue& value : fValues) value.ResetToDefaultValue();
}

bool TRegisteredPropertyList::Add(const TRegisteredPropertyValue& pValue) {
  const auto object = pValue.ObjectRef.lock();
  const bool known = std::any_of(fValues.begin(), fValues.end(), [&](const TRegisteredPropertyValue& value) {
    return value.Equals(pValue.Identifier, object.get(), pValue.PropertyName);
  });
  if (known) return false;
  fValues.push_back(pValue);
  return true;
}

TRegisteredPropertyValue TRegisteredPropertyList::Add(std::string_view pIdentifier,
                                                      const std::shared_ptr<TPersistent>& pObject,
                                                      std::string_view pPropertyName) {
  TRegisteredPropertyValue created = TRegisteredPropertyValue::Create(pIdentifier, pObject, pPropertyName);
  for (const TRegisteredPropertyValue& value : fValues)
    if (value.Equals(pIdentifier, pObject.get(), created.PropertyName)) return value;
  fValues.push_back(created);
  return created;
}

void TRegisteredPropertyList::Remove(std::string_view pIdentifierMask, const IInterface* pObject) {
  std::erase_if(fValues, [&](const TRegisteredPropertyValue& value) {
    return MatchesIdentifierMask(value.Identifier, pIdentifierMask) &&
           (!pObject || value.ObjectRef.lock().get() == pObject);
  });
}

}  // namespace qel
