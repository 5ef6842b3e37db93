/*
 * Writes and reads pattern files in a temporary folder and compares the results with the input,
 * with literal bytes and with what outside tools make of them. The round trips show that the
 * writer and reader agree with each other; xmllint and Python's csv module show that the forms are
 * also readable elsewhere. Further cases cover hand-typed text, refused imports, the size limit
 * and Windows line ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "tests/PathsTesting.h"
#include "ui/filters/PatternListFiles.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;
using qel::testing::TTemporaryFolder;

// Patterns with the characters each form has to protect.
const Strings kAwkwardPatterns = {"*.txt", "My Documents/*", "say \"hi\"", "a;b", "*.tar.gz", "Überweisung*"};

// Gives an empty string when the pipe cannot be opened, so a caller comparing with real output
// then fails. Reads in blocks until fread returns 0.
std::string RunAndRead(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
    ::pclose(pipe);
  }
  return output;
}

// Binary mode keeps line ends as they are stored, which the byte comparison depends on.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PatternListFiles, TheExtensionChoosesTheForm) {
  EXPECT_EQ(PatternFileFormOf("/x/list.TXT"), TPatternFileForm::pffText);
  EXPECT_EQ(PatternFileFormOf("/x/list.Csv"), TPatternFileForm::pffCsv);
  EXPECT_EQ(PatternFileFormOf("/x/list.xml"), TPatternFileForm::pffXml);
  // A name without an extension falls through to XML.
  EXPECT_EQ(PatternFileFormOf("/x/list"), TPatternFileForm::pffXml);
  // The folder's \".txt\" must not decide the form.
  EXPECT_EQ(PatternFileFormOf("/x.txt/list.dat"), TPatternFileForm::pffXml);
}

TEST(PatternListFiles, EveryFormGivesBackWhatItWasGiven) {
  const TTemporaryFolder folder;
  for (const char* name : {"list.txt", "list.csv", "list.xml"}) {
    const std::string path = folder / name;
    WritePatternFile(path, kAwkwardPatterns, ';');
    EXPECT_EQ(ReadPatternFile(path, ';'), kAwkwardPatterns) << name;
  }
  // Zero means that xmllint ran and accepted the file, so the tool has to be installed for this
  // test to pass.
  EXPECT_EQ(std::system(("xmllint --noout '" + (folder / "list.xml") + "' 2>/dev/null").c_str()), 0);
  // One pattern per line, nothing else.
  EXPECT_EQ(ReadWholeFile(folder / "list.txt"),
            "*.txt\nMy Documents/*\nsay \"hi\"\na;b\n*.tar.gz\nÜberweisung*\n");
}

TEST(PatternListFiles, TheCsvLineIsWhatACsvReaderExpects) {
  const TTemporaryFolder folder;
  const std::string path = folder / "list.csv";
  WritePatternFile(path, kAwkwardPatterns, ';');
  // The script prints the number of rows first and then each field of row one. The leading 1
  // proves that no pattern broke the line, and the fields prove that the quotes were undone.
  const std::string items = RunAndRead(
      "python3 -c 'import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],encoding=\"utf-8-sig\",newline=\"\"),delimiter=\";\"))\n"
      "print(len(rows)); [print(i) for i in rows[0]]' '" + path + "'");
  std::string expected = "1\n";
  for (const std::string& pattern : kAwkwardPatterns) expected += pattern + "\n";
  EXPECT_EQ(items, expected);
}

TEST(PatternListFiles, DelimitedTextQuotesOnlyWhereNeeded) {
  EXPECT_EQ(PatternsToDelimitedText({"*.txt", "a b", "x,y", "q\""}, ','), "*.txt,\"a b\",\"x,y\",\"q\"\"\"");
  EXPECT_EQ(PatternsFromDelimitedText("*.txt,\"a b\",\"x,y\",\"q\"\"\"", ','), (Strings{"*.txt", "a b", "x,y", "q\""}));
  // Typed by hand: blanks and line breaks between items, empty items dropped.
  EXPECT_EQ(PatternsFromDelimitedText("*.txt;; *.doc\r\n", ';'), (Strings{"*.txt", "*.doc"}));
}

TEST(PatternListFiles, ImportsRefuseWhatIsNoPatternList) {
  const TTemporaryFolder folder;
  EXPECT_THROW((void)ReadPatternFile(folder / "missing.txt", ','), Exception);
  // Not an options document, or one of another class: no list comes back.
  const std::string foreign = folder.WriteFile(
      "foreign.xml", "<GlobalOptions><TFileTypeGroups Type=\"TFileTypeGroups\"/></GlobalOptions>");
  EXPECT_THROW((void)ReadPatternFile(foreign, ','), Exception);
  const std::string broken = folder.WriteFile("broken.xml", "<GlobalOptions><TPatternStringList");
  EXPECT_THROW((void)ReadPatternFile(broken, ','), Exception);

  const std::string big = folder / "big.txt";
  {
    // The inner block closes the stream, and so flushes it, before the file is measured.
    std::ofstream out(big, std::ios::binary);
    // With its line end each line takes 1024 bytes. The loop runs 16385 times because its bound is
    // inclusive, giving 16778240 bytes, which is 1024 above the limit.
    const std::string line(1023, 'x');
    for (int i = 0; i <= 16 * 1024; ++i) out << line << '\n';
  }
  // A plain try block, since the message is checked too: it must name the file.
  try {
    (void)ReadPatternFile(big, ',');
    ADD_FAILURE() << "a file over 16 MiB was read";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find(big), std::string::npos) << error.what();
  }
}

TEST(PatternListFiles, ATextFileWithByteOrderMarkAndWindowsLineEnds) {
  const TTemporaryFolder folder;
  // The hex escape ends at the asterisk. A pattern starting with a hex digit would be read as part
  // of the escape and would need a split literal.
  const std::string path = folder.WriteFile("list.txt", "\xEF\xBB\xBF*.txt\r\n\r\n<||*.tmp\r\n");
  // The empty line is gone, while the prefix of the second pattern is returned untouched: reading
  // does not interpret it.
  EXPECT_EQ(ReadPatternFile(path, ','), (Strings{"*.txt", "<||*.tmp"}));
}

}  // namespace
}  // namespace qel
