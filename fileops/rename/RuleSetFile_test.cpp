/*
 * Checks rule-set files from two sides: the bytes written, looked at with command-line tools, and
 * the rules that come back from reading. The shell checks need xmllint, od, sed and grep on the
 * machine. The second test feeds texts to the reader directly, without a file.
 */
#include "fileops/rename/RuleSetFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fileops/rename/RenamingRules.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using C = TRenamingConfiguration;

// Returns what the command prints to standard output. Error output is missing unless the command
// redirects it, as the xmllint check does with 2>&1. When the pipe cannot be opened the result is
// empty, and the comparison with the expected text fails.
std::string RuleSetShell(const std::string& pCommand) {
  std::string output;
  if (FILE* const pipe = ::popen(pCommand.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    ::pclose(pipe);
  }
  return output;
}

// The first rule holds the characters that XML has to escape, so the round trip also covers
// escaping.
const TRenamingConfigurations kThreeRules = {
    C::CreateReplaceRuleConfiguration("a<&>\"", "b", TRenamingScope::FileNameAndExtension, true, true),
    C::CreateSequenceRuleConfiguration(8, 3, 2, false, TRenamingScope::FileNameOnly, false),
    // "Text:" with no text: a range deletion of length 0, which changes nothing.
    C::CreateDeletionRuleConfiguration({}, 0, 0, true, TRenamingScope::ExtensionOnly, false, true)};

TEST(RuleSetFileTest, ASavedRuleSetIsTheListElementWithTenFieldsPerItemAndLoadsBackEqual) {
  const qel::testing::TTemporaryFolder folder;
  const std::string file = folder.Path() + "/rules.xml";
  SaveRuleSetFile(file, kThreeRules);
  EXPECT_EQ(RuleSetShell("head -c3 '" + file + "' | od -An -tx1"), " ef bb bf\n");
  EXPECT_EQ(RuleSetShell("xmllint --noout '" + file + "' 2>&1; echo $?"), "0\n");
  // tail -c +4 skips the three bytes of the byte-order mark; the next 24 bytes are the element
  // name's 22 letters with its two angle brackets.
  EXPECT_EQ(RuleSetShell("head -c 40 '" + file + "' | tail -c +4 | head -c 24"), "<RenamingConfigurations>")
      << "no declaration before the element";
  // grep -c '' counts a last line without a line break too, so a file written as one line gives 1.
  EXPECT_EQ(RuleSetShell("grep -c '' '" + file + "'"), "1\n") << "no indentation, one line";
  EXPECT_EQ(RuleSetShell("xmllint --xpath 'count(/RenamingConfigurations/Item)' '" + file + "'"), "3\n");
  // sed empties the element values, so this compares names and order of the fields alone.
  // RemoveString has no text in this rule and is written as a self-closing element.
  EXPECT_EQ(RuleSetShell("xmllint --xpath '/RenamingConfigurations/Item[2]/*' '" + file + "' | sed 's/>[^<]*</></g' | tr -d '\\n'"),
            "<RenamingType></RenamingType><Active></Active><Scope></Scope><RemoveString/><InsertString></InsertString>"
            "<Position></Position><Length></Length><UsePositionFromLeft></UsePositionFromLeft><UseRegex></UseRegex>"
            "<Mode></Mode>");
  EXPECT_EQ(RuleSetShell("xmllint --xpath 'string(/RenamingConfigurations/Item[2]/Active)' '" + file + "'"), "False\n");

  const TRenamingConfigurations loaded = LoadRuleSetFile(file);
  EXPECT_EQ(loaded, kThreeRules);
  EXPECT_EQ(CreateRule(loaded[2])->Apply("name.ext"), "name.ext");
}

TEST(RuleSetFileTest, AnEmptyListReadsAsNoRulesAndAForeignFileIsRefusedAsAWhole) {
  EXPECT_EQ(GetRulesAsXML({}), "<RenamingConfigurations/>");
  EXPECT_TRUE(GetConfigurationsFromXML("<RenamingConfigurations/>").empty());
  // Field names are found without regard to case; a missing field keeps its default.
  const TRenamingConfigurations lower =
      GetConfigurationsFromXML("<renamingconfigurations><Item><renamingtype>4</renamingtype><ACTIVE>True</ACTIVE>"
                               "<Mode>1</Mode></Item></renamingconfigurations>");
  // ASSERT ends the test here on a wrong size, before lower[0] is read from an empty list.
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0].RenamingType, TRenamingType::UpperLowerCaseRule);
  EXPECT_TRUE(lower[0].Active);
  EXPECT_EQ(lower[0].Mode, 1);

  // The five texts fail in different ways: no XML, another root element, a rule type outside the
  // enumeration, a negative scope and a position that is no number.
  for (const char* const foreign :
       {"not xml at all", "<Settings><Item/></Settings>",
        "<RenamingConfigurations><Item><RenamingType>9</RenamingType></Item></RenamingConfigurations>",
        "<RenamingConfigurations><Item><Scope>-1</Scope></Item></RenamingConfigurations>",
        "<RenamingConfigurations><Item><Position>twelve</Position></Item></RenamingConfigurations>"}) {
    SCOPED_TRACE(foreign);
    EXPECT_THROW((void)GetConfigurationsFromXML(foreign), ERuleSetFileError);
  }
}

}  // namespace
}  // namespace qel
