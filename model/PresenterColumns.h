#pragma once
// The column set of every list presenter, keyed by the presenter id, kept in
// the options so that each result view gets back its columns after a
// restart:
//
//   <ListPresenterColumns Type="TPresenterColumnsDictionary">
//     <Item><Key>{presenter id}</Key><Value Type="TViewTypeListColumns">(a column set)</Value></Item> ...

#include <functional>
#include <string_view>

#include "core/xml/Guid.h"
#include "core/xml/SerializableContainers.h"
#include "model/ColumnSetInterfaces.h"

namespace qel {

// Makes the empty column set that a stored presenter's set is read into. The
// result views install the list column set with the presenter's default
// visible columns; by default a plain column set for the screen.
using TPresenterColumnSetFactory = std::function<IViewTypeColumnsPtr(const TGUID& presenterId)>;
// An empty function brings the default back.
void SetPresenterColumnSetFactory(TPresenterColumnSetFactory factory);
[[nodiscard]] IViewTypeColumnsPtr CreatePresenterColumnSet(const TGUID& presenterId);

class TPresenterColumnsDictionary : public TSerializableDictionary<TGUID, IViewTypeColumnsPtr> {
 public:
  // clearBeforeReading: reading replaces the whole content, otherwise only
  // the presenters stored.
  using TSerializableDictionary::TSerializableDictionary;

 protected:
  // A stored id that is no GUID text raises EConvertError.
  bool ReadKey(std::string_view keyID, TGUID& key, IOptionsReaderWriter& reader) override;
  // False, and the pair is dropped, when the stored set gave no column.
  bool ReadValue(std::string_view valueID, const TGUID& key, IViewTypeColumnsPtr& value,
                 IOptionsReaderWriter& reader) override;
  void WriteKey(std::string_view keyID, const TGUID& key, IOptionsReaderWriter& writer) override;
  void WriteValue(std::string_view valueID, const IViewTypeColumnsPtr& value, IOptionsReaderWriter& writer) override;
};

}  // namespace qel
