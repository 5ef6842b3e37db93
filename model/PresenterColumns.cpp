/*
 * Converts presenter ids and column sets to and from the options, one key and one value at a time.
 * The key is read first, because ReadValue passes it to CreatePresenterColumnSet to get the empty
 * set that the stored properties are read into. The factory behind that call is shared by the
 * whole process, so installing another one affects later reads in every dictionary.
 */
#include "model/PresenterColumns.h"

#include <string>
#include <utility>

#include "core/Core.h"
#include "core/Slot.h"
#include "model/ViewTypeColumns.h"

namespace qel {

namespace {

// constinit guarantees static initialisation, so the slot is usable even from initialisers that
// run before main.
constinit TSlot<TPresenterColumnSetFactory> gPresenterColumnSetFactory;

}  // namespace

void SetPresenterColumnSetFactory(TPresenterColumnSetFactory factory) {
  gPresenterColumnSetFactory.Install(std::move(factory));
}

IViewTypeColumnsPtr CreatePresenterColumnSet(const TGUID& presenterId) {
  // Calls a local copy, so the function stays alive during the call even if another factory is
  // installed meanwhile.
  const TPresenterColumnSetFactory factory = gPresenterColumnSetFactory.Get();
  if (factory) return factory(presenterId);
  return New<TViewTypeColumns>(TMediaTypes{TMediaType::cmScreen});
}

bool TPresenterColumnsDictionary::ReadKey(std::string_view keyID, TGUID& key, IOptionsReaderWriter& reader) {
  std::string text;
  if (!reader.ReadString(keyID, text)) return false;
  key = StringToGUID(text);
  return true;
}

bool TPresenterColumnsDictionary::ReadValue(std::string_view valueID, const TGUID& key, IViewTypeColumnsPtr& value,
                                            IOptionsReaderWriter& reader) {
  // The set is filled in a local first; on failure the caller's value is left untouched.
  auto columns = CreatePresenterColumnSet(key);
  const auto serializable = Supports<IQELSerializable>(columns);
  if (!serializable || !serializable->ReadProperties(reader, valueID)) return false;
  value = std::move(columns);
  return true;
}

void TPresenterColumnsDictionary::WriteKey(std::string_view keyID, const TGUID& key, IOptionsReaderWriter& writer) {
  writer.WriteString(keyID, GUIDToString(key));
}

void TPresenterColumnsDictionary::WriteValue(std::string_view valueID, const IViewTypeColumnsPtr& value,
                                             IOptionsReaderWriter& writer) {
  // A set that does not support IQELSerializable writes nothing under valueID.
  if (const auto serializable = Supports<IQELSerializable>(value)) serializable->WriteProperties(writer, valueID);
}

}  // namespace qel
