// The stored forms of pattern lists: options sections, the XML element form
// and the import of pattern-list files.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/paths/Path.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/PatternMatchingEx.h"
#include "options/global/ObjectXML.h"

namespace qel {

namespace {

// Section types of lists written as string lists by older versions.
bool IsLegacyPatternStringsType(std::string_view type) {
  // The comparison ignores ASCII case, so a section typed tpathpatterns is taken for a string list
  // too.
  return SameTextAscii(type, "TPatterns") || SameTextAscii(type, "TPathPatterns") ||
         SameTextAscii(type, "TStringList");
}

// A new pattern of the registered class the section names; none for a class
// that is unknown or no pattern.
std::shared_ptr<TCustomPattern> CreateStoredPattern(std::string_view className) {
  const TClassInfo* classInfo = FindPersitentClass(className);
  // Registration alone is not enough: TPatternList is registered as well but is no pattern, so the
  // base class is checked before an instance is made.
  if (classInfo == nullptr || !classInfo->InheritsFrom(TCustomPattern::StaticClassInfo()) ||
      !classInfo->HasParameterlessConstructor())
    return nullptr;
  return std::dynamic_pointer_cast<TCustomPattern>(classInfo->CreateInstance());
}

// The strings of the list's element in an options XML file.
std::vector<std::string> ReadPatternStringsFromXML(const std::string& fullPath, const IInterface& list) {
  const auto store =
      New<TXMLOptionsReaderWriter>(fullPath, std::string(kGlobalOptionsName), false, false, 0, true);
  store->MoveToFirstLevelSection();
  std::vector<std::string> strings;
  // A file without the element yields no strings, and CreateFromFile then returns an empty list.
  const TSectionScope section(*store, GetObjectNamePath(list), TCreationOption::coNever);
  if (section.Entered()) store->ReadStrings(strings);
  return strings;
}


}  // namespace

void TPatternList::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  // Items are appended with coAlways below, so those of an earlier save would stay beside the new
  // ones without this.
  pWriter.EraseCurrentSection();
  pWriter.WriteObjectType(GetClassInfo().Name());
  for (const std::shared_ptr<IPattern>& pattern : GetPatterns()) {
    const TSectionScope item(pWriter, "Item", TCreationOption::coAlways);
    if (const auto serializable = std::dynamic_pointer_cast<IQELSerializable>(pattern))
      serializable->WriteProperties(pWriter, {});
  }
}

bool TPatternList::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  // Leaves before Clear, so a missing section keeps the present patterns.
  if (!section.Entered()) return false;
  const TUpdateBatch batch(*this);
  Clear();
  if (IsLegacyPatternStringsType(pReader.ReadObjectType())) {
    std::vector<std::string> strings;
    const bool read = pReader.ReadStrings(strings);
    std::erase_if(strings, [](const std::string& entry) {
      return entry == "ClassName" || entry == "EmptyPatternsMatchAll";
    });
    // Unmarked texts take the list's default type, so the same section gives includes in a plain
    // TPatternList and excludes in a TExcludePatternList.
    Assign(strings);
    return read;
  }
  // The list is already cleared here: a section without children returns false and leaves it
  // empty.
  if (!pReader.MoveToFirstChild()) return false;
  bool read = false;
  do {
    // A prefix test, so Item2 counts as well. In a do loop, continue goes on to the condition and
    // thus to the next sibling.
    if (!pReader.ReadCurrentName().starts_with("Item")) continue;
    const std::shared_ptr<TCustomPattern> pattern = CreateStoredPattern(pReader.ReadObjectType());
    if (!pattern) continue;
    // The call stands left of the or; the other way round, later patterns would stay unread after
    // the first success.
    read = pattern->ReadProperties(pReader, {}) || read;
    // Added only once loaded, because Add compares it with the patterns present and Publish
    // derives its group and scope from the target.
    Add(pattern);
  } while (pReader.MoveToNextSibling());
  pReader.MoveToParentSection();
  return read;
}

void TPatternList::WriteToXML(TXMLFileStream& pXMLStream, std::string_view pName) {
  const std::string name = pName.empty() ? std::string("TPatternList") : std::string(pName);
  TXMLAttributes attributes;
  attributes.AddAttribute("EmptyPatternListMatchesAll", GetEmptyPatternListMatchesAll() ? "-1" : "0");
  pXMLStream.StartElement(name, &attributes);
  try {
    for (const std::shared_ptr<IPattern>& pattern : GetPatterns()) {
      if (const auto serializable = std::dynamic_pointer_cast<IXMLSerializable>(pattern))
        serializable->WriteToXML(pXMLStream, "Pattern");
    }
  } catch (...) {
    // Closes the element before passing the error on, so that callers closing outer elements still
    // nest properly.
    pXMLStream.EndElement(name);
    throw;
  }
  pXMLStream.EndElement(name);
}

void TPatternList::ReadFromXML(pugi::xml_node) {
  throw sys::ENotImplemented(
      "IXMLSerializable.ReadFromXML() not implement on TPatternList (shuld not be needed, everthing is done in SAX "
      "parser!)");
}

std::shared_ptr<IPatterns> TPatternList::CreateFromFile(const std::string& pImportFileFullPath,
                                                        TPatternType pDefaultPatternType) {
  const std::string extension = TPath::ExtractFileExtension(pImportFileFullPath, 0);
  const bool commaSeparated = SameTextAscii(extension, ".txt");
  if (commaSeparated || SameTextAscii(extension, ".csv")) {
    const std::string text = TFile::ReadAllText(pImportFileFullPath);
    // Taken from the current settings, so one .csv file can split differently under another
    // locale.
    const char delimiter = commaSeparated ? ',' : TFormatSettings::Current().ListSeparator;
    return New<TPatternList>(SplitDelimitedText(text, delimiter), pDefaultPatternType);
  }
  auto list = New<TPatternList>(false, pDefaultPatternType, false);
  try {
    ReadObjectFromXML(list, pImportFileFullPath);
  } catch (const EConvertError&) {
    // Assign clears first, which removes whatever the failed read had already added. Errors of
    // other types go to the caller.
    list->Assign(ReadPatternStringsFromXML(pImportFileFullPath, *list));
  }
  return list;
}

}  // namespace qel
