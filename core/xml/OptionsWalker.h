#pragma once
// The walk over declared properties that writes an object into an options
// store and reads it back: one element per property, in declaration order.

#include <memory>
#include <string_view>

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

// One property of the instance (see TInstancePtr) under name (the current
// section itself when empty), with its markers.
void WriteRttiValue(IOptionsReaderWriter& writer, const TPropertyInfo& property, const void* instance,
                    std::string_view name);
// True when read; the property then holds the value. A missing or
// unconvertible value leaves the property as it was.
bool ReadRttiValue(IOptionsReaderWriter& reader, const TPropertyInfo& property, TInstancePtr instance,
                   std::string_view name);

// The same for a value that is no property (list items).
void WriteOptionValue(IOptionsReaderWriter& writer, const TValueType& type, const TOptionValue& value,
                      const TPropertyMarkers& markers, std::string_view name);
// value holds the current value on entry (for objects: the object to read into).
bool ReadOptionValue(IOptionsReaderWriter& reader, const TValueType& type, TOptionValue& value,
                     const TPropertyMarkers& markers, std::string_view name);

}  // namespace qel
