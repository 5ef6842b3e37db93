/*
 * Runs the clipboard operations against a fake whose counters make the next opens, reads or writes
 * fail, then compares the recorded waits and dialogs. Opening and writing get a second try after
 * 2000 ms and end in a dialog; reading gets ten tries with waits of 100 ms and ends in an
 * exception. Records add up within a test, so they are cleared between phases that count them. One
 * test sends calls from a worker through the main thread's queue, and the last one leaves the fake
 * for the system clipboard.
 */
#include "ui/kit/Clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "ui/kit/ClipboardInstallation.h"
#include "ui/kit/ClipboardTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using Paths = std::vector<std::string>;
using TWaitList = std::vector<std::uint32_t>;

class ClipboardTest : public testing::TFakeClipboardTest {};

TEST_F(ClipboardTest, ABusyClipboardIsOpenedAfterOneWaitThenReported) {
  // With one failure the second try succeeds after a single wait. With two, both tries are used
  // up, so there is still one wait but also a dialog and a null result.
  const struct {
    int Failures;
    bool Opened;
    TWaitList ExpectedWaits;
    std::size_t ExpectedDialogs;
  } cases[] = {{0, true, {}, 0}, {1, true, {2000}, 0}, {2, false, {2000}, 1}};
  for (const auto& c : cases) {
    ClearRecords();
    fClipboard->OpenFailures = c.Failures;
    EXPECT_EQ(GetClipboardWithRetry(true) != nullptr, c.Opened) << c.Failures;
    EXPECT_EQ(Waits(), c.ExpectedWaits) << c.Failures;
    EXPECT_EQ(Dialogs().size(), c.ExpectedDialogs) << c.Failures;
    fClipboard->Opens = 0;
  }
  // Records are cleared at the start of each round, so this is the dialog of the last case, the
  // one with two failures.
  const TTaskDialogProperties dialog = Dialogs().at(0);
  EXPECT_EQ(dialog.DialogCaption, "Clipboard");
  // The text is the operation's own message, a blank, and the message of the exception that ended
  // it.
  EXPECT_EQ(dialog.MessageText,
            "An error occurred while trying to open the clipboard The clipboard is in use by another program.");
  EXPECT_EQ(dialog.IconType, TQelDialogIcon::diError);
  EXPECT_EQ(dialog.CommonButtons, TQelDialogButtons{TQelDialogButton::dbClose});
  EXPECT_EQ(dialog.DefaultButton, mrClose);
  // Without retry the first failure is reported at once.
  ClearRecords();
  fClipboard->OpenFailures = 1;
  EXPECT_EQ(GetClipboardWithRetry(false), nullptr);
  EXPECT_TRUE(Waits().empty());
  EXPECT_EQ(Dialogs().size(), 1u);
}

TEST_F(ClipboardTest, TextIsReadUpToTenTimesThenTheErrorIsRaised) {
  SetText("pasted");
  // Nine failures leave the tenth and last try to succeed.
  fClipboard->ReadFailures = 9;
  EXPECT_EQ(TClipboardHelper::GetAsTextWithRetry(*fClipboard), "pasted");
  // Parentheses matter: this is nine waits of 100, while braces would make a list of the two
  // numbers 9 and 100.
  EXPECT_EQ(Waits(), TWaitList(9, 100));

  ClearRecords();
  // The first half already made ten reads, which would be counted in the check below.
  fClipboard->Reads = 0;
  fClipboard->ReadFailures = 10;
  EXPECT_THROW((void)TClipboardHelper::GetAsTextWithRetry(*fClipboard), EClipboardException);
  EXPECT_EQ(fClipboard->Reads, 10);
  // Ten waits for ten reads: the last failure is waited for too before the error goes up.
  EXPECT_EQ(Waits(), TWaitList(10, 100));
  // A failed read is left to the caller to report, unlike a failed open or write.
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ClipboardTest, OtherErrorsWhileReadingPassAtOnce) {
  // Throws something other than EClipboardException, which is what marks a clipboard as busy. Were
  // each exception retried, waits would be recorded here.
  class TBrokenClipboard final : public TInterfacedObject, public virtual IClipboard {
   public:
    void Open() override {}
    std::string GetText() override { throw std::runtime_error("broken"); }
    std::vector<std::string> GetFormats() override { return {}; }
    std::optional<std::string> GetFormat(std::string_view) override { return std::nullopt; }
    void SetContent(const TClipboardContent&) override {}
  } broken;
  EXPECT_THROW((void)TClipboardHelper::GetAsTextWithRetry(broken), std::runtime_error);
  EXPECT_TRUE(Waits().empty());
}

