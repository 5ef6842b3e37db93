/*
 * Checks how file operation options are written to and read from command-line text, shown to the
 * user, and converted from and to neighbouring types. Most reading tests build a record with
 * OperationRecord or take a text literal, then pass the text through ReadBackOptions, which starts
 * from deliberately wrong values. The process arguments are shared state: an empty text is read
 * from them, and the date switch is looked up there, so the fixture sets them before each test and
 * clears them afterwards. The second fixture adds an options object holding last used options,
 * which the MOVETO and COPYTO keywords draw on.
 */
#include "product/FileOperationSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/DateUtils.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TFileOperationType;
using enum TFileOperationFlag;
using enum TFileCollisionBehavior;

// The defaults, KeepExisting and level -1, are also what reading yields when a text gives no
// usable collision or level, so a record built without them matches such a result.
TFileOperationOptions OperationRecord(TFileOperationType pType, std::string pDestination, TFileOperationFlags pFlags = {},
                             TFileCollisionBehavior pCollision = KeepExisting, int pLevel = -1) {
  // Create takes the destination before the type, the reverse of this helper's own order.
  TFileOperationOptions options;
  options.Create(std::move(pDestination), pType, pFlags, pCollision, pLevel);
  return options;
}

// The record is filled with values that differ from the usual results before it reads the text. A
// field that the reader forgot to reset would show up as "/stale", KeepAfterZip, ReplaceExisting
// or 7 instead of passing by accident.
TFileOperationOptions ReadBackOptions(const std::string& pText) {
  TFileOperationOptions options = OperationRecord(CopyOperation, "/stale", {KeepAfterZip}, ReplaceExisting, 7);
  options.AssignFromCommandLineString(pText);
  return options;
}

class FileOperationOptionsTest : public ::testing::Test {
 protected:
  // A bare program name keeps the test runner's own switches away from the reader, which consults
  // the process arguments for an empty text and for /DATE.
  void SetUp() override { SetProcessArguments({"tolvane"}); }
  void TearDown() override { SetProcessArguments({}); }
};

TEST_F(FileOperationOptionsTest, TextFormRoundTripsWhatEachOperationKeeps) {
  struct Case {
    TFileOperationOptions Options;
    TFileOperationType Type;
    TFileCollisionBehavior Collision;
    int Level;
  };
  // Both the destination and the log name contain a space, so they survive the round trip only if
  // the writer quotes them and the reader takes the quotes off again.
  auto logged = OperationRecord(MoveOperation, "/target/in box", {PreservePermissions, DeleteEmptyFolders}, RenameExisting, 2);
  logged.CreateLogFile = true;
  logged.LogFileName = "/logs/run log.txt";
  logged.CreateUndoScript = true;
  logged.UndoScriptName = "/logs/undo.sh";
  // Each row holds the record to write and then the type, collision and level expected after
  // reading. Flags, log and undo settings have no expected column because they must return
  // unchanged, even in the Compress row, whose type is lost while CreateShortCuts is kept.
  const std::vector<Case> cases = {
      {logged, MoveOperation, RenameExisting, 2},
      {OperationRecord(CopyOperation, "/target", {PreserveTimestamps}, ReplaceOlderExisting, -1), CopyOperation,
       ReplaceOlderExisting, -1},
      {OperationRecord(ZipOperation, "/backup/Docs.zip", {KeepAfterZip}, RenameNewIfExisting, 0), ZipOperation,
       RenameNewIfExisting, 0},
      // Collision and level come back only for move, copy and zip.
      {OperationRecord(ExecOperation, "/usr/bin/viewer", {}, ReplaceExisting, 3), ExecOperation, KeepExisting, -1},
      {OperationRecord(DeleteOperation, "", {CreateLinks}, ReplaceExisting, 3), DeleteOperation, KeepExisting, -1},
      {OperationRecord(DeleteNoUndoOperation, "", {}, ReplaceExisting, 3), DeleteNoUndoOperation, KeepExisting, -1},
      // Operations without a keyword come back as no operation.
      {OperationRecord(CompressOperation, "", {CreateShortCuts}), NoOperation, KeepExisting, -1},
      {OperationRecord(PasteOperation, "/target"), NoOperation, KeepExisting, -1},
  };
  for (const auto& c : cases) {
    const std::string text = c.Options.ToCommandLineString();
    SCOPED_TRACE(text);
    const auto back = ReadBackOptions(text);
    EXPECT_EQ(back.OperationType, c.Type);
    EXPECT_EQ(back.Flags, c.Options.Flags);
    EXPECT_EQ(back.CollisionBehavior, c.Collision);
    EXPECT_EQ(back.PreserveDirLevel, c.Level);
    EXPECT_EQ(back.CreateLogFile, c.Options.CreateLogFile);
    EXPECT_EQ(back.CreateUndoScript, c.Options.CreateUndoScript);
    EXPECT_EQ(back.LogFileName, c.Options.LogFileName);
    EXPECT_EQ(back.UndoScriptName, c.Options.UndoScriptName);
    // Only these four types carry a destination in the text. The Paste row is skipped here because
    // its expected type is NoOperation, so its "/target" is not compared.
    if (c.Type == MoveOperation || c.Type == CopyOperation || c.Type == ZipOperation || c.Type == ExecOperation)
      EXPECT_EQ(back.Destination, c.Options.Destination);
  }
}

