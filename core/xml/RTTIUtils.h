#pragma once
// The declared properties of persistable classes: what the options walker
// writes and reads. C++ has no run-time reflection, so every persistable
// class lists its properties once, in declaration order:
//
//   class TMailSettings : public TPersistent {
//     QEL_PERSISTENT_CLASS(TMailSettings, TPersistent)
//    public:
//     static void DeclareProperties(TPropertyTable<TMailSettings>& table) {
//       table.Add("Server", &TMailSettings::fServer);
//       table.Add("Password", &TMailSettings::fPassword).Encrypted(kMailPasswordKey);
//       table.Add("Port", &TMailSettings::GetPort, &TMailSettings::SetPort);
//       table.Add("OldFlag", &TMailSettings::fOldFlag).Deprecated();
//     }
//   };
//   QEL_REGISTER_PERSISTENT_CLASS(TMailSettings);   // in the .cpp: creatable by its stored "Type"
//
// Records (plain structs stored as a section with one element per field)
// declare the same function and QEL_PERSISTENT_RECORD(TRecord). A
// std::vector of simple values is a dynamic array (one "Item" per element);
// a std::vector<std::string> is a string list; a std::vector of records is
// an array of records (one "Item" section per record, its fields inside).

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/Core.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/xml/Guid.h"
#include "core/xml/OptionsReaderWriter.h"

namespace qel {

QEL_ENUM(TPropertyKind, pkInteger, pkInt64, pkChar, pkBoolean, pkEnumeration, pkSet, pkFloat, pkString, pkGuid,
         pkRecord, pkObject, pkCollection, pkStringList, pkSerializable, pkArray);

// Objects, collections and serializable objects: the kinds whose values are
// held as interface references.
[[nodiscard]] constexpr bool IsObjectKind(TPropertyKind kind) noexcept {
  return kind == TPropertyKind::pkObject || kind == TPropertyKind::pkCollection ||
         kind == TPropertyKind::pkSerializable;
}

class TClassInfo;
template <class T>
class TPropertyTable;

// One value of any property kind. Integers, characters, enumerations (by
// ordinal) and sets (by bit mask) travel as 64-bit integers; objects,
// collections and serializable objects as interface references.
using TOptionValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, TGUID,
                                  std::vector<std::string>, std::shared_ptr<IInterface>>;

struct TValueType {
  TPropertyKind Kind = TPropertyKind::pkInteger;
  const TEnumNameTable* EnumTable = nullptr;  // enumerations and sets (of array elements, too)
  const TClassInfo* RecordClass = nullptr;    // records
  TPropertyKind ElementKind = TPropertyKind::pkInteger;  // arrays (pkRecord: of RecordClass)
  const char* StringListType = nullptr;  // string lists stored under another "Type" than "TStringList"
};

// The elements of a dynamic array, each as the value of its element kind.
using TOptionArray = std::vector<TOptionValue>;

// The markers of a persisted property.
struct TPropertyMarkers {
  // Stored scrambled with this key (see OptionKeys.h: obfuscation only).
  std::optional<std::uint32_t> EncryptKey;
  // Holds a path: special-folder placeholders are expanded when read...
  bool PathReadOnly = false;
  // ...and, with Path, a leading special folder becomes its placeholder when written.
  bool Path = false;
  // No longer stored: the writer removes its element, readers skip it.
  bool Deprecated = false;
};

// An instance as the accessors take it: for a class the address of its
// TPersistent base, for a record the record's own address.
using TInstancePtr = void*;

class TPropertyInfo {
 public:
  TPropertyInfo(std::string name, TValueType type) : fName(std::move(name)), fType(type) {}

  [[nodiscard]] const std::string& Name() const noexcept { return fName; }
  [[nodiscard]] const TValueType& Type() const noexcept { return fType; }
  [[nodiscard]] TPropertyKind Kind() const noexcept { return fType.Kind; }
  [[nodiscard]] const TPropertyMarkers& Markers() const noexcept { return fMarkers; }
  [[nodiscard]] bool IsWritable() const noexcept { return static_cast<bool>(fSet) || fType.Kind == TPropertyKind::pkRecord; }
  [[nodiscard]] bool IsStored(const void* instance) const { return !fStored || fStored(instance); }

