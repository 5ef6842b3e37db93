#include "core/xml/OptionsWalker.h"

#include <fmt/format.h>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/text/OptionScrambler.h"
#include "core/xml/OptionKeys.h"

namespace qel {

namespace {
void ReportConversion(IOptionsReaderWriter& reader, std::string_view name, const Exception& error) {
  if (const auto handler = reader.GetOnConvertException())
    handler(dynamic_cast<TObject*>(&reader), std::string(name), error);
}

void WriteCollection(TPersistentCollection& collection, IOptionsReaderWriter& writer) {
  writer.EraseCurrentSection();
  writer.WriteObjectType(collection.GetClassInfo().Name());
  for (std::size_t i = 0; i < collection.Count(); ++i) {
    const TSectionScope item(writer, "Item", TCreationOption::coAlways);
    WriteObjectToWriter(collection.Item(i), writer, {});
  }
}


bool ReadCollection(TPersistentCollection& collection, IOptionsReaderWriter& reader) {
  if (reader.GetClearCollectionsOnReading()) collection.Clear();
  if (!reader.MoveToFirstChild()) return false;
  bool read = false;
  std::size_t index = 0;
  do {
    std::shared_ptr<TPersistent> item;
    if (index < collection.Count()) {
      item = collection.Item(index);
    } else {
      const TClassInfo* itemClass = FindPersitentClass(reader.ReadObjectType());
      try {
        item = itemClass ? collection.Add(*itemClass) : collection.Add();
      } catch (const EInvalidArgumentValue&) {
        item = collection.Add();
      }
    }
    read = ReadObjectFromReader(item, reader, {}) || read;
    ++index;
  } while (reader.MoveToNextSibling());
  reader.MoveToParentSection();
  return read;
}

void WriteArray(IOptionsReaderWriter& writer, const TPropertyInfo& property, const void* instance) {
  writer.EraseCurrentSection();
  const TValueType element = property.ElementType();
  if (element.Kind == TPropertyKind::pkRecord) {
    // One section per record, its fields inside in declaration order.
    const auto target = const_cast<TInstancePtr>(instance);
    for (std::size_t index = 0; index < property.RecordCount(instance); ++index) {
      const TSectionScope section(writer, "Item", TCreationOption::coAlways);
      const void* record = property.RecordAt(target, index);
      for (const TPropertyInfo* field : element.RecordClass->Properties())
        WriteRttiValue(writer, *field, record, field->Name());
    }
    return;
  }
  for (const TOptionValue& item : property.GetItems(instance)) {
    const TSectionScope section(writer, "Item", TCreationOption::coAlways);
    WriteOptionValue(writer, element, item, {}, {});
  }
}

// The children in document order, whatever their names.
bool ReadArray(IOptionsReaderWriter& reader, const TPropertyInfo& property, TInstancePtr instance) {
  const TValueType element = property.ElementType();
  if (element.Kind == TPropertyKind::pkRecord) {
    // Every child is a record; a field it lacks keeps its default.
    property.ResizeRecords(instance, 0);
    if (reader.MoveToFirstChild()) {
      std::size_t count = 0;
      do {
        property.ResizeRecords(instance, ++count);
        TInstancePtr record = property.RecordAt(instance, count - 1);
        for (const TPropertyInfo* field : element.RecordClass->Properties())
          (void)ReadRttiValue(reader, *field, record, field->Name());
      } while (reader.MoveToNextSibling());
      reader.MoveToParentSection();
    }
    return true;
  }
  TOptionArray items;
  if (reader.MoveToFirstChild()) {
    const TValueType element = property.ElementType();
    do {
      TOptionValue item;
      if (ReadOptionValue(reader, element, item, {}, {})) items.push_back(std::move(item));
    } while (reader.MoveToNextSibling());
    reader.MoveToParentSection();
  }
  property.SetItems(instance, items);
  return true;
}

std::string StoredText(const std::string& text, const TPropertyMarkers& markers) {
  std::string stored = markers.Path ? TPath::NormalizeSpecialFolder(text) : text;
  if (markers.EncryptKey) stored = EncryptOptionString(stored, EffectiveOptionKey(*markers.EncryptKey));
  return stored;
}

std::string ReadText(const std::string& stored, const TPropertyMarkers& markers) {
  std::string text = markers.EncryptKey ? DecryptOptionString(stored, EffectiveOptionKey(*markers.EncryptKey)) : stored;
  if (markers.Path || markers.PathReadOnly) text = TPath::ExpandSpecialFolder(text);
  return text;
}

std::shared_ptr<IInterface> CreateStoredObject(IOptionsReaderWriter& reader, std::string_view name) {
  std::string type;
  {
    const TSectionScope section(reader, name, TCreationOption::coNever);
    if (!section.Entered()) return nullptr;
    type = reader.ReadObjectType();
  }
  const TClassInfo* info = FindPersitentClass(type);
  if (!info) return nullptr;
  try {
    return info->CreateInstance();
  } catch (const EInvalidArgumentValue&) {
    return nullptr;
  }
}
}  // namespace

void WriteObjectToWriter(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& writer,
                         std::string_view name) {
  if (!object) return;
  if (auto collection = std::dynamic_pointer_cast<TPersistentCollection>(object)) {
    const TSectionScope section(writer, name, TCreationOption::coIfNotExists);
    WriteCollection(*collection, writer);
  } else if (auto serializable = std::dynamic_pointer_cast<IQELSerializable>(object)) {
    serializable->WriteProperties(writer, name);
  } else if (auto persistent = std::dynamic_pointer_cast<TPersistent>(object)) {
    WritePublishedProperties(*persistent, writer, name);
  }
}

bool ReadObjectFromReader(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& reader,
                          std::string_view name) {
  if (!object) return false;
  if (auto collection = std::dynamic_pointer_cast<TPersistentCollection>(object)) {
    const TSectionScope section(reader, name, TCreationOption::coNever);
    return section.Entered() && ReadCollection(*collection, reader);
  }
  if (auto serializable = std::dynamic_pointer_cast<IQELSerializable>(object))
    return serializable->ReadProperties(reader, name);
  if (auto persistent = std::dynamic_pointer_cast<TPersistent>(object))
    return ReadPublishedProperties(*persistent, reader, name);
  return false;
}

void WritePublishedProperties(const TPersistent& object, IOptionsReaderWriter& writer, std::string_view section) {
  const TSectionScope scope(writer, section, TCreationOption::coIfNotExists);
  const TClassInfo& info = object.GetClassInfo();
  writer.WriteObjectType(info.Name());
  const void* instance = static_cast<const TPersistent*>(&object);
  for (const TPropertyInfo* property : info.Properties()) {
    if (property->Markers().Deprecated || !property->IsStored(instance))
      writer.DeleteOption(property->Name());
    else
      WriteRttiValue(writer, *property, instance, property->Name());
  }
}

bool ReadPublishedProperties(TPersistent& object, IOptionsReaderWriter& reader, std::string_view section) {
  const TSectionScope scope(reader, section, TCreationOption::coNever);
  if (!scope.Entered()) return false;
  bool read = false;
  TInstancePtr instance = static_cast<TPersistent*>(&object);
  for (const TPropertyInfo* property : object.GetClassInfo().Properties())
    read = ReadRttiValue(reader, *property, instance, property->Name()) || read;
  return read;
}

bool ReadObjectPropertyFromReader(TPersistent& object, IOptionsReaderWriter& reader, std::string_view propertyName) {
  const TPropertyInfo* property = object.GetClassInfo().FindProperty(propertyName);
  if (!property) return false;
  return ReadRttiValue(reader, *property, static_cast<TPersistent*>(&object), property->Name());
}

bool IsPropertyDeprecated(const TPersistent& object, std::string_view propertyName) {
  const TPropertyInfo* property = object.GetClassInfo().FindProperty(propertyName);
  return property && property->Markers().Deprecated;
}

std::string GetObjectNamePath(const IInterface& object) {
  if (const auto* component = dynamic_cast<const TComponent*>(&object); component && !component->GetName().empty())
    return component->GetName();
  if (const TClassInfo* info = ClassInfoOf(&object)) return info->Name();
  if (const auto* plain = dynamic_cast<const TObject*>(&object)) return plain->ClassName();
  return "IInterface";
}

void AssignPublishedProperties(TPersistent& destination, const TPersistent& source, bool raiseIfNoPropertyMatched) {
  bool matched = false;
  TInstancePtr target = static_cast<TPersistent*>(&destination);
  const void* origin = static_cast<const TPersistent*>(&source);
  const TClassInfo& sourceInfo = source.GetClassInfo();
  for (const TPropertyInfo* property : destination.GetClassInfo().Properties()) {
    if (property->Markers().Deprecated) continue;
    const TPropertyInfo* from = sourceInfo.FindProperty(property->Name());
    if (!from) continue;
    matched = true;
    if (from->Kind() != property->Kind()) continue;
    switch (property->Kind()) {
      case TPropertyKind::pkRecord: {
        if (from->Type().RecordClass != property->Type().RecordClass) break;
        // Records copy field by field through their own table.
        TInstancePtr to = property->FieldAddress(target);
        const void* fromRecord = from->FieldAddress(const_cast<TInstancePtr>(origin));
        for (const TPropertyInfo* field : property->Type().RecordClass->Properties())
          if (field->IsWritable() && field->Kind() != TPropertyKind::pkRecord)
            field->SetValue(to, field->GetValue(fromRecord));
        break;
      }
      case TPropertyKind::pkArray:
        if (property->Type().ElementKind == TPropertyKind::pkRecord) {
          if (from->Type().ElementKind != TPropertyKind::pkRecord || from->Type().RecordClass != property->Type().RecordClass)
            break;
          // Records copy field by field through their own table.
          const std::size_t count = from->RecordCount(origin);
          property->ResizeRecords(target, count);
          for (std::size_t index = 0; index < count; ++index) {
            TInstancePtr to = property->RecordAt(target, index);
            const void* fromRecord = from->RecordAt(const_cast<TInstancePtr>(origin), index);
            for (const TPropertyInfo* field : property->Type().RecordClass->Properties())
              if (field->IsWritable() && field->Kind() != TPropertyKind::pkRecord)
                field->SetValue(to, field->GetValue(fromRecord));
          }
          break;
        }
        property->SetItems(target, from->GetItems(origin));
        break;
      case TPropertyKind::pkObject:
      case TPropertyKind::pkCollection:
      case TPropertyKind::pkSerializable: {
        const TOptionValue toValue = property->GetValue(target);
        const TOptionValue fromValue = from->GetValue(origin);
        const auto* toObject = std::get_if<std::shared_ptr<IInterface>>(&toValue);
        const auto* fromObject = std::get_if<std::shared_ptr<IInterface>>(&fromValue);
        if (!toObject || !fromObject || !*toObject || !*fromObject) break;
        const auto toPersistent = std::dynamic_pointer_cast<TPersistent>(*toObject);
        const auto fromPersistent = std::dynamic_pointer_cast<TPersistent>(*fromObject);
        if (toPersistent && fromPersistent && toPersistent != fromPersistent)
          AssignPublishedProperties(*toPersistent, *fromPersistent, false);
        break;
      }
      default:
        if (property->IsWritable()) property->SetValue(target, from->GetValue(origin));
        break;
    }
  }
  if (!matched && raiseIfNoPropertyMatched)
    throw EInvalidArgumentValue("pSource", sourceInfo.Name(), "Passed source did not match any properties of this object.");
}

void WriteOptionValue(IOptionsReaderWriter& writer, const TValueType& type, const TOptionValue& value,
                      const TPropertyMarkers& markers, std::string_view name) {
  switch (type.Kind) {
    case TPropertyKind::pkBoolean:
      writer.WriteBool(name, std::get<bool>(value));
      break;
    case TPropertyKind::pkInteger:
    case TPropertyKind::pkChar:
    case TPropertyKind::pkEnumeration:
      writer.WriteInteger(name, static_cast<std::int32_t>(std::get<std::int64_t>(value)));
      break;
    case TPropertyKind::pkSet:
    case TPropertyKind::pkInt64:
      writer.WriteInt64(name, std::get<std::int64_t>(value));
      break;
    case TPropertyKind::pkFloat:
      writer.WriteFloat(name, std::get<double>(value));
      break;
    case TPropertyKind::pkString:
      writer.WriteString(name, StoredText(std::get<std::string>(value), markers));
      break;
    case TPropertyKind::pkGuid:
      writer.WriteString(name, GUIDToString(std::get<TGUID>(value)));
      break;
    case TPropertyKind::pkStringList: {
      const TSectionScope section(writer, name, TCreationOption::coIfNotExists);
      writer.WriteStrings(std::get<std::vector<std::string>>(value));
      if (type.StringListType) writer.WriteObjectType(type.StringListType);
      break;
    }
    case TPropertyKind::pkObject:
    case TPropertyKind::pkCollection:
    case TPropertyKind::pkSerializable: {
      const auto& object = std::get<std::shared_ptr<IInterface>>(value);
      if (object) {
        WriteObjectToWriter(object, writer, name);
      } else {
        // A nil object leaves an empty element.
        const TSectionScope section(writer, name, TCreationOption::coIfNotExists);
      }
      break;
    }
    case TPropertyKind::pkRecord:
    case TPropertyKind::pkArray:
      throw EInvalidOperation("A record or an array is written through its property.");
  }
}

bool ReadOptionValue(IOptionsReaderWriter& reader, const TValueType& type, TOptionValue& value,
                     const TPropertyMarkers& markers, std::string_view name) {
  try {
    switch (type.Kind) {
      case TPropertyKind::pkBoolean: {
        bool read = false;
        if (!reader.ReadBool(name, read)) return false;
        value = read;
        return true;
      }
      case TPropertyKind::pkInteger:
      case TPropertyKind::pkChar:
      case TPropertyKind::pkEnumeration: {
        std::int32_t read = 0;
        if (!reader.ReadInteger(name, read)) return false;
        if (type.Kind == TPropertyKind::pkEnumeration && type.EnumTable &&
            (read < 0 || static_cast<std::size_t>(read) >= type.EnumTable->Count()))
          throw EConvertError(fmt::format("{} is no value of {}", read, type.EnumTable->TypeName()));
        value = static_cast<std::int64_t>(read);
        return true;
      }
      case TPropertyKind::pkSet:
      case TPropertyKind::pkInt64: {
        std::int64_t read = 0;
        if (!reader.ReadInt64(name, read)) return false;
        // Members this program does not know (a newer version wrote them) are dropped.
        if (type.Kind == TPropertyKind::pkSet && type.EnumTable && type.EnumTable->Count() < 64)
          read &= static_cast<std::int64_t>((std::uint64_t{1} << type.EnumTable->Count()) - 1);
        value = read;
        return true;
      }
      case TPropertyKind::pkFloat: {
        double read = 0;
        if (!reader.ReadFloat(name, read)) return false;
        value = read;
        return true;
      }
      case TPropertyKind::pkString: {
        std::string read;
        if (!reader.ReadString(name, read)) return false;
        value = ReadText(read, markers);
        return true;
      }
      case TPropertyKind::pkGuid: {
        std::string read;
        if (!reader.ReadString(name, read)) return false;
        value = StringToGUID(read);
        return true;
      }
      case TPropertyKind::pkStringList: {
        const TSectionScope section(reader, name, TCreationOption::coNever);
        if (!section.Entered()) return false;
        std::vector<std::string> read;
        reader.ReadStrings(read);
        value = std::move(read);
        return true;
      }
      case TPropertyKind::pkObject:
      case TPropertyKind::pkCollection:
      case TPropertyKind::pkSerializable: {
        auto* current = std::get_if<std::shared_ptr<IInterface>>(&value);
        std::shared_ptr<IInterface> object = current ? *current : nullptr;
        if (!object) object = CreateStoredObject(reader, name);
        if (!object || !ReadObjectFromReader(object, reader, name)) return false;
        value = object;
        return true;
      }
      case TPropertyKind::pkRecord:
      case TPropertyKind::pkArray:
        throw EInvalidOperation("A record or an array is read through its property.");
    }
  } catch (const EConvertError& error) {
    ReportConversion(reader, name, error);
  }
  return false;
}

void WriteRttiValue(IOptionsReaderWriter& writer, const TPropertyInfo& property, const void* instance,
                    std::string_view name) {
  if (property.Kind() == TPropertyKind::pkArray) {
    const TSectionScope section(writer, name, TCreationOption::coIfNotExists);
    WriteArray(writer, property, instance);
    return;
  }
  if (property.Kind() != TPropertyKind::pkRecord) {
    WriteOptionValue(writer, property.Type(), property.GetValue(instance), property.Markers(), name);
    return;
  }
  const TSectionScope section(writer, name, TCreationOption::coIfNotExists);
  const void* record = property.FieldAddress(const_cast<TInstancePtr>(instance));
  for (const TPropertyInfo* field : property.Type().RecordClass->Properties())
    WriteRttiValue(writer, *field, record, field->Name());
}

bool ReadRttiValue(IOptionsReaderWriter& reader, const TPropertyInfo& property, TInstancePtr instance,
                   std::string_view name) {
  if (property.Kind() == TPropertyKind::pkArray) {
    const TSectionScope section(reader, name, TCreationOption::coNever);
    return section.Entered() && ReadArray(reader, property, instance);
  }
  if (property.Kind() == TPropertyKind::pkRecord) {
    const TSectionScope section(reader, name, TCreationOption::coNever);
    if (!section.Entered()) return false;
    TInstancePtr record = property.FieldAddress(instance);
    bool read = false;
    for (const TPropertyInfo* field : property.Type().RecordClass->Properties())
      read = ReadRttiValue(reader, *field, record, field->Name()) || read;
    return read;
  }
  TOptionValue value = property.GetValue(instance);
  const bool hadObject = IsObjectKind(property.Kind()) && std::get_if<std::shared_ptr<IInterface>>(&value) &&
                         std::get<std::shared_ptr<IInterface>>(value);
  if (!ReadOptionValue(reader, property.Type(), value, property.Markers(), name)) return false;
  // An object read in place needs no assignment (its property may be read-only).
  if (property.IsWritable() && !hadObject) property.SetValue(instance, value);
  return true;
}

}  // namespace qel
