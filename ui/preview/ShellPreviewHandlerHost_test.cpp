/*
 * Tests the handler host through a real preview control, with a fake handler registered for the
 * extension ".fake". The control finds the class by registry keys the fixture writes, the
 * locator's factory makes the fake, and the fake notes its calls in a log shared by all instances.
 * Host thread and test meet in that log: its mutex guards the calls, and its condition variable
 * lets a test hold Initialize at a known point. TearDown lets a held handler go and waits for the
 * unloading before the fixture's members are destroyed.
 */
#include "ui/preview/ShellPreviewHandlerHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/PreviewRegistry.h"
#include "ui/preview/PreviewTesting.h"

namespace qel {
namespace {

using testing::ProcessEventsUntil;
using testing::TLoadedReports;

// Differs from HiddenWhilePreviewing, so ShowPreview takes its ordinary way with the panel.
constexpr TGUID kFakeClass = GuidLiteral("{5E1F0C2A-8B7D-4C3E-9F10-2A3B4C5D6E7F}");

// What the fakes were asked, by every instance, in order; any thread.
struct TFakeLog {
  std::mutex Lock;
  // Signalled both when Initialize is entered and when the hold ends, so each waiter needs a
  // condition of its own.
  std::condition_variable Changed;
  std::vector<std::string> Calls;
  int Attempts = 0;
  bool FromDisk = false;
  // Set by the test and read in SetWindow, both on the main thread, so it needs no lock. A change
  // takes effect at the next load.
  HRESULT SetWindowResult = S_OK;
  // While set, Initialize waits until it is cleared.
  bool HoldInitialize = false;
  bool InitializeEntered = false;

  void Add(const std::string& call) {
    const std::lock_guard lock(Lock);
    Calls.push_back(call);
  }
  int Count(const std::string& call) {
    const std::lock_guard lock(Lock);
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
  }
  // Has no effect when nothing is held, so TearDown can call it after a test that already did.
  void Release() {
    {
      const std::lock_guard lock(Lock);
      HoldInitialize = false;
    }
    Changed.notify_all();
  }
};

// Implements the stream interface but neither the item nor the file one, so a failed stream
// initialization would have no other way to succeed.
class TFakePreviewHandler final : public TInterfacedObject,
                                  public virtual IShellPreviewHandler,
                                  public virtual IInitializeWithStream,
                                  public virtual IPreviewHandlerVisuals {
 public:
  explicit TFakePreviewHandler(std::shared_ptr<TFakeLog> log) : fLog(std::move(log)) {}
  HRESULT SetWindow(QWidget&, const QRect&) override {
    fLog->Add("SetWindow");
    return fLog->SetWindowResult;
  }
  HRESULT SetRect(const QRect&) override {
    fLog->Add("SetRect");
    return S_OK;
  }
  HRESULT DoPreview() override {
    fLog->Add("DoPreview");
    return S_OK;
  }
  HRESULT Unload() override {
    fLog->Add("Unload");
    return S_OK;
  }
  HRESULT Initialize(std::istream& stream, std::uint32_t) override {
    std::unique_lock lock(fLog->Lock);
    // Announced before the wait, so that a test can know the host's thread is inside Initialize.
    // The wait gives up the lock, without which the test could neither see this flag nor clear the
    // hold.
    fLog->InitializeEntered = true;
    fLog->Changed.notify_all();
    fLog->Changed.wait(lock, [this] { return !fLog->HoldInitialize; });
    // The host passes an ifstream for a file on disk and an istringstream for a copy, so the
    // dynamic type tells which way was taken.
    fLog->FromDisk = dynamic_cast<std::ifstream*>(&stream) != nullptr;
    // Added directly because the lock is already held; Add would lock the same mutex a second
    // time. Coming after the wait, the entry also shows that the hold is over.
    fLog->Calls.push_back("Initialize");
    return S_OK;
  }
  HRESULT SetBackgroundColor(const QColor&) override { return S_OK; }
  HRESULT SetTextColor(const QColor&) override { return S_OK; }

 private:
  std::shared_ptr<TFakeLog> fLog;
};

class ShellPreviewHandlerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fHive.Shellex(".fake", preview_classes::kPreviewHandlerInterface, kFakeClass);
    // The factory runs on the host's thread, so it holds the log by a shared pointer of its own
    // and not through the fixture.
    const std::shared_ptr<TFakeLog> log = fLog;
    // The first attempt of each load finds no handler; the second does.
    TQelGlobalContainer::RegisterType<IShellPreviewHandler, TFakePreviewHandler, std::shared_ptr<TFakeLog>>(
        GUIDToString(kFakeClass))
        .DelegateTo([log]() -> std::shared_ptr<IShellPreviewHandler> {
          int attempt = 0;
          {
            const std::lock_guard lock(log->Lock);
            attempt = ++log->Attempts;
          }
          log->Add("Create");
          // Attempts 1 and 2 belong to the first load, 3 and 4 to the second. The parity fits as
          // long as each load uses both of its attempts.
          return attempt % 2 == 1 ? nullptr : New<TFakePreviewHandler>(log);
        });
    TQelGlobalContainer::Build();
    fPreview.resize(320, 240);
    fPreview.show();
  }
  void TearDown() override {
    // The hold must end first: a thread waiting in Initialize cannot notice its termination.
    // Events are then processed because the handler's Unload runs as a queued step on this thread.
    fLog->Release();
    fPreview.SetPath({});
    // The host's thread ends once it has posted its unloading.
    ProcessEventsUntil([this] { return fLog->Count("Unload") >= fLog->Count("Initialize"); },
                       std::chrono::seconds(5));
  }
  std::string FileOfSize(const std::string& name, std::uintmax_t size) const {
    const std::string path = fFolder.WriteFile(name, "");
    // Lengthens the empty file with zero bytes, so the big cases need no buffer of that size in
    // the test.
    std::filesystem::resize_file(path, size);
    return path;
  }