  [[nodiscard]] TOptionValue GetValue(const void* instance) const { return fGet(instance); }
  void SetValue(TInstancePtr instance, const TOptionValue& value) const;
  // The field of a record property.
  [[nodiscard]] TInstancePtr FieldAddress(TInstancePtr instance) const { return fField(instance); }
  // The elements of an array property.
  [[nodiscard]] TOptionArray GetItems(const void* instance) const { return fGetItems(instance); }
  void SetItems(TInstancePtr instance, const TOptionArray& items) const;
  // The type of one element of an array property.
  [[nodiscard]] TValueType ElementType() const noexcept {
    return {fType.ElementKind, fType.EnumTable, fType.ElementKind == TPropertyKind::pkRecord ? fType.RecordClass : nullptr};
  }
  // An array of records: how many, the address of one, and a new count
  // (records beyond the old count start with their defaults).
  [[nodiscard]] std::size_t RecordCount(const void* instance) const;
  [[nodiscard]] TInstancePtr RecordAt(TInstancePtr instance, std::size_t index) const;
  void ResizeRecords(TInstancePtr instance, std::size_t count) const;

  // Markers, chained behind TPropertyTable::Add.
  TPropertyInfo& Encrypted(std::uint32_t key) {
    fMarkers.EncryptKey = key;
    return *this;
  }
  TPropertyInfo& Path() {
    fMarkers.Path = true;
    fMarkers.PathReadOnly = false;
    return *this;
  }
  TPropertyInfo& PathReadOnly() {
    fMarkers.PathReadOnly = true;
    fMarkers.Path = false;
    return *this;
  }
  TPropertyInfo& Deprecated() {
    fMarkers.Deprecated = true;
    return *this;
  }
  TPropertyInfo& Stored(std::function<bool(const void*)> predicate) {
    fStored = std::move(predicate);
    return *this;
  }

 private:
  template <class T>
  friend class TPropertyTable;

  std::string fName;
  TValueType fType;
  TPropertyMarkers fMarkers;
  std::function<TOptionValue(const void*)> fGet;
  std::function<void(TInstancePtr, const TOptionValue&)> fSet;
  std::function<TInstancePtr(TInstancePtr)> fField;
  std::function<TOptionArray(const void*)> fGetItems;
  std::function<void(TInstancePtr, const TOptionArray&)> fSetItems;
  std::function<std::size_t(const void*)> fRecordCount;
  std::function<TInstancePtr(TInstancePtr, std::size_t)> fRecordAt;
  std::function<void(TInstancePtr, std::size_t)> fResizeRecords;
  std::function<bool(const void*)> fStored;
};

// The base of persistable classes: an object that knows its class's property table.
class TPersistent : public TInterfacedPersistentRefCount {
 public:
  [[nodiscard]] static const TClassInfo& StaticClassInfo();
  [[nodiscard]] virtual const TClassInfo& GetClassInfo() const { return StaticClassInfo(); }
  static void DeclareProperties(TPropertyTable<TPersistent>&) {}
};

// A collection of persistable items: stored as one "Item" section per item.
class TPersistentCollection : public TPersistent {
 public:
  [[nodiscard]] virtual std::size_t Count() const = 0;
  [[nodiscard]] virtual std::shared_ptr<TPersistent> Item(std::size_t index) const = 0;
  // A new item of the collection's own item class, appended.
  virtual std::shared_ptr<TPersistent> Add() = 0;
  // A new item of the given class (which must fit the collection), appended.
  virtual std::shared_ptr<TPersistent> Add(const TClassInfo& itemClass) = 0;
  virtual void Clear() = 0;
};

class TClassInfo {
 public:
  using TFactory = std::function<std::shared_ptr<IInterface>()>;

  TClassInfo(std::string name, const TClassInfo* parent, TFactory factory, std::vector<TPropertyInfo> ownProperties);

  [[nodiscard]] const std::string& Name() const noexcept { return fName; }
  [[nodiscard]] const TClassInfo* Parent() const noexcept { return fParent; }
  // The class's own properties first, then those of each ancestor in turn,
  // each group in declaration order; a redeclared property counts as the
  // class's own.
  [[nodiscard]] const std::vector<const TPropertyInfo*>& Properties() const noexcept { return fProperties; }
  [[nodiscard]] const TPropertyInfo* FindProperty(std::string_view name) const;
  [[nodiscard]] bool InheritsFrom(const TClassInfo& ancestor) const noexcept;
  [[nodiscard]] bool HasParameterlessConstructor() const noexcept { return static_cast<bool>(fFactory); }
  // Raises EInvalidArgumentValue when the class has no parameterless constructor.
  [[nodiscard]] std::shared_ptr<IInterface> CreateInstance() const;

