#pragma once
// The walk over declared properties that writes an object into an options
// store and reads it back: one element per property, in declaration order
// (the class's own properties first, then its ancestors').

#include <memory>
#include <string>
#include <string_view>

#include "core/xml/Component.h"
#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

// Writes a collection, an IQELSerializable object or a persistable object
// into the section name (the current section when empty).
void WriteObjectToWriter(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& writer,
                         std::string_view name);
// True when anything was read; a missing section gives false and leaves the object.
bool ReadObjectFromReader(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& reader,
                          std::string_view name);

// The plain walk: "Type" and one element per persisted property; deprecated
// and not-stored properties have their element deleted.
void WritePublishedProperties(const TPersistent& object, IOptionsReaderWriter& writer, std::string_view section);
// True when any property was read; false when the section is missing.
bool ReadPublishedProperties(TPersistent& object, IOptionsReaderWriter& reader, std::string_view section);

// One property of the instance (see TInstancePtr) under name (the current
// section itself when empty), with its markers.
void WriteRttiValue(IOptionsReaderWriter& writer, const TPropertyInfo& property, const void* instance,
                    std::string_view name);
// True when read; the property then holds the value. A missing or
// unconvertible value leaves the property as it was.
bool ReadRttiValue(IOptionsReaderWriter& reader, const TPropertyInfo& property, TInstancePtr instance,
                   std::string_view name);
// The property of that name from the current section.
bool ReadObjectPropertyFromReader(TPersistent& object, IOptionsReaderWriter& reader, std::string_view propertyName);

// The same for a value that is no property (list items).
void WriteOptionValue(IOptionsReaderWriter& writer, const TValueType& type, const TOptionValue& value,
                      const TPropertyMarkers& markers, std::string_view name);
// value holds the current value on entry (for objects: the object to read into).
bool ReadOptionValue(IOptionsReaderWriter& reader, const TValueType& type, TOptionValue& value,
                     const TPropertyMarkers& markers, std::string_view name);

// Copies every persisted, non-deprecated property that both classes declare
// by name; objects are copied into the destination's objects. When no name
// matched and raiseIfNoPropertyMatched, raises EInvalidArgumentValue.
void AssignPublishedProperties(TPersistent& destination, const TPersistent& source, bool raiseIfNoPropertyMatched);

[[nodiscard]] bool IsPropertyDeprecated(const TPersistent& object, std::string_view propertyName);

// The element name of a single stored object: a component's Name (when it
// has one), otherwise the class name.
[[nodiscard]] std::string GetObjectNamePath(const IInterface& object);

// A persistable object that stores itself through the walk; subclasses
// override the two operations to store what the walk cannot see.
class TQELSerializableObject : public TPersistent, public virtual IQELSerializable {
  QEL_PERSISTENT_CLASS(TQELSerializableObject, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TQELSerializableObject>&) {}
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override {
    WritePublishedProperties(*this, pWriter, pPrefix);
  }
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override {
    return ReadPublishedProperties(*this, pReader, pPrefix);
  }
};

}  // namespace qel