  // Members are destroyed in reverse order, so the control goes before the log, the registration
  // and the registry keys it relies on.
  testing::TClassesHive fHive;
  const testing::TScopedServiceRemoval fRemoval{
      TQelGlobalContainer::ServiceName<IShellPreviewHandler>(GUIDToString(kFakeClass))};
  std::shared_ptr<TFakeLog> fLog = std::make_shared<TFakeLog>();
  testing::TTemporaryFolder fFolder;
  TQelFilePreview fPreview;
};

TEST_F(ShellPreviewHandlerHostTest, TheSecondCreationAttemptPreviewsInAPanelOfTheControl) {
  TLoadedReports reports(fPreview);
  const auto start = std::chrono::steady_clock::now();
  fPreview.SetPath(fFolder.WriteFile("a.fake", "content"));
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(TCommonPreviewHandler::kCreateRetryMs));
  EXPECT_TRUE(reports.Last.Success);
  // The attempt that returned null is logged too, hence two entries for one handler.
  EXPECT_EQ(fLog->Count("Create"), 2);
  EXPECT_EQ(fLog->Count("SetWindow"), 1);
  EXPECT_EQ(fLog->Count("DoPreview"), 1);
  const auto host = std::dynamic_pointer_cast<TCommonPreviewHandler>(fPreview.PreviewHandler());
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->Panel(), nullptr);
  EXPECT_EQ(host->Panel()->parentWidget(), &fPreview);
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_PreviewShown);
}

