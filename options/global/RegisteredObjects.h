#pragma once
// Objects and single properties of other objects that live in the options
// file beside the options: read when registered and whenever the options are
// read, written with them, and put back to their values of registration time
// on a reset. Registrations do not keep their objects alive.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

inline constexpr std::string_view kRegisteredObjectsSection = "RegisteredObjects";

struct TRegisteredObjectValue {
  // Section path in the options file; empty means "RegisteredObjects".
  std::string Identifier;
  std::weak_ptr<IInterface> ObjectRef;
  // The object as XML text, taken when the value was created.
  std::string DefaultValue;

  [[nodiscard]] static TRegisteredObjectValue Create(std::string_view pIdentifier,
                                                     const std::shared_ptr<IInterface>& pObjectRef);
  // Identifiers equal ignoring case, and the same object.
  [[nodiscard]] bool Equals(std::string_view pIdentifier, const IInterface* pObject) const;
  [[nodiscard]] std::string Section() const;
  void ResetToDefaultValue() const;
};

struct TRegisteredPropertyValue {
  // Element name in the options file (directly under the root).
  std::string Identifier;
  std::weak_ptr<TPersistent> ObjectRef;
  std::string PropertyName;
  TOptionValue DefaultValue;

  // Raises EInvalidArgumentValue when the object's class has no such property.
  [[nodiscard]] static TRegisteredPropertyValue Create(std::string_view pIdentifier,
                                                       const std::shared_ptr<TPersistent>& pObjectRef,
                                                       std::string_view pPropertyName);
  // Identifier and property name equal ignoring case, and the same object.
  [[nodiscard]] bool Equals(std::string_view pIdentifier, const IInterface* pObject,
                            std::string_view pPropertyName) const;
  [[nodiscard]] bool IsDeprecated() const;
  void ResetToDefaultValue() const;
  // Sizes and positions of a control are stored as at 96 pixels per inch.
  bool Read(IOptionsReaderWriter& reader) const;
  void Write(IOptionsReaderWriter& writer) const;

 private:
  [[nodiscard]] const TPropertyInfo* Property(const TPersistent& object) const;
};

class TRegisteredObjectList {
 public:
  void Assign(const TRegisteredObjectList& pList) { fValues = pList.fValues; }
  void Clear() noexcept { fValues.clear(); }
  void ResetToDefaultValues() const;
  // False (and nothing changes) when an equal value is registered already.
  bool Add(const TRegisteredObjectValue& pValue);
  bool Add(std::string_view pIdentifier, const std::shared_ptr<IInterface>& pObject);
  // Every value whose identifier matches the mask ("*", "?"; "*." for names
  // without a dot) and, when pObject is given, that is that object.
  void Remove(std::string_view pIdentifierMask, const IInterface* pObject);
  [[nodiscard]] const std::vector<TRegisteredObjectValue>& Values() const noexcept { return fValues; }
  [[nodiscard]] auto begin() const noexcept { return fValues.begin(); }
  [[nodiscard]] auto end() const noexcept { return fValues.end(); }

 private:
  std::vector<TRegisteredObjectValue> fValues;
};

class TRegisteredPropertyList {
 public:
  void Assign(const TRegisteredPropertyList& pList) { fValues = pList.fValues; }
  void Clear() noexcept { fValues.clear(); }
  void ResetToDefaultValues() const;
  bool Add(const TRegisteredPropertyValue& pValue);
  // The registered value, new or the equal one that was there.
  TRegisteredPropertyValue Add(std::string_view pIdentifier, const std::shared_ptr<TPersistent>& pObject,
                               std::string_view pPropertyName);
  void Remove(std::string_view pIdentifierMask, const IInterface* pObject);
  [[nodiscard]] const std::vector<TRegisteredPropertyValue>& Values() const noexcept { return fValues; }
  [[nodiscard]] auto begin() const noexcept { return fValues.begin(); }
  [[nodiscard]] auto end() const noexcept { return fValues.end(); }

 private:
  std::vector<TRegisteredPropertyValue> fValues;
};

}  // namespace qel
