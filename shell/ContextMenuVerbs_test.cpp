/*
 * Checks the verb menu base through TRecordingContextMenu, whose ten verbs have offsets 0 to 9,
 * and through a small handler with a hideable submenu. The menu tests merge entries into a
 * TQelMenuItem and compare the text from DescribeMenu, where "=" precedes an entry's identifier.
 * The other tests invoke verbs or ask for their texts without building a menu first, which works
 * because offsets depend on the list alone. Reordering StandardVerbs changes the identifiers,
 * offsets and counts expected here.
 */
#include "shell/ContextMenuVerbs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "shell/ContextMenuTesting.h"
#include "shell/MenuTrackerTesting.h"

namespace qel {
namespace {

using testing::DescribeMenu;
using testing::TRecordingContextMenu;

// The program's menu that the shell's entries are merged into.
void ContextMenuVerbsTestAddOwnEntries(TQelMenuItem& menu) {
  // These identifiers start at 32768, one past the 0x7FFF given as idCmdLast in the merging test,
  // so the handler's entries cannot collide with them.
  menu.Add("Refresh", kFirstOwnMenuId);
  menu.Add("View", kFirstOwnMenuId + 1);
  menu.Add("Tom && Jerry", kFirstOwnMenuId + 2);
}

TEST(ContextMenuVerbsTest, QueryInsertsAtThePositionWithIdsFromTheFirstAndFollowsTheFlags) {
  struct Case {
    const char* Name;
    std::uint32_t Flags;
    std::uint32_t Count;
    const char* Expected;
  };
  // The count is 10 in the first two cases because zip, at offset 9, is the highest one added;
  // hidden verbs do not lower it. In the first case rename (106) and copypath (107) are missing,
  // so the identifiers jump from 105 to 108. In the last case open has offset 0, which gives 1.
  const Case cases[] = {
      {"explore", CMF_EXPLORE, 10,
       "Refresh =32768\n"
       "View =32769\n"
       "&Open =100 (open) [default]\n"
       "Open wit&h... =101 (openas)\n"
       "-\n"
       "&Copy =102 (copy)\n"
       "Cu&t =103 (cut)\n"
       "&Paste =104 (paste) [disabled]\n"
       "-\n"
       "&Delete =105 (delete)\n"
       "-\n"
       "Se&nd to\n"
       "  Mail recipient =108 (mail)\n"
       "  Compressed folder =109 (zip)\n"
       "Tom && Jerry =32770\n"},
      {"rename and extended verbs", CMF_EXPLORE | CMF_CANRENAME | CMF_EXTENDEDVERBS, 10,
       "Refresh =32768\n"
       "View =32769\n"
       "&Open =100 (open) [default]\n"
       "Open wit&h... =101 (openas)\n"
       "-\n"
       "&Copy =102 (copy)\n"
       "Cu&t =103 (cut)\n"
       "&Paste =104 (paste) [disabled]\n"
       "-\n"
       "&Delete =105 (delete)\n"
       "&Rename =106 (rename)\n"
       "Cop&y as Path =107 (copypath)\n"
       "-\n"
       "Se&nd to\n"
       "  Mail recipient =108 (mail)\n"
       "  Compressed folder =109 (zip)\n"
       "Tom && Jerry =32770\n"},
      {"default only", CMF_DEFAULTONLY, 1,
       "Refresh =32768\n"
       "View =32769\n"
       "&Open =100 (open) [default]\n"
       "Tom && Jerry =32770\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingContextMenu handler;
    TQelMenuItem menu;
    ContextMenuVerbsTestAddOwnEntries(menu);
    // Position 2 lies between "View" and "Tom && Jerry", so the expected texts show entries of the
    // program on both sides of the inserted ones.
    const HRESULT result = handler.QueryContextMenu(menu, 2, 100, 0x7FFF, c.Flags);
    ASSERT_TRUE(Succeeded(result));
    EXPECT_EQ(QueryContextMenuCount(result), c.Count);
    EXPECT_EQ(DescribeMenu(menu), c.Expected);
    // The merged entries know their place, so an anchor among them works.
    EXPECT_EQ(menu[2].MenuIndex(), 2U);
    EXPECT_EQ(menu[2].Parent(), &menu);
  }
}

TEST(ContextMenuVerbsTest, QueryLeavesOutWhatDoesNotFitTheRangeAndRefusesUnusableRanges) {
  TRecordingContextMenu handler;
  TQelMenuItem menu;
  // Identifiers 1 to 4 hold offsets 0 to 3. Paste, at offset 4, is the first that does not fit,
  // and mail and zip at 8 and 9 do not fit either, so "Send to" loses its children and goes as
  // well.
  const HRESULT result = handler.QueryContextMenu(menu, 0, 1, 4, CMF_NODEFAULT);
  EXPECT_EQ(QueryContextMenuCount(result), 4U);
  // No separator left dangling, no empty submenu, no default mark.
  EXPECT_EQ(DescribeMenu(menu),
            "&Open =1 (open)\n"
            "Open wit&h... =2 (openas)\n"
            "-\n"
            "&Copy =3 (copy)\n"
            "Cu&t =4 (cut)\n");

  TQelMenuItem untouched;
  ContextMenuVerbsTestAddOwnEntries(untouched);
  // Identifier 0 is refused as a first identifier, and so is a range that ends before it starts.
  // Both calls must fail before anything is inserted, which the count of 3 confirms.
  EXPECT_EQ(handler.QueryContextMenu(untouched, 0, 0, 100, CMF_NORMAL), E_INVALIDARG);
  EXPECT_EQ(handler.QueryContextMenu(untouched, 0, 10, 9, CMF_NORMAL), E_INVALIDARG);
  EXPECT_EQ(untouched.Count(), 3U);

  // A position past the end appends.
  EXPECT_EQ(QueryContextMenuCount(handler.QueryContextMenu(untouched, 99, 1, 1, CMF_NORMAL)), 1U);
  EXPECT_EQ(DescribeMenu(untouched), "Refresh =32768\nView =32769\nTom && Jerry =32770\n&Open =1 (open) [default]\n");
}

// Verbs that the flags hide keep their offsets, so every shown entry's
// identifier leads back to its own verb whatever was left out before it.
class ContextMenuVerbsTestHiddenSubmenu : public TVerbContextMenu {
 public:
  // Verbs() here is the private static function below, which hides the base's accessor of the same
  // name. Being static, it can be called before the base is constructed.
  ContextMenuVerbsTestHiddenSubmenu() : TVerbContextMenu(Verbs()) {}

 protected:
  HRESULT RunVerb(const TContextMenuVerb&, const TContextMenuInvocation&) override { return S_OK; }

 private:
  // Offsets are first 0, second 1 and third 2, since the holder and the separator take none. With
  // the submenu hidden, the separator would come first and is dropped.
  static std::vector<TContextMenuVerb> Verbs() {
    std::vector<TContextMenuVerb> verbs(3);
    verbs[0].Caption = "Advanced";
    verbs[0].Extended = true;
    verbs[0].SubVerbs.resize(2);
    verbs[0].SubVerbs[0].Verb = "first";
    verbs[0].SubVerbs[1].Verb = "second";
    verbs[1] = TContextMenuVerb::MakeSeparator();
    verbs[2].Verb = "third";
    verbs[2].Caption = "&Third";
    return verbs;
  }
};

TEST(ContextMenuVerbsTest, EveryShownIdentifierLeadsBackToItsVerb) {
  const std::uint32_t flagSets[] = {CMF_NORMAL, CMF_EXTENDEDVERBS, CMF_CANRENAME | CMF_EXTENDEDVERBS, CMF_DEFAULTONLY};
  for (const std::uint32_t flags : flagSets) {
    SCOPED_TRACE(flags);
    TRecordingContextMenu standard;
    ContextMenuVerbsTestHiddenSubmenu hidden;
    // The hidden-submenu handler has no default verb, so with CMF_DEFAULTONLY it adds nothing and
    // still has to answer success.
    for (IContextMenu* handler : {static_cast<IContextMenu*>(&standard), static_cast<IContextMenu*>(&hidden)}) {
      TQelMenuItem menu;
      ASSERT_TRUE(Succeeded(handler->QueryContextMenu(menu, 0, 50, 0x7FFF, flags)));
      // Walks the menu tree with a stack instead of recursion. Every entry is pushed, and one
      // without children simply adds nothing when its turn comes.
      std::vector<const TQelMenuItem*> pending{&menu};
      while (!pending.empty()) {
        const TQelMenuItem* level = pending.back();
        pending.pop_back();
        for (std::size_t index = 0; index < level->Count(); ++index) {
          const TQelMenuItem& entry = (*level)[index];
          pending.push_back(&entry);
          // Separators and submenu holders carry no identifier, so there is no offset to ask
          // about.
          if (entry.Id == 0) continue;
          std::string verb;
          // Subtracting the idCmdFirst of 50 turns the identifier back into an offset.
          EXPECT_EQ(handler->GetCommandString(entry.Id - 50, GCS_VERBW, verb), S_OK);
          EXPECT_EQ(verb, entry.Verb);
        }
      }
    }
  }
  TQelMenuItem menu;
  // Although one entry is shown, the count is 3: third keeps offset 2, and the result is the
  // highest offset used plus one. Its identifier is 1 + 2 = 3.
  EXPECT_EQ(QueryContextMenuCount(ContextMenuVerbsTestHiddenSubmenu().QueryContextMenu(menu, 0, 1, 10, CMF_NORMAL)),
            3U);
  EXPECT_EQ(DescribeMenu(menu), "&Third =3 (third)\n");
}

TEST(ContextMenuVerbsTest, InvokeFindsTheVerbByTextOrOffset) {
  struct Case {
    std::variant<std::string, std::uint32_t> Verb;
    HRESULT Expected;
    const char* Ran;  // nullptr: nothing ran
  };
  // Covers matching without regard to case, the "default" name, verbs inside the submenu, a
  // disabled verb and unknown ones. Offset 10 is one past the last verb.
  const Case cases[] = {
      {std::string("OPEN"), S_OK, "open"},
      {std::string("default"), S_OK, "open"},
      {std::uint32_t{9}, S_OK, "zip"},
      {std::uint32_t{6}, S_OK, "rename"},  // hidden without CMF_CANRENAME, still the same verb
      {std::string("Mail"), S_OK, "mail"},
      {std::string("paste"), kContextMenuAccessDenied, nullptr},
      {std::string("runas"), E_INVALIDARG, nullptr},
      {std::string(""), E_INVALIDARG, nullptr},
      {std::uint32_t{10}, E_INVALIDARG, nullptr},
  };
  for (const auto& c : cases) {
    // A new handler per case keeps Invocations at one record or none.
    TRecordingContextMenu handler;
    TCMInvokeCommandInfo info;
    info.Verb = c.Verb;
    EXPECT_EQ(handler.InvokeCommand(info), c.Expected);
    if (c.Ran) {
      ASSERT_EQ(handler.Invocations.size(), 1U);
      EXPECT_EQ(handler.Invocations[0].Verb, c.Ran);
    } else {
      EXPECT_TRUE(handler.Invocations.empty());
    }
  }
}

TEST(ContextMenuVerbsTest, InvokeHandsOnFlagsAndFolderAndTurnsErrorsIntoCodes) {
  TRecordingContextMenu handler;
  TCMInvokeCommandInfo info;
  info.Verb = std::string("delete");
  info.Mask = CMIC_MASK_SHIFT_DOWN | CMIC_MASK_FLAG_NO_UI;
  info.Directory = "/tmp/work dir";
  info.Window = 42;
  ASSERT_EQ(handler.InvokeCommand(info), S_OK);
  // This reference leads into the Invocations vector, which grows with later calls and may move
  // its elements, so it is read before the next InvokeCommand.
  const TContextMenuInvocation& ran = handler.Invocations.at(0);
  EXPECT_TRUE(ran.ShiftDown);
  EXPECT_TRUE(ran.NoUi);
  EXPECT_FALSE(ran.AsyncOk);
  EXPECT_FALSE(ran.ControlDown);
  EXPECT_EQ(ran.Directory, "/tmp/work dir");
  EXPECT_EQ(ran.Window, 42U);

  // The thrown code 5 has no failure bit, so it is converted to a result code. The exception after
  // it is no EOSError and ends as E_FAIL.
  handler.OnRun = [](const TContextMenuInvocation&) -> HRESULT { throw EOSError(5U); };
  EXPECT_EQ(handler.InvokeCommand(info), HResultFromWin32(5));
  handler.OnRun = [](const TContextMenuInvocation&) -> HRESULT { throw EInvalidOperation("broken"); };
  EXPECT_EQ(handler.InvokeCommand(info), E_FAIL);
}

TEST(ContextMenuVerbsTest, CommandStringsOfOffsets) {
  TRecordingContextMenu handler;
  std::string text;
  // Offset 2 is copy although a separator stands before it in the list, because separators are not
  // counted. Offset 8 reaches mail inside the submenu.
  EXPECT_EQ(handler.GetCommandString(2, GCS_VERBW, text), S_OK);
  EXPECT_EQ(text, "copy");
  EXPECT_EQ(handler.GetCommandString(8, GCS_HELPTEXTW, text), S_OK);
  EXPECT_EQ(text, "Help on mail");
  EXPECT_EQ(handler.GetCommandString(9, GCS_VALIDATEW, text), S_OK);
  EXPECT_EQ(handler.GetCommandString(10, GCS_VALIDATEW, text), S_FALSE);
  // Set beforehand to show that a failing call leaves the caller's text alone.
  text = "unchanged";
  EXPECT_EQ(handler.GetCommandString(10, GCS_VERBW, text), E_INVALIDARG);
  EXPECT_EQ(text, "unchanged");
}

}  // namespace
}  // namespace qel