TEST_F(ShellPreviewHandlerHostTest, FilesFromFortyMebibytesOnAreStreamedFromDisk) {
  struct Case {
    std::uintmax_t Size;
    bool FromDisk;
  };
  // One byte below the limit and the limit itself, 40 × 1,048,576 = 41,943,040, which already
  // belongs to the disk side.
  for (const Case& c : {Case{41'943'039, false}, Case{41'943'040, true}}) {
    // Takes the place of the former listener on the control, so each case counts its reports from
    // zero.
    TLoadedReports reports(fPreview);
    fPreview.SetPath(FileOfSize("big" + std::to_string(c.Size) + ".fake", c.Size));
    ASSERT_TRUE(reports.WaitFor(1)) << c.Size;
    EXPECT_EQ(fLog->FromDisk, c.FromDisk) << c.Size;
    const auto host = std::dynamic_pointer_cast<TCommonPreviewHandler>(fPreview.PreviewHandler());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->StreamsFromDisk(), c.FromDisk);
  }
}

TEST_F(ShellPreviewHandlerHostTest, AnItemReplacedWhileItsHandlerInitialisesNeverGetsAWindow) {
  {
    const std::lock_guard lock(fLog->Lock);
    fLog->HoldInitialize = true;
  }
  fPreview.SetPath(fFolder.WriteFile("slow.fake", "slow"));
  {
    std::unique_lock lock(fLog->Lock);
    // Blocks the main thread without processing events. That is enough, as creation and
    // initialization run on the host's thread and need no queued step to finish.
    ASSERT_TRUE(fLog->Changed.wait_for(lock, std::chrono::seconds(10), [this] { return fLog->InitializeEntered; }));
  }
  TLoadedReports reports(fPreview);
  fPreview.SetPath(fFolder.WriteFile("next.txt", "the next item"));
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_TRUE(reports.Last.Path.ends_with("next.txt"));
  fLog->Release();
  ASSERT_TRUE(ProcessEventsUntil([this] { return fLog->Count("Initialize") == 1; }));
  // The condition is never true, so this simply processes events for 300 ms. A window step queued
  // late would run in that time and spoil the zero below.
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(fLog->Count("SetWindow"), 0);
  EXPECT_EQ(reports.Count, 1);
  EXPECT_TRUE(reports.Last.Path.ends_with("next.txt"));
}

TEST_F(ShellPreviewHandlerHostTest, ASuccessOtherThanOkStillGetsThePreviewCallAndAFailureFallsBack) {
  fLog->SetWindowResult = S_FALSE;
  TLoadedReports reports(fPreview);
  fPreview.SetPath(fFolder.WriteFile("quiet.fake", "quiet"));
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_TRUE(reports.Last.Success);
  EXPECT_EQ(fLog->Count("SetWindow"), 1);
  EXPECT_EQ(fLog->Count("DoPreview"), 1);

  // A refused window: the host goes and the text fallback shows the file.
  fLog->SetWindowResult = E_FAIL;
  fPreview.SetPath(fFolder.WriteFile("refused.fake", "shown as text"));
  // Waits for the path, since the count already stands at one from the first file.
  ASSERT_TRUE(ProcessEventsUntil([&] { return reports.Last.Path.ends_with("refused.fake"); }));
  EXPECT_TRUE(reports.Last.Success);
  // Still the one call for the first file: E_FAIL from SetWindow ends ShowPreview before
  // DoPreview.
  EXPECT_EQ(fLog->Count("DoPreview"), 1);
  EXPECT_NE(std::dynamic_pointer_cast<TTextPreviewHandler>(fPreview.PreviewHandler()), nullptr);
}

TEST_F(ShellPreviewHandlerHostTest, ABurstOfResizesBecomesOneOrTwoRectangles) {
  TLoadedReports reports(fPreview);
  fPreview.SetPath(fFolder.WriteFile("sized.fake", "sized"));
  ASSERT_TRUE(reports.WaitFor(1));
  // Twenty widths, 300 to 319, with no events processed between them. The first rectangle step
  // therefore stays pending and later requests join it. The upper bound of two leaves room for a
  // request the thread takes up after that step has lowered the flag.
  for (int width = 300; width < 320; ++width) {
    fPreview.resize(width, 240);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_GE(fLog->Count("SetRect"), 1);
  EXPECT_LE(fLog->Count("SetRect"), 2);
}

}  // namespace
}  // namespace qel
