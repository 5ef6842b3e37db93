/*
 * Checks the export against a fake tree whose cell texts come from a map, so the expected strings
 * can be written out in full. The fixture fixes the global number format, places the columns in
 * reverse order and answers OnGetText from fTexts. The tests then vary the export settings, the
 * row marks or the column visibility and compare what GetTextualRepresentation returns.
 */
#include "ui/views/TreeTextExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "model/ResultObjectsTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Two columns, Size shown left of Name, over three rows whose texts the test sets.
class TreeTextExportTest : public ::testing::Test {
 protected:
  TreeTextExportTest() {
    // Saved before SetCurrent replaces it, because the destructor puts it back for the tests that
    // follow. Fixed separators keep the expected strings independent of the machine's locale.
    fPrevious = TFormatSettings::Current();
    TFormatSettings format = TFormatSettings::Invariant();
    format.DecimalSeparator = '.';
    format.ThousandSeparator = ',';
    format.ListSeparator = ',';
    TFormatSettings::SetCurrent(format);
    fTree.SetColumns({"Name", "Size"});
    fTree.FakeHeader().SetPosition(0, 1);
    fTree.FakeHeader().SetPosition(1, 0);
    // Each row covers a case: quotes and a semicolon beside a padded number with a unit, markup
    // characters beside a leading decimal separator, and a plain pair.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a;b \"c\".txt", " 1,234 KB"}, {"<tag>&.txt", ".5"}, {"plain", "12"}};
    for (const auto& [name, size] : rows) {
      const PVirtualNode node = fTree.AddChild(fRoot->Top()->AddFile(name));
      fTexts[{node, 0}] = name;
      fTexts[{node, 1}] = size;
      fNodes.push_back(node);
    }
    fTree.Events().OnGetText = [this](PVirtualNode pNode, int pColumn, TVTExportType, std::string& pText) {
      // Looks cells up by column index, not position, so swapping the columns moves the texts
      // without changing the keys.
      pText = fTexts[{pNode, pColumn}];
    };
  }
  ~TreeTextExportTest() override { TFormatSettings::SetCurrent(fPrevious); }

  TFormatSettings fPrevious;
  const std::shared_ptr<testing::TFakeResultRoot> fRoot = testing::TFakeResultRoot::Create("/data");
  testing::TFakeVirtualTree fTree;
  std::vector<PVirtualNode> fNodes;
  std::map<std::pair<PVirtualNode, int>, std::string> fTexts;
};

TEST_F(TreeTextExportTest, TextAndCsvAsTheListShowsThem) {
  TVtExportSettings text = TVtExportSettings::Create(TFileFilter::ffText, "list");
  text.Separator = "\t";
  text.Quote.clear();
  // Numbers trimmed; a leading decimal separator keeps a text a text.
  EXPECT_EQ(GetTextualRepresentation(fTree, text),
            "Size\tName\r\n1,234 KB\ta;b \"c\".txt\r\n.5\t<tag>&.txt\r\n12\tplain\r\n");

  // Same rows with a quote set: the inner quotes are doubled, and .5 is quoted because it counts
  // as text, while 1,234 KB and 12 stay bare.
  TVtExportSettings csv = TVtExportSettings::Create(TFileFilter::ffCsv, "list");
  csv.Separator = ";";
  EXPECT_EQ(GetTextualRepresentation(fTree, csv),
            "\"Size\";\"Name\"\r\n1,234 KB;\"a;b \"\"c\"\".txt\"\r\n\".5\";\"<tag>&.txt\"\r\n12;\"plain\"\r\n");
}

TEST_F(TreeTextExportTest, GroupingIsDroppedWhereItReadsAsTheSeparator) {
  TVtExportSettings csv = TVtExportSettings::Create(TFileFilter::ffCsv, "list");
  // Equal to the fixture's ThousandSeparator, which makes AsText clear the grouping character in
  // its own copy of the settings.
  csv.Separator = ",";
  csv.Quote.clear();
  EXPECT_THAT(GetTextualRepresentation(fTree, csv), HasSubstr("1,234 KB,a;b"));
  // The setting is the building thread's only, and only while it builds.
  EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, ',');
}

TEST_F(TreeTextExportTest, OnlyCheckedOrSelectedRows) {
  // The checked and the selected row differ, so the selected case also shows that a check mark
  // alone does not keep a row: "plain" is checked yet dropped.
  fTree.SetChecked(fNodes[2], true);
  fTree.SetSelected(fNodes[1], true);
  struct Case {
    TMarkState state;
    const char* kept;
    const char* dropped;
  };
  for (const Case& c : {Case{TMarkState::ms_Checked, "plain", "a;b"}, Case{TMarkState::ms_Selected, "<tag>", "plain"}}) {
    // Fresh settings in each round, since mark states left over from the previous round would have
    // to be met as well.
    TVtExportSettings settings = TVtExportSettings::Create(TFileFilter::ffText, "list");
    settings.MarkStates.Include(c.state);
    const std::string text = GetTextualRepresentation(fTree, settings);
    EXPECT_THAT(text, HasSubstr(c.kept));
    EXPECT_THAT(text, Not(HasSubstr(c.dropped)));
  }
}

TEST_F(TreeTextExportTest, HtmlIsEscapedRtfIsAFragmentOtherTypesAreRefused) {
  const std::string html = GetTextualRepresentation(fTree, TVtExportSettings::Create(TFileFilter::ffHtml, "list"));
  EXPECT_THAT(html, HasSubstr("<td>&lt;tag&gt;&amp;.txt</td>"));
  EXPECT_THAT(html, HasSubstr("a;b &quot;c&quot;.txt"));
  const std::string rtf = GetTextualRepresentation(fTree, TVtExportSettings::Create(TFileFilter::ffRtf, "list"));
  EXPECT_THAT(rtf, Not(HasSubstr("{\\rtf1")));
  EXPECT_THAT(rtf, HasSubstr("\\intbl plain\\cell"));
  EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{'), std::count(rtf.begin(), rtf.end(), '}'));
  // Create accepts the type; the exception comes from the switch in GetTextualRepresentation. The
  // cast to void discards the nodiscard result.
  EXPECT_THROW((void)GetTextualRepresentation(fTree, TVtExportSettings::Create(TFileFilter::ffPdf, "list")),
               sys::ENotImplemented);
}

TEST_F(TreeTextExportTest, AHeaderWithoutVisibleColumnsGivesTheCaptionLineOnly) {
  fTree.FakeHeader().SetVisible(0, false);
  fTree.FakeHeader().SetVisible(1, false);
  // IncludeHeader is still on, so an empty caption line is written; the three rows add nothing
  // because AsText returns before walking them.
  EXPECT_EQ(GetTextualRepresentation(fTree, TVtExportSettings::Create(TFileFilter::ffText, "list")), "\r\n");
}

}  // namespace
}  // namespace qel