 private:
  std::string fName;
  const TClassInfo* fParent;
  TFactory fFactory;
  std::vector<TPropertyInfo> fOwnProperties;
  std::vector<const TPropertyInfo*> fProperties;
};

// --- Value kinds of C++ types --------------------------------------------------

template <class M>
struct TValueTraits;

template <>
struct TValueTraits<bool> {
  static TValueType Type() { return {TPropertyKind::pkBoolean}; }
  static TOptionValue To(bool value) { return value; }
  static bool From(const TOptionValue& value) { return std::get<bool>(value); }
};

template <class M>
  requires(std::is_integral_v<M> && !std::is_same_v<M, bool>)
struct TValueTraits<M> {
  static TValueType Type() {
    if constexpr (std::is_same_v<M, char> || std::is_same_v<M, char16_t> || std::is_same_v<M, char32_t>)
      return {TPropertyKind::pkChar};
    else if constexpr (sizeof(M) <= 4)
      return {TPropertyKind::pkInteger};
    else
      return {TPropertyKind::pkInt64};
  }
  static TOptionValue To(M value) { return static_cast<std::int64_t>(value); }
  static M From(const TOptionValue& value) { return static_cast<M>(std::get<std::int64_t>(value)); }
};

template <EnumWithTexts E>
struct TValueTraits<E> {
  static TValueType Type() { return {TPropertyKind::pkEnumeration, &EnumTable<E>()}; }
  static TOptionValue To(E value) { return static_cast<std::int64_t>(value); }
  static E From(const TOptionValue& value) { return static_cast<E>(std::get<std::int64_t>(value)); }
};

template <EnumWithTexts E>
struct TValueTraits<EnumSet<E>> {
  static TValueType Type() { return {TPropertyKind::pkSet, &EnumTable<E>()}; }
  static TOptionValue To(EnumSet<E> value) { return static_cast<std::int64_t>(value.Bits()); }
  static EnumSet<E> From(const TOptionValue& value) {
    return EnumSet<E>::FromBits(static_cast<std::uint64_t>(std::get<std::int64_t>(value)));
  }
};

template <std::floating_point M>
struct TValueTraits<M> {
  static TValueType Type() { return {TPropertyKind::pkFloat}; }
  static TOptionValue To(M value) { return static_cast<double>(value); }
  static M From(const TOptionValue& value) { return static_cast<M>(std::get<double>(value)); }
};

template <>
struct TValueTraits<std::string> {
  static TValueType Type() { return {TPropertyKind::pkString}; }
  static TOptionValue To(const std::string& value) { return value; }
  static std::string From(const TOptionValue& value) { return std::get<std::string>(value); }
};

template <>
struct TValueTraits<TGUID> {
  static TValueType Type() { return {TPropertyKind::pkGuid}; }
  static TOptionValue To(const TGUID& value) { return value; }
  static TGUID From(const TOptionValue& value) { return std::get<TGUID>(value); }
};

template <>
struct TValueTraits<std::vector<std::string>> {
  static TValueType Type() { return {TPropertyKind::pkStringList}; }
  static TOptionValue To(const std::vector<std::string>& value) { return value; }
  static std::vector<std::string> From(const TOptionValue& value) {
    return std::get<std::vector<std::string>>(value);
  }
};

template <class X>
  requires std::derived_from<X, IInterface>
struct TValueTraits<std::shared_ptr<X>> {
  static TValueType Type() {
    if constexpr (std::derived_from<X, TPersistentCollection>)
      return {TPropertyKind::pkCollection};
    else if constexpr (std::derived_from<X, TPersistent>)
      return {TPropertyKind::pkObject};
    else
      return {TPropertyKind::pkSerializable};
  }
  static TOptionValue To(const std::shared_ptr<X>& value) { return std::shared_ptr<IInterface>(value); }
  static std::shared_ptr<X> From(const TOptionValue& value) {
    return std::dynamic_pointer_cast<X>(std::get<std::shared_ptr<IInterface>>(value));
  }
};

template <class M>
concept OptionValueType = requires { TValueTraits<M>::Type(); };

template <class M>
struct TIsArrayValue : std::false_type {};
template <class E>
  requires(!std::is_same_v<E, std::string> && !std::is_same_v<E, bool> && OptionValueType<E> &&
           !std::is_convertible_v<E, std::shared_ptr<IInterface>>)
struct TIsArrayValue<std::vector<E>> : std::true_type {};

template <class M>
concept PersistentRecord = requires {
  { M::StaticClassInfo() } -> std::same_as<const TClassInfo&>;
} && !std::derived_from<M, TPersistent>;

template <class M>
struct TIsRecordArray : std::false_type {};
template <PersistentRecord R>
struct TIsRecordArray<std::vector<R>> : std::true_type {};

// --- The property table of one class -----------------------------------------

template <class T>
class TPropertyTable {
 public:
  // A field (of the class or, to redeclare it, of an ancestor): read and
  // written directly.
  template <class M, class Owner>
    requires std::derived_from<T, Owner>
  TPropertyInfo& Add(std::string name, M Owner::*field) {
    if constexpr (PersistentRecord<M>) {
      TPropertyInfo& property = Append(std::move(name), {TPropertyKind::pkRecord, nullptr, &M::StaticClassInfo()});
      property.fGet = [](const void*) { return TOptionValue{}; };
      property.fField = [field](TInstancePtr instance) -> TInstancePtr { return &(Self(instance).*field); };
      return property;
    } else if constexpr (TIsRecordArray<M>::value) {
      using R = typename M::value_type;
      TPropertyInfo& property = Append(
          std::move(name), {TPropertyKind::pkArray, nullptr, &R::StaticClassInfo(), TPropertyKind::pkRecord});
      property.fGet = [](const void*) { return TOptionValue{}; };
      property.fRecordCount = [field](const void* instance) { return (Self(instance).*field).size(); };
      property.fRecordAt = [field](TInstancePtr instance, std::size_t index) -> TInstancePtr {
        return &(Self(instance).*field).at(index);
      };
      property.fResizeRecords = [field](TInstancePtr instance, std::size_t count) {
        (Self(instance).*field).resize(count);
      };
      return property;
    } else if constexpr (TIsArrayValue<M>::value) {
      using E = typename M::value_type;
      const TValueType element = TValueTraits<E>::Type();
      TPropertyInfo& property =
          Append(std::move(name), {TPropertyKind::pkArray, element.EnumTable, nullptr, element.Kind});
      property.fGet = [](const void*) { return TOptionValue{}; };
      property.fGetItems = [field](const void* instance) {
        TOptionArray items;
        for (const E& item : Self(instance).*field) items.push_back(TValueTraits<E>::To(item));
        return items;
      };
      property.fSetItems = [field](TInstancePtr instance, const TOptionArray& items) {
        M values;
        for (const TOptionValue& item : items) values.push_back(TValueTraits<E>::From(item));
        Self(instance).*field = std::move(values);
      };
      return property;
    } else {
      static_assert(OptionValueType<M>, "This member type cannot be persisted");
      TPropertyInfo& property = Append(std::move(name), TValueTraits<M>::Type());
      property.fGet = [field](const void* instance) { return TValueTraits<M>::To(Self(instance).*field); };
      property.fSet = [field](TInstancePtr instance, const TOptionValue& value) {
        Self(instance).*field = TValueTraits<M>::From(value);
      };
      return property;
    }
  }

