/*
 * Saves, reads back and imports pattern lists in their stored forms: options sections, elements
 * with attributes, and text or .csv files. One sample list of six differing patterns serves the
 * two file round trips, and a shared comparison checks count, order, equality and case
 * sensitivity. The files written there are also examined with pugixml and xmllint, so an error
 * that writer and reader share would still show. Section tests work on a store in memory, and
 * import tests write small files into a temporary folder.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/PatternMatchingEx.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "options/global/ObjectXML.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;

constexpr TPatternType kFileInclude = TPatternType::ptyInclude;
constexpr TPatternType kFileExclude = TPatternType::ptyExclude;

TShellColumnId PatternFileTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

bool XmlFileIsWellFormed(const std::string& path) {
  // Runs xmllint through the shell. If the tool is not installed, the exit code is not zero
  // either, and the assertions fail as for a broken file.
  return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Strings PatternTexts(const IPatterns& patterns) {
  Strings texts;
  for (const auto& pattern : patterns.GetPatterns()) texts.push_back(pattern->GetPattern());
  return texts;
}

// One pattern of every class, with name, path, owner and other column targets.
std::shared_ptr<TPatternList> EveryKindOfPatternList() {
  auto list = New<TPatternList>(false, kFileInclude, false);
  list->Add(New<TWildcardPattern>("*.tmp", kFileExclude));
  auto regex = New<TRegExPattern>("^~", kFileInclude, true);
  // One inactive pattern, so that a false Active value is stored and read back as well.
  regex->SetActive(false);
  list->Add(regex);
  list->Add(New<TRegExPattern>("Report [0-9]+", kFileInclude, false));
  list->Add(New<TExactPattern>("/data/My Documents", PatternFileTarget(TPatternTarget::ptaFullPath), kFileInclude));
  list->Add(New<TWildcardPattern>("alice", PatternFileTarget(TPatternTarget::ptaOwner), kFileInclude));
  // The text holds characters that XML must escape, and the target is named by a view column
  // rather than by a TPatternTarget.
  list->Add(New<TWildcardPattern>("a&b<c>\"d\"", TViewTypeHelper::ToMetaData(TViewType::vt_Attributes), kFileExclude));
  return list;
}

void ExpectSamePatterns(const IPatterns& read, const IPatterns& written) {
  // Guards the indexing below. The assertion leaves this helper only; the calling test goes on.
  ASSERT_EQ(read.Count(false), written.Count(false));
  const auto readPatterns = read.GetPatterns();
  const auto writtenPatterns = written.GetPatterns();
  for (std::size_t i = 0; i < readPatterns.size(); ++i) {
    SCOPED_TRACE(writtenPatterns[i]->GetPattern());
    EXPECT_TRUE(readPatterns[i]->Equals(writtenPatterns[i].get(), true));
    const auto readRegex = std::dynamic_pointer_cast<TRegExPattern>(readPatterns[i]);
    if (readRegex) {
      EXPECT_EQ(readRegex->GetCaseSensitive(),
                std::dynamic_pointer_cast<TRegExPattern>(writtenPatterns[i])->GetCaseSensitive());
    }
  }
}

// --- Options sections ---

TEST(PatternListFile, OptionsFileRoundTripsEveryPatternClass) {
  const testing::TTemporaryFolder tmp;
  const std::string file = tmp / "patterns.xml";
  const auto written = EveryKindOfPatternList();
  // Sorts at once, so the order in the file has to be the sorted one and not that of insertion.
  written->SetAutoSort(true);
  WriteObjectToXML(written, file);
  ASSERT_TRUE(XmlFileIsWellFormed(file));

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(file.c_str()));
  const pugi::xml_node listElement = document.document_element().child("TPatternList");
  EXPECT_STREQ(listElement.attribute("Type").value(), "TPatternList");
  EXPECT_FALSE(listElement.child("AutoSort")) << "the list's own settings are not stored with it";
  // AutoSort put the cheapest tests first; the items follow the list's order.
  Strings itemTypes;
  for (const pugi::xml_node item : listElement.children("Item")) itemTypes.emplace_back(item.attribute("Type").value());
  Strings writtenTypes;
  for (const auto& pattern : written->GetPatterns()) writtenTypes.push_back(ClassInfoOf(pattern.get())->Name());
  EXPECT_EQ(itemTypes, writtenTypes);
  const pugi::xml_node regexItem = listElement.find_child_by_attribute("Item", "Type", "TRegExPattern");
  // The class's own properties come before those of its base.
  Strings regexElements;
  for (const pugi::xml_node child : regexItem.children()) regexElements.emplace_back(child.name());
  EXPECT_EQ(regexElements, (Strings{"CaseSensitive", "Pattern", "Active", "PatternType", "Target"}));
  // Looked up by text, since sorting may have moved the items.
  const pugi::xml_node tmpItem =
      listElement.find_child([](pugi::xml_node item) { return std::string_view(item.child_value("Pattern")) == "*.tmp"; });
  EXPECT_STREQ(tmpItem.attribute("Type").value(), "TWildcardPattern");
  EXPECT_STREQ(tmpItem.child_value("Active"), "True");
  // The type is stored as a number: *.tmp is an exclude, which gives 1.
  EXPECT_STREQ(tmpItem.child_value("PatternType"), "1");
  // The target is stored as the column's fmtid and pid, not as an ordinal of TPatternTarget.
  EXPECT_STREQ(tmpItem.child("Target").child("Column").child_value("fmtid"), "{B0461F53-EAF6-4DA1-B879-BEA641BF670E}");
  EXPECT_STREQ(tmpItem.child("Target").child("Column").child_value("pid"), "61");

  // The default type passed is exclude while four of the six patterns are includes, so the stored
  // types must win over it.
  const auto read = TPatternList::CreateFromFile(file, kFileExclude);
  ExpectSamePatterns(*read, *written);
  const auto readList = std::dynamic_pointer_cast<TPatternList>(read);
  ASSERT_TRUE(readList);
  EXPECT_FALSE(readList->GetAutoSort());
  // What a pattern derives from its target is rebuilt after reading.
  const auto exact = readList->GetItem(static_cast<std::size_t>(readList->IndexOf("/data/My Documents")));
  EXPECT_TRUE(exact->Matches("/data/My Documents", false));
  EXPECT_FALSE(exact->Matches("/other/My Documents", false));
}

TEST(PatternListFile, SectionReadingReplacesPatternsAndSkipsForeignItems) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  // Two items can be made: *.log and, because the name only has to begin with Item, Item2.
  // TNoSuchPattern is unknown, TPatternList is registered but no pattern, and Other has the wrong
  // element name.
  store->Assign(R"(<Root><List Type="TPatternList">
      <Item Type="TWildcardPattern"><Pattern>*.log</Pattern><PatternType>1</PatternType></Item>
      <Item Type="TNoSuchPattern"><Pattern>lost</Pattern></Item>
      <Item Type="TPatternList"><Pattern>lost too</Pattern></Item>
      <Other Type="TWildcardPattern"><Pattern>not an item</Pattern></Other>
      <Item2 Type="TExactPattern"><Pattern>kept</Pattern></Item2>
    </List></Root>)");
  const auto list = EveryKindOfPatternList();
  EXPECT_FALSE(list->ReadProperties(*store, "Missing"));
  EXPECT_EQ(list->Count(false), 6u) << "a missing section leaves the list";

  EXPECT_TRUE(list->ReadProperties(*store, "List"));
  EXPECT_EQ(PatternTexts(*list), (Strings{"*.log", "kept"}));
  EXPECT_EQ(list->GetItem(0)->GetPatternType(), kFileExclude);
  EXPECT_EQ(store->ReadCurrentName(), "Root") << "the reader is back where it started";
}

TEST(PatternListFile, OlderStringListSectionsHoldPatternTexts) {
  for (const std::string type : {"TPatterns", "tpathpatterns", "TStringList"}) {
    SCOPED_TRACE(type);
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    store->Assign("<Root><List Type=\"" + type +
                  "\"><Item>*.bak</Item><Item>ClassName</Item><Item>EmptyPatternsMatchAll</Item>"
                  "<Item>(+)*.keep</Item></List></Root>");
    const auto plain = New<TPatternList>();
    EXPECT_TRUE(plain->ReadProperties(*store, "List"));
    // ClassName and EmptyPatternsMatchAll are dropped as no patterns, and the (+) mark is taken
    // off the text.
    EXPECT_EQ(PatternTexts(*plain), (Strings{"*.bak", "*.keep"}));
    EXPECT_EQ(plain->GetItem(0)->GetPatternType(), kFileInclude);

    const auto excludes = New<TExcludePatternList>();
    EXPECT_TRUE(excludes->ReadProperties(*store, "List"));
    EXPECT_EQ(excludes->GetItem(0)->GetPatternType(), kFileExclude);
    // The mark (+) outranks the list's default, so *.keep is an include even here, while *.bak
    // became an exclude.
    EXPECT_EQ(excludes->GetItem(1)->GetPatternType(), kFileInclude);
  }
}

TEST(PatternListFile, SubclassWritesItsOwnClassName) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  // An include inside a list whose own default is exclude: the stored type, not the class, has to
  // decide after reading.
  const auto list = New<TExcludePatternList>(Strings{"*.tmp"}, kFileInclude);
  WriteObjectToWriter(list, *store, "Excludes");
  EXPECT_STREQ(store->Document().document_element().child("Excludes").attribute("Type").value(),
               "TExcludePatternList");
  const auto read = New<TExcludePatternList>();
  EXPECT_TRUE(ReadObjectFromReader(read, *store, "Excludes"));
  ExpectSamePatterns(*read, *list);
}

// --- XML element form ---

TEST(PatternListFile, ElementFormWritesEscapedAttributesAndReadsBack) {
  const testing::TTemporaryFolder tmp;
  const std::string file = tmp / "elements.xml";
  const auto written = EveryKindOfPatternList();
  written->SetEmptyPatternListMatchesAll(true);
  {
    // The block ends the stream's life before the file is read below.
    TXMLFileStream stream(file, false);
    stream.StartDocument();
    // An empty name falls back to TPatternList, which the root element's name confirms below.
    written->WriteToXML(stream, "");
    stream.EndDocument();
  }
  ASSERT_TRUE(XmlFileIsWellFormed(file));
  const std::string text = ReadWholeFile(file);
  EXPECT_NE(text.find("Text=\"a&amp;b&lt;c&gt;&quot;d&quot;\""), std::string::npos) << text;
  // The text ends before the tag does, so the order of these attributes is fixed but further ones
  // may follow.
  EXPECT_NE(text.find("<Pattern Class=\"TWildcardPattern\" Text=\"*.tmp\" Active=\"-1\" "
                      "Target_fmtid=\"{B0461F53-EAF6-4DA1-B879-BEA641BF670E}\" Target_pid=\"61\" PatternType=\"1\""),
            std::string::npos)
      << text;

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(file.c_str()));
  const pugi::xml_node listElement = document.document_element();
  EXPECT_STREQ(listElement.name(), "TPatternList");
  EXPECT_STREQ(listElement.attribute("EmptyPatternListMatchesAll").value(), "-1");
  auto read = New<TPatternList>();
  // The list does not read itself from a node; its elements are made one at a time and added.
  for (const pugi::xml_node element : listElement.children("Pattern")) read->Add(TCustomPattern::CreateForXML(element));
  ASSERT_EQ(read->Count(false), written->Count(false));
  const auto readPatterns = read->GetPatterns();
  const auto writtenPatterns = written->GetPatterns();
  for (std::size_t i = 0; i < readPatterns.size(); ++i)
    EXPECT_TRUE(readPatterns[i]->Equals(writtenPatterns[i].get(), true)) << writtenPatterns[i]->GetPattern();

  EXPECT_THROW(read->ReadFromXML(listElement), sys::ENotImplemented);
}

pugi::xml_node ParsePatternElement(pugi::xml_document& document, const char* xml) {
  // Loading replaces the document's content, so nodes from an earlier call must not be used
  // afterwards. EXPECT is used because ASSERT needs a function without a return value.
  EXPECT_TRUE(document.load_string(xml)) << xml;
  return document.document_element();
}

TEST(PatternListFile, OlderElementsNameTheTargetByOrdinal) {
  pugi::xml_document document;
  // Active is given as False here, while WriteToXML stores -1; both spellings are read. The
  // ordinal 2 stands for the owner.
  const auto pattern = TCustomPattern::CreateForXML(ParsePatternElement(
      document, R"(<Pattern Class="TWildcardPattern" Text="alice" Active="False" PatternTarget="2" PatternType="1"/>)"));
  EXPECT_EQ(pattern->GetTarget(), PatternFileTarget(TPatternTarget::ptaOwner));
  EXPECT_EQ(pattern->GetPatternType(), kFileExclude);
  EXPECT_FALSE(pattern->GetActive());
}

TEST(PatternListFile, ElementErrors) {
  pugi::xml_document document;
  for (const char* className : {"TNoSuchPattern", "TPatternList"}) {
    const std::string xml = std::string("<Pattern Class=\"") + className +
                            "\" Text=\"x\" Active=\"-1\" PatternTarget=\"0\" PatternType=\"0\"/>";
    // Caught by hand instead of with EXPECT_THROW because the message is compared too, letter for
    // letter.
    try {
      (void)TCustomPattern::CreateForXML(ParsePatternElement(document, xml.c_str()));
      ADD_FAILURE() << className;
    } catch (const EUnknownValueException& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("Class \"") + className + "\" is no knonw class derived by TCustomPattern.");
    }
  }
  // In turn: a word where the type's number belongs, a pid that is no number, and no target in
  // either form.
  for (const char* xml : {
           R"(<Pattern Class="TWildcardPattern" Text="x" Active="-1" PatternTarget="0" PatternType="one"/>)",
           R"(<Pattern Class="TWildcardPattern" Text="x" Active="-1" Target_fmtid="{B0461F53-EAF6-4DA1-B879-BEA641BF670E}" Target_pid="x" PatternType="0"/>)",
           R"(<Pattern Class="TWildcardPattern" Text="x" Active="-1" PatternType="0"/>)",
       }) {
    EXPECT_THROW((void)TCustomPattern::CreateForXML(ParsePatternElement(document, xml)), EConvertError) << xml;
  }
}

// --- Imported files ---

TEST(PatternListFile, TextFilesSplitAtCommasAndBlanksUnlessQuoted) {
  const testing::TTemporaryFolder tmp;
  // The cases show quotes that keep a blank, a blank that splits, an empty part that is dropped, a
  // byte order mark that is removed, and a byte E4 that is no valid UTF-8 here and becomes an
  // umlaut. Literals break before e* because a hex escape would take the e as one more digit.
  const struct {
    const char* name;
    std::string content;
    Strings patterns;
  } cases[] = {
      {"quoted.txt", "*.tmp\r\n\"My Documents\"\r\n", {"*.tmp", "My Documents"}},
      {"plain.TXT", "*.tmp\nMy Documents\n", {"*.tmp", "My", "Documents"}},
      {"commas.txt", "a,b,,(+)c", {"a", "b", "c"}},
      {"bom.txt", "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e*", {"Gr\xC3\xB6\xC3\x9F" "e*"}},
      {"ansi.txt", "M\xE4rz*", {"M\xC3\xA4rz*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = TPatternList::CreateFromFile(tmp.WriteFile(c.name, c.content), kFileExclude);
    EXPECT_EQ(PatternTexts(*list), c.patterns);
    EXPECT_EQ(list->GetPatterns()[0]->GetPatternType(), kFileExclude);
  }
  // The file is still there from the loop. Its third pattern was written as (+)c, so the mark
  // beats the exclude default.
  const auto marked = TPatternList::CreateFromFile(tmp / "commas.txt", kFileExclude);
  EXPECT_EQ(marked->GetPatterns()[2]->GetPatternType(), kFileInclude);
}

TEST(PatternListFile, CsvFilesUseTheLocaleListSeparator) {
  const testing::TTemporaryFolder tmp;
  TFormatSettings semicolon = tolvane::testing::GermanFormatSettings();
  semicolon.ListSeparator = ';';
  // CreateFromFile asks for the current separator while it runs, so the settings must be in force
  // around the call.
  const tolvane::testing::ScopedFormatSettings scoped(semicolon);
  const auto list = TPatternList::CreateFromFile(tmp.WriteFile("list.csv", "*.a;*.b *.c,*.d\n"), kFileInclude);
  // Semicolon and blank split, but the comma does not, so *.c,*.d stays one pattern.
  EXPECT_EQ(PatternTexts(*list), (Strings{"*.a", "*.b", "*.c,*.d"}));
}

TEST(PatternListFile, MissingFilesRaiseTheReadersErrors) {
  const testing::TTemporaryFolder tmp;
  // Neither branch turns a missing file into an empty list.
  EXPECT_THROW((void)TPatternList::CreateFromFile(tmp / "missing.txt", kFileInclude), Exception);
  EXPECT_THROW((void)TPatternList::CreateFromFile(tmp / "missing.xml", kFileInclude), EFileNotFoundException);
}

}  // namespace
}  // namespace qel
