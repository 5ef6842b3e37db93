/*
 * Stores objects and string lists in a pugixml element tree and reads them back. Objects go
 * through a TDomObjectStore wrapped around the caller's node and handed to the options walker,
 * which does the traversal. The store keeps a stack of the elements entered, and reads and writes
 * act on its top. A successful move down pushes one element and MoveToParentSection pops one, so
 * callers have to pair them. String lists are written through the same store but read straight
 * from their element.
 */
#include "core/xml/XMLDomObjects.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLUtils.h"

namespace qel {

namespace {
constexpr std::string_view kTypeAttribute = "Type";
constexpr std::string_view kCollectionItem = "CollectionItem";
constexpr std::string_view kStringItem = "String";
// Stands for "the next collection item" when a section is appended and is never written as an
// element name there. The other creation options don't translate it and look for an element really
// named "Item".
constexpr std::string_view kRepeatedSection = "Item";
// Only looked up on reading; lists are written under the prefix the caller gives.
constexpr std::string_view kLegacyStringList = "TTntStringList";

std::string CollectionItemName(std::size_t index) { return fmt::format("{}{}", kCollectionItem, index); }

// The index of a "CollectionItem<index>" element; none for any other element.
std::optional<std::size_t> CollectionItemIndex(pugi::xml_node node) {
  const std::string_view name = node.name();
  if (!name.starts_with(kCollectionItem)) return std::nullopt;
  const std::string_view digits = name.substr(kCollectionItem.size());
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole rest of the name has to be a number: "CollectionItem12" gives 12, while
  // "CollectionItem", "CollectionItem1a" and a number too large for size_t give none.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return index;
}

// The element at the "\" path below node; created part by part with create.
pugi::xml_node PathNode(pugi::xml_node node, std::string_view path, bool create) {
  // For "Settings\Sample" the first pass enters Settings and leaves "Sample" as the path; the
  // second finds no backslash and stops there. A part that is missing and not created gives a null
  // node, which ends the loop and is the result.
  while (node) {
    const auto slash = path.find('\\');
    node = TQELXMLDomElement::GetSubNode(path.substr(0, slash), node, create);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return node;
}

// The options store over a DOM element that gives the options walker the
// element-per-property layout: repeated sections (collection items) become
// numbered "CollectionItem" elements and are enumerated by index.
class TDomObjectStore final : public TInterfacedObject, public virtual IOptionsReaderWriter {
 public:
  explicit TDomObjectStore(pugi::xml_node node) : fPath{node} {}

  [[nodiscard]] bool GetClearCollectionsOnReading() const override { return fClearCollectionsOnReading; }
  void SetClearCollectionsOnReading(bool value) override { fClearCollectionsOnReading = value; }
  [[nodiscard]] bool GetRemoteConnected() const override { return false; }
  [[nodiscard]] double GetLastReadAppVersion() const override { return 0; }
  [[nodiscard]] TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
  void SetOnConvertException(TConvertExceptionEvent handler) override { fOnConvertException = std::move(handler); }
  // The store has no file behind it, so there is nothing to back up or flush. Saving the document
  // stays with its owner.
  void SetNumberOfBackups(int) override {}
  void EnsureWriteSettings(bool) override {}

  // Only index 0 starts an enumeration; a section whose items begin at CollectionItem1 counts as
  // empty.
  bool MoveToFirstChild() override { return Enter(Current().child(CollectionItemName(0).c_str())); }

  // Searches the parent by name for the next index instead of taking the next DOM sibling. The
  // order of the elements therefore doesn't matter, and a gap ends the run: from CollectionItem0 a
  // lone CollectionItem2 is not reached.
  bool MoveToNextSibling() override {
    const auto index = CollectionItemIndex(Current());
    // With a single entry on the stack the parent of the current element is not known to the
    // store, so there is nowhere to search.
    if (!index || fPath.size() < 2) return false;
    const pugi::xml_node next = fPath[fPath.size() - 2].child(CollectionItemName(*index + 1).c_str());
    if (!next) return false;
    // Replaces the top instead of pushing, so one MoveToParentSection leaves the collection from
    // whichever item was reached.
    fPath.back() = next;
    return true;
  }

  // On false the position is unchanged, and the caller must not pop. With coAlways a new element
  // is added even if one of that name exists.
  bool MoveToChildSection(std::string_view sectionName, TCreationOption creationOptions) override {
    if (creationOptions == TCreationOption::coAlways) return Enter(AppendSection(sectionName));
    // A path of several parts pushes just its last element, so one MoveToParentSection returns to
    // where the path began and not to the DOM parent.
    return Enter(PathNode(Current(), sectionName, creationOptions == TCreationOption::coIfNotExists));
  }

  void MoveToParentSection() override {
    // The starting element is never popped; a surplus call does nothing.
    if (fPath.size() > 1) fPath.pop_back();
  }
  void MoveToFirstLevelSection() override { fPath.resize(1); }
  [[nodiscard]] bool SectionExists(std::string_view sectionName) override {
    return static_cast<bool>(PathNode(Current(), sectionName, false));
  }
  void EraseCurrentSection() override { TQELXMLDomElement::RemoveAllChildren(Current()); }
  void DeleteOption(std::string_view varName) override {
    TQELXMLDomElement::RemoveLastChildByName(Current(), varName);
  }

  bool ReadBool(std::string_view varName, bool& value) override {
    return Convert(varName, [&] { return TQELXMLDomElement::ReadBool(varName, Current(), value, false); });
  }
  bool ReadInteger(std::string_view varName, std::int32_t& value) override {
    return Convert(varName, [&] { return TQELXMLDomElement::ReadInteger(varName, Current(), value, 0); });
  }
  bool ReadInt64(std::string_view varName, std::int64_t& value) override {
    return Convert(varName, [&] { return TQELXMLDomElement::ReadInt64(varName, Current(), value, 0); });
  }
  bool ReadFloat(std::string_view varName, double& value, bool readFromMetaData) override {
    return Convert(varName, [&] {
      // A metadata value is an attribute of the current element, any other a child element.
      // WriteFloat makes the same split, so both sides need the same flag to meet.
      return readFromMetaData ? TQELXMLDomElement::GetAttributeFloat(Current(), varName, value)
                              : TQELXMLDomElement::ReadFloat(varName, Current(), value, 0);
    });
  }
  bool ReadString(std::string_view varName, std::string& value) override {
    return TQELXMLDomElement::ReadString(varName, Current(), value);
  }
  bool ReadStrings(std::vector<std::string>& strings) override {
    return TQELXMLDomElement::ReadStrings(strings, Current());
  }

  void WriteBool(std::string_view varName, bool value) override {
    TQELXMLDomElement::WriteBool(varName, Current(), value);
  }
  void WriteInteger(std::string_view varName, std::int32_t value) override {
    TQELXMLDomElement::WriteInteger(varName, Current(), value);
  }
  void WriteInt64(std::string_view varName, std::int64_t value) override {
    TQELXMLDomElement::WriteInt64(varName, Current(), value);
  }
  void WriteFloat(std::string_view varName, double value, bool writeToMetaData) override {
    if (writeToMetaData)
      TQELXMLDomElement::SetAttributeFloat(Current(), varName, value);
    else
      TQELXMLDomElement::WriteFloat(varName, Current(), value);
  }
  void WriteString(std::string_view varName, std::string_view value) override {
    TQELXMLDomElement::WriteString(varName, Current(), value, false);
  }
  void WriteStrings(const std::vector<std::string>& strings) override {
    // Without this a shorter list would keep the tail of the older one: two strings written over
    // five would leave String2 to String4 behind.
    EraseCurrentSection();
    for (std::size_t i = 0; i < strings.size(); ++i)
      TQELXMLDomElement::WriteString(fmt::format("{}{}", kStringItem, i), Current(), strings[i], false);
  }
  void WriteObjectType(std::string_view type) override {
    TQELXMLDomElement::SetAttributeValue(Current(), kTypeAttribute, type);
  }
  [[nodiscard]] std::string ReadObjectType() override {
    std::string type;
    // An element without the attribute answers kNoClassName, not an empty string.
    return TQELXMLDomElement::GetAttributeValue(Current(), kTypeAttribute, type) ? type : std::string(kNoClassName);
  }
  [[nodiscard]] std::string ReadCurrentName() override { return Current().name(); }

 private:
  [[nodiscard]] pugi::xml_node Current() const { return fPath.back(); }

  // Null nodes are kept off the stack, so a failed lookup can be passed in directly.
  bool Enter(pugi::xml_node node) {
    if (!node) return false;
    fPath.push_back(node);
    return true;
  }

  // A repeated section is the next numbered collection item; any other name
  // a new element of that name.
  pugi::xml_node AppendSection(std::string_view sectionName) {
    // Of a path, only the last part is always new: "A\B" reuses or creates A and then adds another
    // B to it.
    if (sectionName != kRepeatedSection) {
      const auto slash = sectionName.rfind('\\');
      if (slash == std::string_view::npos) return TQELXMLDomElement::CreateChildElement(Current(), sectionName);
      const pugi::xml_node parent = PathNode(Current(), sectionName.substr(0, slash), true);
      return TQELXMLDomElement::CreateChildElement(parent, sectionName.substr(slash + 1));
    }
    // Takes the first free number: with items 0 and 1 present the new one is CollectionItem2.
    std::size_t index = 0;
    while (Current().child(CollectionItemName(index).c_str())) ++index;
    return TQELXMLDomElement::CreateChildElement(Current(), CollectionItemName(index));
  }

  // Turns text that can't be converted into "not read", so one bad value doesn't end the reading
  // of the whole object. Other exceptions pass through, as does anything the handler itself
  // throws.
  template <class Read>
  bool Convert(std::string_view varName, Read&& read) {
    try {
      return read();
    } catch (const EConvertError& error) {
      if (fOnConvertException) fOnConvertException(this, std::string(varName), error);
      return false;
    }
  }

  // The elements entered, from the starting node to the current one. It never becomes empty, which
  // Current relies on when it calls back().
  std::vector<pugi::xml_node> fPath;
  // Held for the code that drives the store; the store's own reads don't consult it.
  bool fClearCollectionsOnReading = false;
  TConvertExceptionEvent fOnConvertException;
};

// pugixml ignores changes made through a null node, so without this check the data would be lost
// with no sign of it.
void RequireNode(pugi::xml_node node) {
  if (!node) throw EInvalidArgumentValue("There is no element to write the object into.");
}
}  // namespace

void WriteObject(const std::shared_ptr<IInterface>& object, pugi::xml_node node, std::string_view prefix) {
  RequireNode(node);
  const auto store = New<TDomObjectStore>(node);
  WriteObjectToWriter(object, *store, prefix);
}

bool ReadObject(const std::shared_ptr<IInterface>& object, pugi::xml_node node, std::string_view prefix,
                bool clearCollectionsOnReading) {
  // A missing element is an ordinary outcome when reading, whereas the writing functions throw for
  // it.
  if (!node) return false;
  const auto store = New<TDomObjectStore>(node);
  store->SetClearCollectionsOnReading(clearCollectionsOnReading);
  return ReadObjectFromReader(object, *store, prefix);
}

void WriteObject(const std::vector<std::string>& strings, pugi::xml_node node, std::string_view prefix) {
  RequireNode(node);
  const auto store = New<TDomObjectStore>(node);
  // Has to come before WriteStrings, which erases the current section; otherwise the children of
  // node itself would be erased.
  store->MoveToChildSection(prefix, TCreationOption::coIfNotExists);
  store->WriteStrings(strings);
}

bool ReadObject(std::vector<std::string>& strings, pugi::xml_node node, std::string_view prefix) {
  pugi::xml_node list = PathNode(node, prefix, false);
  // The older name is tried only when the prefix element is missing, so an existing but empty list
  // element still wins over it.
  if (!list) list = TQELXMLDomElement::GetSubNode(kLegacyStringList, node, false);
  if (!list) return false;
  // The answer says that an element was found, not that it held strings, so the result of this
  // call is not passed on.
  TQELXMLDomElement::ReadStrings(strings, list);
  return true;
}

}  // namespace qel
