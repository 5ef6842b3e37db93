/*
 * Checks the counting rules on one thread, then the blocking between an open update and a reader
 * on a second thread.
 */
#include "export/GlobalResourceReferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace qel {
namespace {

// The counts are the process's: each test uses names of its own.
TEST(GlobalResourceReferencesTest, CountsNamesExactly) {
  auto& references = TGlobalResourceReferences::Instance();
  EXPECT_EQ(references.GetReferenceCount("never added"), 0);
  // Releasing does not need an earlier add; the count simply goes below zero.
  references.ReleaseReference("released only");
  EXPECT_EQ(references.GetReferenceCount("released only"), -1);
  {
    // The block ends the update before the counts are read; inside it the reads below would wait
    // forever.
    TResourceReferenceUpdate update;
    update.AddReference("/out/Report.pdf");
    update.AddReference("/out/Report.pdf");
    update.AddReference("/out/report.pdf");
  }
  EXPECT_EQ(references.GetReferenceCount("/out/Report.pdf"), 2);
  EXPECT_EQ(references.GetReferenceCount("/out/report.pdf"), 1);
  references.ReleaseReference("/out/Report.pdf");
  EXPECT_EQ(references.GetReferenceCount("/out/Report.pdf"), 1);
}

TEST(GlobalResourceReferencesTest, ReadersWaitForAnOpenUpdateWhichEndsAlsoOnAFailure) {
  std::atomic<bool> read = false;
  std::thread reader;
  try {
    TResourceReferenceUpdate update;
    update.AddReference("shared.pdf");
    reader = std::thread([&] {
      EXPECT_EQ(TGlobalResourceReferences::Instance().GetReferenceCount("shared.pdf"), 1);
      read = true;
    });
    // Gives the reader time to reach its wait; read must still be false because the update is
    // open.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(read);
    // Unwinding destroys update before the handler is entered, which frees the reader, so the join
    // below can return.
    throw std::runtime_error("the export failed");
  } catch (const std::runtime_error&) {
  }
  reader.join();
  EXPECT_TRUE(read);
}

}  // namespace
}  // namespace qel