TEST_F(ClipboardTest, AFailedCopyIsTriedOnceMoreThenShownNotRaised) {
  const TClipboardFormats formats = {{"CF_Text", "a\tb"}, {"CSV", "a;b"}};
  const TClipboardContent expected = {{"text/plain", "a\tb"}, {"text/csv", "a;b"}};

  // The first write fails and the second stores both formats, hence the one wait and no dialog.
  fClipboard->WriteFailures = 1;
  TClipboardHelper::SetContent(*fClipboard, {}, formats);
  EXPECT_EQ(fClipboard->Content, expected);
  EXPECT_EQ(Waits(), TWaitList{2000});
  EXPECT_TRUE(Dialogs().empty());

  ClearRecords();
  // Without this the content from the first half would still be there and hide whether the failed
  // copy wrote anything.
  fClipboard->Content.clear();
  fClipboard->WriteFailures = 2;
  EXPECT_NO_THROW(TClipboardHelper::SetContent(*fClipboard, {}, formats));
  EXPECT_TRUE(fClipboard->Content.empty());
  // Stops the test when there is no dialog, as the lines below index the first one.
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(Dialogs()[0].DialogCaption, "Clipboard");
  // No separate text was passed, so the quoted text is that of the "CF_Text" entry.
  EXPECT_EQ(Dialogs()[0].MessageText,
            "An error occurred while copying text to the clipboard \"a\tb\". "
            "The clipboard is in use by another program.");
}