  // A getter and a setter (member functions, the setter taking the value or
  // a const reference to it).
  template <class Getter, class Setter>
    requires std::is_member_function_pointer_v<Getter> && std::is_member_function_pointer_v<Setter>
  TPropertyInfo& Add(std::string name, Getter getter, Setter setter) {
    TPropertyInfo& property = AddReadOnly(std::move(name), getter);
    using M = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    property.fSet = [setter](TInstancePtr instance, const TOptionValue& value) {
      std::invoke(setter, Self(instance), TValueTraits<M>::From(value));
    };
    return property;
  }

  // Written, never assigned when read; an object it returns is read in place.
  template <class Getter>
    requires std::is_member_function_pointer_v<Getter>
  TPropertyInfo& AddReadOnly(std::string name, Getter getter) {
    using M = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(OptionValueType<M>, "This property type cannot be persisted");
    TPropertyInfo& property = Append(std::move(name), TValueTraits<M>::Type());
    property.fGet = [getter](const void* instance) { return TValueTraits<M>::To(std::invoke(getter, Self(instance))); };
    return property;
  }

  [[nodiscard]] std::vector<TPropertyInfo> Take() { return std::move(fProperties); }

 private:
  TPropertyInfo& Append(std::string name, TValueType type) { return fProperties.emplace_back(std::move(name), type); }