// The exact text is pinned here, since a round trip alone would still succeed if writer and reader
// changed together. Each switch starts with a blank, values are quoted, and the order is
// operation, collision, level, flags, log.
TEST_F(FileOperationOptionsTest, TextFormIsWrittenSwitchBySwitch) {
  auto move = OperationRecord(MoveOperation, "/Target", {PreservePermissions}, RenameExisting, 2);
  move.CreateLogFile = true;
  move.LogFileName = "/log.txt";
  EXPECT_EQ(move.ToCommandLineString(),
            " /MOVE \"/Target\" /IFEXISTS \"RenameExisting\" /PRESERVEDIRLEVEL \"2\""
            " /OPERATIONFLAGS \"[PreservePermissions]\" /OPERATIONLOG \"/log.txt\"");
  // A delete writes neither collision nor level, which is why those two fall back to KeepExisting
  // and -1 in the round trip.
  EXPECT_EQ(OperationRecord(DeleteOperation, "").ToCommandLineString(), " /RECYCLE");
  // With NoOperation nothing is written at all, not even the flags that an operation without a
  // keyword would still write.
  EXPECT_EQ(OperationRecord(NoOperation, "/x", {KeepAfterZip}).ToCommandLineString(), "");
  // An empty destination leaves MOVE without a value; read back it is none.
  const auto empty = OperationRecord(MoveOperation, "", {}, KeepExisting, -1);
  // Level -1 and an empty flag set leave out their switches, whereas the collision is written even
  // at its default.
  EXPECT_EQ(empty.ToCommandLineString(), " /MOVE /IFEXISTS \"KeepExisting\"");
  EXPECT_EQ(ReadBackOptions(empty.ToCommandLineString()).OperationType, NoOperation);
}