TEST_F(ClipboardTest, TextAndFormatsGiveOneContentAndLongTextsAreQuotedShort) {
  // The separate text joins the named formats as text/plain, placed after them.
  TClipboardHelper::SetContent(*fClipboard, "plain", {{"CSV", "x;y"}, {"HTML Format", "<i>x</i>"}});
  const TClipboardContent expected = {{"text/csv", "x;y"}, {"text/html", "<i>x</i>"}, {"text/plain", "plain"}};
  EXPECT_EQ(fClipboard->Content, expected);

  // Nothing to put: the clipboard keeps what it has.
  TClipboardHelper::SetContent(*fClipboard, {}, {{"Rich Text Format", "x"}});
  EXPECT_EQ(fClipboard->Content, expected);

  // Both tries must fail to bring up the dialog whose length is checked.
  fClipboard->WriteFailures = 2;
  TClipboardHelper::SetContent(*fClipboard, std::string(100'000, 'x'), {});
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_LT(Dialogs()[0].MessageText.size(), 400u);
}

TEST_F(ClipboardTest, FileNamesComeFromTheFileListElseFromTheText) {
  // A list with at least one local file wins over the text, even if its other entries are dropped:
  // the second case yields one path from three URIs and ignores /data/ignored. A list without
  // local files falls back to the text, which must then hold rooted paths itself.
  const struct {
    TClipboardContent Content;
    Paths Expected;
  } cases[] = {
      {{{"text/plain", "/data/a\t/data/b\t/data/c\nsome words\n/data/d|e"}},
       {"/data/a", "/data/b", "/data/c", "/data/d|e"}},
      {{{"text/uri-list", "file:///data/x%20y\r\nfile://server/data/z\r\nhttps://example.org/\r\n"},
        {"text/plain", "/data/ignored"}},
       {"/data/x y"}},
      {{{"x-special/gnome-copied-files", "cut\nfile:///data/g"}}, {"/data/g"}},
      // A copied web link is no file list: the text decides.
      {{{"text/uri-list", "https://example.org/page"}, {"text/plain", "https://example.org/page"}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    fClipboard->Content = c.Content;
    EXPECT_EQ(TClipboardHelper::GetFileNames(*fClipboard), c.Expected);
  }
}

TEST_F(ClipboardTest, TheDropEffectIsAddedToTheContentThere) {
  TClipboardHelper::SetFileNames(*fClipboard, {"/data/a b", "/data/c"});
  // Setting the file names alone already counts as a copy, with no effect set explicitly.
  EXPECT_EQ(GetPreferredDropEffect(*fClipboard), TQelDropEffect::deCopy);
  TClipboardHelper::SetPreferredDropEffect(*fClipboard, TQelDropEffect::deMove);
  EXPECT_EQ(GetPreferredDropEffect(*fClipboard), TQelDropEffect::deMove);
  // Changing the effect rewrites the content, and the file list has to survive that.
  EXPECT_EQ(TClipboardHelper::GetFileList(*fClipboard), (Paths{"/data/a b", "/data/c"}));
  // The effect is kept in several formats at once, so the first line here must change from "copy"
  // together with the program's own format.
  EXPECT_EQ(*FindClipboardFormat(fClipboard->Content, "x-special/gnome-copied-files"),
            "cut\nfile:///data/a%20b\nfile:///data/c");
  EXPECT_EQ(*FindClipboardFormat(fClipboard->Content, "application/x-tolvane-preferred-dropeffect"),
            std::string("\x02\0\0\0", 4));
  // KDE's file managers read the cut mark from a format of their own; a
  // later copy of the same files takes it away again.
  ASSERT_NE(FindClipboardFormat(fClipboard->Content, "application/x-kde-cutselection"), nullptr);
  EXPECT_EQ(*FindClipboardFormat(fClipboard->Content, "application/x-kde-cutselection"), "1");
  TClipboardHelper::SetPreferredDropEffect(*fClipboard, TQelDropEffect::deCopy);
  EXPECT_EQ(FindClipboardFormat(fClipboard->Content, "application/x-kde-cutselection"), nullptr);

  // Text keeps its text; the effect comes along.
  SetText("words");
  TClipboardHelper::SetPreferredDropEffect(*fClipboard, TQelDropEffect::deLink);
  EXPECT_EQ(TClipboardHelper::GetAsTextWithRetry(*fClipboard), "words");
  EXPECT_EQ(GetPreferredDropEffect(*fClipboard), TQelDropEffect::deLink);

  // The program's own format holds four bytes: 1 is copy, 2 is move, and 3 has both bits set and
  // reads as the default. A lone byte 2 is too short and gives none, not move. Where only the file
  // managers' text is there, its first line decides.
  const struct {
    TClipboardContent Content;
    TQelDropEffect Expected;
  } cases[] = {
      {{}, TQelDropEffect::deNone},
      {{{"text/plain", "x"}}, TQelDropEffect::deNone},
      {{{"application/x-tolvane-preferred-dropeffect", std::string("\x01\0\0\0", 4)}}, TQelDropEffect::deCopy},
      {{{"application/x-tolvane-preferred-dropeffect", std::string("\x03\0\0\0", 4)}}, TQelDropEffect::deDefault},
      {{{"application/x-tolvane-preferred-dropeffect", "\x02"}}, TQelDropEffect::deNone},
      {{{"x-special/gnome-copied-files", "copy\nfile:///a"}}, TQelDropEffect::deCopy},
      {{{"x-special/gnome-copied-files", "garbage"}}, TQelDropEffect::deNone},
  };
  for (const auto& c : cases) {
    fClipboard->Content = c.Content;
    EXPECT_EQ(GetPreferredDropEffect(*fClipboard), c.Expected);
  }
}

TEST_F(ClipboardTest, TheAccessSlotRunsOnTheGuiThreadAndRetries) {
  // The installed access opens whatever clipboard is set, which in this fixture is the fake.
  InstallSystemClipboard();
  const auto access = GetClipboardAccess();
  fClipboard->OpenFailures = 1;
  fClipboard->WriteFailures = 1;
  // Each call blocks the worker until the main thread runs it, so this thread has to keep pumping
  // the queue; waiting for the result straight away would never end.
  auto worker = std::async(std::launch::async, [&] {
    access->SetFileList({"/data/a", "/data/b"});
    access->SetPreferredDropEffect(kDropEffectMove);
    return std::make_pair(access->GetFileList(), access->GetPreferredDropEffect());
  });
  while (worker.wait_for(0ms) != std::future_status::ready) PumpMainThreadQueue(10ms);
  const auto [files, effect] = worker.get();
  EXPECT_EQ(files, (Paths{"/data/a", "/data/b"}));
  EXPECT_EQ(effect, kDropEffectMove);
  // One wait for the failed open and one for the failed write, both in the first call; the calls
  // after it succeed at once.
  EXPECT_EQ(Waits(), (TWaitList{2000, 2000}));
  // The test's own thread plays the GUI thread, so no call may carry the worker's id.
  for (const auto thread : fClipboard->Threads) EXPECT_EQ(thread, std::this_thread::get_id());

  // A text replaces the list, an empty text empties the clipboard.
  access->SetText("copied");
  EXPECT_EQ(access->GetText(), "copied");
  EXPECT_EQ(access->GetFileList(), std::nullopt);
  EXPECT_EQ(access->GetPreferredDropEffect(), kDropEffectNone);
  // An empty text still counts as content to put, unlike a call whose formats are all unknown,
  // which leaves the clipboard as it was.
  access->SetText({});
  EXPECT_EQ(access->GetText(), "");

  // A clipboard that stays closed was shown to the user and raises.
  fClipboard->OpenFailures = 2;
  EXPECT_THROW((void)access->GetText(), EClipboardException);
  // The retried failures earlier in this test showed no dialog, so this single one belongs to the
  // call above.
  EXPECT_EQ(Dialogs().size(), 1u);
  // The fixture resets the clipboard, the wait and the dialog handler but not this slot, which
  // would otherwise stay filled for later tests.
  SetClipboardAccess({});
}

// Uses no fixture, so the fake is not installed and the real backend is created directly.
TEST(SystemClipboard, KeepsAllFormatsOfOneContent) {
  const auto clipboard = CreateSystemClipboard();
  clipboard->Open();
  const TClipboardContent content = {{"text/plain", "\xC3\xA4 text"}, {"text/csv", "a;b"}, {"text/html", "<b>x</b>"}};
  clipboard->SetContent(content);
  // The non-ASCII letter shows that text comes back as the same UTF-8 bytes.
  EXPECT_EQ(clipboard->GetText(), "\xC3\xA4 text");
  for (const auto& format : content) EXPECT_EQ(clipboard->GetFormat(format.MimeType), format.Data) << format.MimeType;
  // A type that was not stored gives no value, which differs from an empty one.
  EXPECT_EQ(clipboard->GetFormat("text/uri-list"), std::nullopt);
}

}  // namespace
}  // namespace qel