  static T& Self(TInstancePtr instance) {
    if constexpr (std::derived_from<T, TPersistent>)
      return dynamic_cast<T&>(*static_cast<TPersistent*>(instance));
    else
      return *static_cast<T*>(instance);
  }
  static const T& Self(const void* instance) { return Self(const_cast<TInstancePtr>(instance)); }

  std::vector<TPropertyInfo> fProperties;
};

template <class T>
std::vector<TPropertyInfo> CollectDeclaredProperties() {
  TPropertyTable<T> table;
  T::DeclareProperties(table);
  return table.Take();
}

template <class T, class Parent>
TClassInfo MakeClassInfo(std::string name) {
  TClassInfo::TFactory factory;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    factory = [] { return std::shared_ptr<IInterface>(New<T>()); };
  return TClassInfo(std::move(name), &Parent::StaticClassInfo(), std::move(factory), CollectDeclaredProperties<T>());
}

// --- Class registry -------------------------------------------------------------

// Makes the class creatable by its name (a stored "Type" attribute).
void RegisterPersistentClass(const TClassInfo& classInfo);
// The registered class of that name; none (and a debug line when debug
// logging is on) when the name is unknown.
[[nodiscard]] const TClassInfo* FindPersitentClass(std::string_view callName);

// The class info of any object; none for an object that is not persistable.
[[nodiscard]] const TClassInfo* ClassInfoOf(const IInterface* object);

// The marker lookups that other code asks for by name.
class TRTTI {
 public:
  // A new object of the registered class of that name. Raises
  // EInvalidArgumentValue for an unknown name or a class without a
  // parameterless constructor.
  [[nodiscard]] static std::shared_ptr<IInterface> CreateInstance(std::string_view className);
  [[nodiscard]] static bool PropertyIsBoolean(const TPropertyInfo& property) {
    return property.Kind() == TPropertyKind::pkBoolean;
  }
  // The property's value; empty for an object without such a property.
  [[nodiscard]] static TOptionValue GetPropertyValue(const TPersistent& object, std::string_view propertyName);
  // The value's text (enumerations by name, sets as [a,b], floats with ".").
  [[nodiscard]] static std::string GetStringFromValue(const TOptionValue& value, const TValueType& type);
  [[nodiscard]] static const TPropertyMarkers* FindMarkers(const TPersistent& object, std::string_view propertyName);
  // The key of the encrypt marker; 0 when the property has none.
  [[nodiscard]] static std::uint32_t GetEncryptKey(const TPersistent& object, std::string_view propertyName);
};

}  // namespace qel

#define QEL_PERSISTENT_CLASS(Class, Parent)                                                        \
 public:                                                                                           \
  [[nodiscard]] static const ::qel::TClassInfo& StaticClassInfo() {                                \
    static const ::qel::TClassInfo info = ::qel::MakeClassInfo<Class, Parent>(#Class);             \
    return info;                                                                                   \
  }                                                                                                \
  [[nodiscard]] const ::qel::TClassInfo& GetClassInfo() const override { return StaticClassInfo(); } \
                                                                                                   \
 private:

#define QEL_PERSISTENT_RECORD(Record)                                                              \
  [[nodiscard]] static const ::qel::TClassInfo& StaticClassInfo() {                                \
    static const ::qel::TClassInfo info(#Record, nullptr, {},                                      \
                                        ::qel::CollectDeclaredProperties<Record>());               \
    return info;                                                                                   \
  }

#define QEL_REGISTER_PERSISTENT_CLASS(Class)                                              \
  [[maybe_unused]] static const bool QelRegistered##Class = [] {                          \
    ::qel::RegisterPersistentClass(Class::StaticClassInfo());                              \
    return true;                                                                          \
  }()
