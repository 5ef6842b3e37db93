#include "options/global/ObjectXML.h"

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/FolderUtils.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "core/xml/XMLUtils.h"

namespace qel {

namespace {
struct TObjectPlace {
  std::string Section;
  std::string Element;
};

TObjectPlace PlaceOf(const IInterface& object, std::string_view prefix, std::string_view objectName) {
  const std::string name = objectName.empty() ? GetObjectNamePath(object) : std::string(objectName);
  if (objectName.empty() && prefix == name) return {{}, name};
  return {std::string(prefix), name};
}

std::shared_ptr<TXMLOptionsReaderWriter> MemoryStore() {
  return New<TXMLOptionsReaderWriter>(std::string(), std::string(kGlobalOptionsName), false, false, 0, true);
}

void RequireFile(const std::string& fullPath) {
  if (!FileExists(fullPath)) throw EFileNotFoundException(Format(Translate("File not found: %s"), {fullPath}));
}

std::shared_ptr<TXMLOptionsReaderWriter> FileStore(const std::string& fullPath) {
  return New<TXMLOptionsReaderWriter>(fullPath, std::string(kGlobalOptionsName), false, false, 0, true);
}
}  // namespace

void WriteObjectToStore(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& store,
                        std::string_view prefix, std::string_view objectName, std::string_view rootName) {
  if (!object) return;
  const TObjectPlace place = PlaceOf(*object, prefix, objectName);
  const bool atRoot = place.Section.empty() && SameTextAscii(place.Element, rootName);
  if (atRoot) store.MoveToFirstLevelSection();
  {
    const TSectionScope section(store, place.Section, TCreationOption::coIfNotExists);
    WriteObjectToWriter(object, store, place.Element);
  }
  if (atRoot) store.MoveToFirstLevelSection();
}

bool ReadObjectFromStore(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& store,
                         std::string_view prefix, std::string_view objectName) {
  if (!object) return false;
  const TObjectPlace place = PlaceOf(*object, prefix, objectName);
  const TSectionScope section(store, place.Section, TCreationOption::coNever);
  return section.Entered() && ReadObjectFromReader(object, store, place.Element);
}

void WriteObjectToXML(const std::shared_ptr<IInterface>& object, const std::string& fullPath) {
  const auto store = FileStore(fullPath);
  WriteObjectToStore(object, *store, {}, {}, kGlobalOptionsName);
  store->EnsureWriteSettings(false);
}

bool ReadObjectFromXML(const std::shared_ptr<IInterface>& object, const std::string& fullPath) {
  RequireFile(fullPath);
  const auto store = FileStore(fullPath);
  return ReadObjectFromStore(object, *store, {}, {});
}

bool ReadObjectPropertyFromXML(TPersistent& object, std::string_view propertyName, const std::string& fullPath) {
  RequireFile(fullPath);
  const auto store = FileStore(fullPath);
  store->MoveToFirstLevelSection();
  return ReadObjectPropertyFromReader(object, *store, propertyName);
}

std::string WriteObjectToXMLString(const std::shared_ptr<IInterface>& object) {
  if (!object) return {};
  const auto store = MemoryStore();
  WriteObjectToStore(object, *store, {}, {}, kGlobalOptionsName);
  return store->GetXMLString(false, {});
}

std::string WriteObjectPropertyToXMLString(const TPersistent& object, std::string_view propertyName) {
  const TPropertyInfo* property = object.GetClassInfo().FindProperty(propertyName);
  if (!property) return {};
  const auto store = MemoryStore();
  store->MoveToFirstLevelSection();
  WriteRttiValue(*store, *property, static_cast<const TPersistent*>(&object), property->Name());
  return store->GetXMLString(false, {});
}

bool ReadObjectFromXMLString(const std::shared_ptr<IInterface>& object, std::string_view xmlString,
                             bool clearCollectionsOnReading) {
  if (!object) return false;
  const auto store = MemoryStore();
  store->Assign(xmlString);
  store->SetClearCollectionsOnReading(clearCollectionsOnReading);
  if (!store->Document().document_element()) return false;
  return ReadObjectFromStore(object, *store, {}, {});
}

bool ReadObjectPropertyFromXMLString(TPersistent& object, std::string_view propertyName, std::string_view xmlString) {
  const auto parsed = TXMLUtils::GetXMLDocumentByXMLString(xmlString);
  if (!parsed->document_element()) return false;
  // The text is the property's element; the walk reads it as a child of the root.
  const auto store = MemoryStore();
  pugi::xml_document& document = store->Document();
  document.reset();
  document.append_child(std::string(kGlobalOptionsName).c_str()).append_copy(parsed->document_element());
  store->MoveToFirstLevelSection();
  return ReadObjectPropertyFromReader(object, *store, propertyName);
}

}  // namespace qel