TEST_F(FileOperationOptionsTest, ReadingResolvesKeywordsAndMalformedValues) {
  struct Case {
    std::string Text;
    TFileOperationType Type;
    std::string Destination;
    TFileCollisionBehavior Collision;
    int Level;
    TFileOperationFlags Flags;
  };
  // The first three rows combine keywords: the result is DeleteNoUndoOperation, ZipOperation and
  // DeleteOperation, and in the third the copy's destination stays, normalised from /a/./b/../c to
  // /a/c. Collision and flag names match in any case. An unknown collision such as "Sometimes"
  // gives KeepExisting, and the non-number "x2" gives -1. Unknown flag names are skipped without
  // losing their neighbours, with or without the brackets.
  const std::vector<Case> cases = {
      {"/RECYCLE /DELETE", DeleteNoUndoOperation, "", KeepExisting, -1, {}},
      {"/MOVE /a/b /ZIP /c/d.zip", ZipOperation, "/c/d.zip", KeepExisting, -1, {}},
      {"/COPY /a/./b/../c /RECYCLE", DeleteOperation, "/a/c", KeepExisting, -1, {}},
      {"/COPY /t/a /IFEXISTS replaceolderexisting", CopyOperation, "/t/a", ReplaceOlderExisting, -1, {}},
      {"/COPY /t/a /IFEXISTS Sometimes /PRESERVEDIRLEVEL x2", CopyOperation, "/t/a", KeepExisting, -1, {}},
      {"/COPY /t/a /PRESERVEDIRLEVEL -1", CopyOperation, "/t/a", KeepExisting, -1, {}},
      {"/COPY /t/a /PRESERVEDIRLEVEL 3", CopyOperation, "/t/a", KeepExisting, 3, {}},
      {"/COPY /t/a /OPERATIONFLAGS \"[KeepAfterZip, NoSuchFlag, preservetimestamps]\"", CopyOperation, "/t/a",
       KeepExisting, -1, {KeepAfterZip, PreserveTimestamps}},
      {"/COPY /t/a /OPERATIONFLAGS KeepAfterZip,NoSuchFlag,PreserveTimestamps", CopyOperation, "/t/a", KeepExisting,
       -1, {KeepAfterZip, PreserveTimestamps}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto back = ReadBackOptions(c.Text);
    EXPECT_EQ(back.OperationType, c.Type);
    EXPECT_EQ(back.Destination, c.Destination);
    EXPECT_EQ(back.CollisionBehavior, c.Collision);
    EXPECT_EQ(back.PreserveDirLevel, c.Level);
    EXPECT_EQ(back.Flags, c.Flags);
    EXPECT_FALSE(back.CreateLogFile);
  }
}

TEST_F(FileOperationOptionsTest, AnEmptyTextReadsTheProgramsOwnCommandLine) {
  // Both switches stand in the program's line, but only /COPY brings a value. Had /RECYCLE
  // counted, the type would be DeleteOperation, as in the similar row of the keyword test.
  SetProcessArguments({"tolvane", "/COPY", "/from/program", "/RECYCLE"});
  const auto back = ReadBackOptions("");
  // Values come from the program's line; switches found only in the text.
  EXPECT_EQ(back.OperationType, CopyOperation);
  EXPECT_EQ(back.Destination, "/from/program");
}

// Adds a live options object to the plain fixture. The members are destroyed in reverse order, so
// the options go before the folder that their settings path points into and before the registry
// root.
class FileOperationOptionsWithGlobalsTest : public FileOperationOptionsTest {
 protected:
  void SetUp() override {
    // The base call must stay, as overriding SetUp would otherwise drop the reset of the process
    // arguments.
    FileOperationOptionsTest::SetUp();
    fOptions = New<TQELDiskSpaceGlobalOptions>(TGlobalOptionsConfig::Create(
        fFolder.Path() + "/Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // Level 4 and "/last.log" differ from what ReadBackOptions starts with (level 7, no log name),
    // so finding them in a result shows that they came from the last used options.
    auto last = OperationRecord(CopyOperation, "/last", {PreserveTimestamps}, ReplaceExisting, 4);
    last.CreateLogFile = true;
    last.LogFileName = "/last.log";
    fOptions->SetLastUsedFileOperationOptions(last);
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

TEST_F(FileOperationOptionsWithGlobalsTest, MoveToAndCopyToTakeTheLastUsedOptions) {
  // The file really exists, and its path is expected to give ExecOperation. By contrast /t/folder,
  // which the test never creates, becomes a plain move.
  const std::string program = fFolder.WriteFile("viewer", "#!/bin/sh\n");
  struct Case {
    std::string Text;
    TFileOperationType Type;
    std::string Destination;
  };
  // The destination decides the type of a MOVETO: "recycle bin" becomes a delete, a zip ending in
  // any case an archive, a program an execution, and the rest a move. MOVETO wins over a COPYTO
  // standing before it, and a later /DELETE does not override COPYTO.
  const std::vector<Case> cases = {
      {"/MOVETO \"recycle bin\" /IFEXISTS RenameExisting", DeleteOperation, "recycle bin"},
      {"/MOVETO /t/Docs.ZiP", ZipOperation, "/t/Docs.ZiP"},
      {"/MOVETO " + program, ExecOperation, program},
      {"/MOVETO /t/folder", MoveOperation, "/t/folder"},
      {"/COPYTO /t/c /MOVETO /t/m", MoveOperation, "/t/m"},
      {"/COPYTO /t/c /DELETE", CopyOperation, "/t/c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto back = ReadBackOptions(c.Text);
    EXPECT_EQ(back.OperationType, c.Type);
    EXPECT_EQ(back.Destination, c.Destination);
    // Everything else from the last used options; the text's IFEXISTS counts for nothing.
    EXPECT_EQ(back.CollisionBehavior, ReplaceExisting);
    EXPECT_EQ(back.PreserveDirLevel, 4);
    EXPECT_EQ(back.LogFileName, "/last.log");
  }
}

TEST_F(FileOperationOptionsWithGlobalsTest, TheProgramsDateSwitchStampsArchiveNames) {
  // The clock is held at 1 May 2024, 13:45:10 local time, so the stamp in the archive names can be
  // compared literally.
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 5, 1, 13, 45, 10, 0));
  // Here /DATE stands only in the text and has no effect. This check must come before the
  // program's arguments change, because afterwards the name would be stamped.
  EXPECT_EQ(ReadBackOptions("/MOVETO /b/Docs.zip /DATE").Destination, "/b/Docs.zip");
  // From here the program's line has the switch, while type and destination still come from the
  // text. The stamp goes between name and extension: Docs, then 2024-05-01_13-45-10, then .zip.
  SetProcessArguments({"tolvane", "/DATE"});
  EXPECT_EQ(ReadBackOptions("/MOVETO /b/Docs.zip").Destination, "/b/Docs2024-05-01_13-45-10.zip");
  EXPECT_EQ(ReadBackOptions("/ZIP /b/Docs.zip").Destination, "/b/Docs2024-05-01_13-45-10.zip");
}

TEST_F(FileOperationOptionsTest, DisplayTexts) {
  auto move = OperationRecord(MoveOperation, "/Target", {PreservePermissions}, RenameExisting, 2);
  move.CreateLogFile = true;
  // The list in brackets gives collision and level first, then the flags, then the files to
  // create. The log entry depends on CreateLogFile alone, as no log name is set here.
  EXPECT_EQ(move.ToHumanReadableString(),
            "Move to: \"/Target\", [Rename existing files, Directory level: \"2\", Preserve Permissions, "
            "Create Log file]");
  EXPECT_EQ(OperationRecord(DeleteOperation, "").ToHumanReadableString(), "Move to Recycle Bin, []");
  // Collision ReplaceExisting and level 1 are set but not shown, because an execution does not use
  // them.
  EXPECT_EQ(OperationRecord(ExecOperation, "/bin/v", {}, ReplaceExisting, 1).ToHumanReadableString(),
            "Execute with: \"/bin/v\", []");
  // The flags are displayed in an order of their own: shortcuts come first although they are named
  // last here. A compression has no caption, so the text begins with the comma.
  auto undo = OperationRecord(CompressOperation, "", {KeepAfterZip, PreserveTimestamps, CreateShortCuts});
  undo.CreateUndoScript = true;
  EXPECT_EQ(undo.ToHumanReadableString(),
            ", [Create shortcuts, Keep original files after zip, Preserve timestamps, Create Undo script]");
  // Without a destination the quoted part and its blank disappear, and level -1 adds no entry.
  EXPECT_EQ(OperationRecord(CopyOperation, "", {}, RenameNewIfExisting, -1).ToHumanReadableString(),
            "Copy to:, [Rename existing new files]");
  EXPECT_EQ(TFileOperationOptions::NoOperation().ToHumanReadableString(), "");
}

TEST_F(FileOperationOptionsTest, ConstructorsAndConversions) {
  // Calling Create on a used record resets the log switch and the original destination but leaves
  // ExtendedProtocols as it was. Code that reuses a record has to reckon with that.
  auto options = OperationRecord(MoveOperation, "/x", {}, KeepExisting, 1);
  options.ExtendedProtocols = true;
  options.CreateLogFile = true;
  options.OriginalDestination = "/orig";
  options.Create("/y", CopyOperation, {KeepAfterZip}, ReplaceExisting, 2);
  EXPECT_TRUE(options.ExtendedProtocols);
  EXPECT_FALSE(options.CreateLogFile);
  EXPECT_EQ(options.OriginalDestination, "");

  // The verb is matched in any case. A record made from a command has level 0, unlike the -1 used
  // elsewhere here for no level, and a verb such as "open" that names no supported operation
  // raises.
  TShellCommand compress = TShellCommand::FreeVerb("COMPRESS");
  compress.Destination = "/a.zip";
  const auto fromCommand = TFileOperationOptions::Create(compress);
  EXPECT_EQ(fromCommand.OperationType, CompressOperation);
  EXPECT_EQ(fromCommand.Destination, "/a.zip");
  EXPECT_EQ(fromCommand.PreserveDirLevel, 0);
  EXPECT_EQ(TFileOperationOptions::Create(TShellCommand::FreeVerb("decompress")).OperationType,
            DeCompressOperation);
  EXPECT_THROW((void)TFileOperationOptions::Create(TShellCommand::FreeVerb("open")), EInvalidOperation);

  // When both link flags are set the shortcut wins; CreateLinks alone leaves the choice at ltAuto.
  EXPECT_EQ(OperationRecord(CopyOperation, "", {CreateShortCuts, CreateLinks}).GetLinkType(), TLinkType::ltShortCut);
  EXPECT_EQ(OperationRecord(CopyOperation, "", {CreateLinks}).GetLinkType(), TLinkType::ltAuto);
  EXPECT_EQ(OperationRecord(CopyOperation, "").GetLinkType(), TLinkType::ltNone);
  // KeepAfterZip has no counterpart among the preservation flags and is dropped.
  EXPECT_EQ(TFileOperationOptions::FlagsToPreserveOptions({PreserveTimestamps, KeepAfterZip}),
            TPreservationFlags{TPreservationFlag::pfTimeStamps});
  // One flag set feeds two targets: PreservePermissions ends up in Preserve, DeleteEmptyFolders in
  // RemoveEmptySourceFolder. The number 3 is passed through to MoveFlags.
  const auto move = TFileOperationOptions::FlagsToMoveOptions({PreservePermissions, DeleteEmptyFolders}, 3, true, true);
  EXPECT_TRUE(move.Preserve.Contains(TPreservationFlag::pfSecurity));
  EXPECT_TRUE(move.RemoveEmptySourceFolder);
  EXPECT_EQ(move.MoveFlags, 3u);
}

TEST_F(FileOperationOptionsTest, HandlesOnlySlashedKeywords) {
  struct Case {
    std::string Parameter;
    bool Handled;
    TValueExpected Expected;
  };
  // Keywords match in any case but need the slash, so "-MOVE" is refused. /DATE is refused too,
  // although the program's line may carry it to stamp archive names.
  const std::vector<Case> cases = {
      {"/recycle", true, TValueExpected::veNo},  {"/DELETE", true, TValueExpected::veNo},
      {"/MoveTo", true, TValueExpected::veYes},  {"/UNDOSCRIPT", true, TValueExpected::veYes},
      {"-MOVE", false, TValueExpected::veOptional}, {"/DATE", false, TValueExpected::veOptional},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Parameter);
    // Starts at the value expected for refused parameters, so those rows hold whether the call
    // leaves it alone or sets it to the same value.
    auto expected = TValueExpected::veOptional;
    EXPECT_EQ(TFileOperationOptions::HandlesCmdParameter(c.Parameter, expected), c.Handled);
    EXPECT_EQ(expected, c.Expected);
  }
}

}  // namespace
}  // namespace qel
