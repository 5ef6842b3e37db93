/*
 * Proves the undo scripts by running them: real files with awkward names are moved or copied, the
 * script is executed with sh, and the tree is compared with a snapshot taken beforehand. Two
 * further tests read the script text instead, for the order of commands, the header, title and
 * footer, and appending. The writer is disposed before its script is read or run, so that all
 * lines are in the file.
 */
#include "fileops/UndoScriptWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates/DateTestSupport.h"
#include "core/files/File.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;

// Names a shell would read as more than one word, an expansion, a command
// or an option.
const std::vector<std::string> kHostileNames = {
    "with blank.txt", "it's \"quoted\".txt", "100% done.txt", "$(touch pwned).txt", "-rf report.txt",
    "line\nbreak.txt", "back`tick`.txt", "semi;colon&amp.txt"};

std::string ReadText(const std::string& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Zero means the command succeeded; callers compare with nothing else, since the other values
// depend on the platform.
int RunShell(const std::string& pCommand) { return std::system(pCommand.c_str()); }

class UndoScriptTest : public ::testing::Test {
 protected:
  // Each name is placed both directly in "data" and in a subfolder whose own name has a blank,
  // with contents that tell the files apart.
  UndoScriptTest() {
    stdfs::create_directories(fFolder / "data/sub dir");
    stdfs::create_directories(fFolder / "target");
    for (const auto& name : kHostileNames) {
      fFolder.WriteFile("data/" + name, "content of " + name);
      fFolder.WriteFile("data/sub dir/" + name, "nested " + name);
    }
    // "before" does not exist yet, so cp makes it a copy of "data" instead of putting "data"
    // inside it. EXPECT is used because a fatal assertion cannot return from a constructor.
    EXPECT_EQ(RunShell("cp -a '" + (fFolder / "data") + "' '" + (fFolder / "before") + "'"), 0);
    fScript = fFolder / "undo.sh";
  }

  // Runs the script from inside the temporary folder, where "$(touch pwned)"
  // would leave its file.
  void RunUndo() {
    // Calling sh with the script means it needs no execute permission. The exit status is that of
    // the last command run, so an earlier failure shows up only in the checks on the folders that
    // follow.
    ASSERT_EQ(RunShell("cd '" + fFolder.Path() + "' && sh '" + fScript + "' >/dev/null"), 0) << ReadText(fScript);
    EXPECT_FALSE(stdfs::exists(fFolder / "pwned"));
  }
  void ExpectSameTree(const std::string& pLeft, const std::string& pRight) {
    // diff -r compares names and contents on both sides, so a missing, extra or mixed-up file
    // fails here.
    EXPECT_EQ(RunShell("diff -r '" + pLeft + "' '" + pRight + "'"), 0) << ReadText(fScript);
  }

  testing::TTemporaryFolder fFolder;
  std::string fScript;
};

TEST_F(UndoScriptTest, UndoingAMoveBringsEveryHostileNameBack) {
  {
    const auto writer = New<TFileOperationsUndoStreamWriter>(fScript);
    writer->AddHeader();
    writer->AddTitle();
    for (const auto& name : kHostileNames) {
      // Eight names in two folders give sixteen moves, each recorded after it was really done.
      for (const std::string folder : {"", "sub dir/"}) {
        const std::string source = fFolder / ("data/" + folder + name);
        const std::string target = fFolder / ("target/" + folder + name);
        stdfs::create_directories(stdfs::path(target).parent_path());
        TFile::Move(source, target);
        writer->WriteMoveOperation(source, target, TLinkType::ltNone);
      }
    }
    writer->AddFooter();
    writer->Dispose();
  }
  // The emptied source folder went with the move.
  stdfs::remove(fFolder / "data/sub dir");
  // With "sub dir" gone, mv alone would fail for the nested files; this run depends on the mkdir
  // -p in front of it.
  RunUndo();
  ExpectSameTree(fFolder / "before", fFolder / "data");
}

TEST_F(UndoScriptTest, UndoingACopyDeletesEveryCopy) {
  {
    const auto writer = New<TFileOperationsUndoStreamWriter>(fScript);
    writer->AddHeader();
    for (const auto& name : kHostileNames) {
      const std::string target = fFolder / ("target/" + name);
      TFile::Copy(fFolder / ("data/" + name), target);
      // Only the copy is named in the script; the comparison at the end shows that the originals
      // were left alone.
      writer->WriteDeleteOperation(target);
    }
    writer->Dispose();
  }
  RunUndo();
  EXPECT_TRUE(stdfs::is_empty(fFolder / "target")) << ReadText(fScript);
  ExpectSameTree(fFolder / "before", fFolder / "data");
}

TEST_F(UndoScriptTest, ALinkLeftAtTheSourceIsDeletedBeforeTheObjectMovesBack) {
  const std::string source = fFolder / "data/with blank.txt";
  const std::string target = fFolder / "target/with blank.txt";
  {
    const auto writer = New<TFileOperationsUndoStreamWriter>(fScript);
    TFile::Move(source, target);
    TLinkType kind = TLinkType::ltSymbolicLink;
    TFile::CreateLink(source, target, kind, false);
    // ltAuto is neither ltNone nor ltShortCut, so it takes the branch that removes the link at the
    // source path itself.
    writer->WriteMoveOperation(source, target, TLinkType::ltAuto);
    const std::string shortcut = TFile::EnsureShortcutExtension(fFolder / "data/x.txt");
    // No x.txt exists in either folder. This script is only read, never run, so the line merely
    // has to name the shortcut with its extension.
    writer->WriteMoveOperation(fFolder / "data/x.txt", fFolder / "target/x.txt", TLinkType::ltShortCut);
    writer->Dispose();
    const std::string text = ReadText(fScript);
    // find answers npos, the largest value, when the rm line is absent, so the check fails then as
    // well as when the order is wrong.
    EXPECT_LT(text.find("rm -f -- '" + source + "'"), text.find("mv -- '" + target + "'")) << text;
    EXPECT_NE(text.find("rm -f -- '" + shortcut + "'"), std::string::npos) << text;
  }
}

TEST_F(UndoScriptTest, ScriptPartsAndAppending) {
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 5, 1, 13, 45, 10, 0));
  for (int run = 0; run < 2; ++run) {
    const auto writer = New<TFileOperationsUndoStreamWriter>(fScript);
    // Only the first pass writes the header, as a caller adding to an existing script would do.
    if (run == 0) writer->AddHeader();
    writer->AddTitle();
    writer->WriteDeleteOperation("/t/it's");
    writer->AddFooter();
    writer->Dispose();
  }
  const std::string text = ReadText(fScript);
  EXPECT_TRUE(text.starts_with("#!/bin/sh\necho Starting undo operation... please wait!\n\n# ####")) << text;
  EXPECT_NE(text.find("# Undo Script for move operation (2024-05-01_13-45-10)\n"), std::string::npos) << text;
  // The path /t/it's appears twice, quoted the same way for rm and rmdir, with the footer directly
  // after it.
  EXPECT_NE(text.find("rm -f -- '/t/it'\\''s' 2>/dev/null || rmdir -- '/t/it'\\''s'\n# Undo Script completed\n"),
            std::string::npos)
      << text;
  // A CR before the LF would count as part of the last word of a command, so the script must hold
  // none, unlike the log.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The second run adds a title block and its commands after the old footer.
  EXPECT_NE(text.find("# #############################\n# #############################\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace qel
