#include "model/ResultModelTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(ResultModelTypes, TextsOfMarkStatesOperationsAndMedia) {
  EXPECT_EQ(MarkStateToString(TMarkState::ms_All), "None");
  EXPECT_EQ(MarkStateToString(TMarkState::ms_UnSelected), "Unselected");
  EXPECT_EQ(MarkStateToString(TMarkState::ms_UnSpecified), "");
  EXPECT_EQ(MarkStateToViewState(TMarkState::ms_All), TViewState::vsVisible);
  EXPECT_EQ(MarkStateToViewState(TMarkState::ms_Selected), TViewState::vsSelected);
  try {
    (void)MarkStateToViewState(TMarkState::ms_UnChecked);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "Cannot determine TViewState for TMarkState: Unchecked");
  }
  EXPECT_EQ(FileOperationTypeToString(TFileOperationType::DeleteNoUndoOperation), "Delete");
  EXPECT_EQ(FileOperationTypeToString(TFileOperationType::DeCompressOperation), "Decompress");
  EXPECT_EQ(FileOperationTypeToString(TFileOperationType::NoOperation), "");
  EXPECT_EQ(MediaTypeToName(TMediaType::cmMail), "EMAIL");
  EXPECT_EQ(MediaTypeToDisplayName(TMediaType::cmMail), "Email");
  EXPECT_EQ(MediaTypeToDisplayName(TMediaType::cmScreen), "");
  EXPECT_THROW((void)MediaTypeToName(TMediaType::cmTouchUI), EUnknownEnumException);
  EXPECT_THROW((void)MediaTypeToDisplayName(TMediaType::cmTouchUI), EUnknownEnumException);
}

TEST(ResultModelTypes, MediaAndFileTypes) {
  const struct {
    TFileFilter fileType;
    TMediaType medium;
  } known[] = {{TFileFilter::ffRtf, TMediaType::cmText},          {TFileFilter::ffXmlZippedOpen, TMediaType::cmXML},
               {TFileFilter::ffXslt, TMediaType::cmExcel},        {TFileFilter::ffExcelOpen, TMediaType::cmExcel},
               {TFileFilter::ffPdf, TMediaType::cmPDF},           {TFileFilter::ffCsv, TMediaType::cmCSV}};
  for (const auto& c : known) EXPECT_EQ(FileTypeToMediaType(c.fileType), c.medium);
  EXPECT_THROW((void)FileTypeToMediaType(TFileFilter::ffPng), EUnknownEnumException);
  EXPECT_EQ(MediaTypeToFileType(TMediaType::cmXML), TFileFilter::ffxmlZippedSave);
  EXPECT_EQ(MediaTypeToFileType(TMediaType::cmPrinter), TFileFilter::ffUndefined);
  EXPECT_EQ(MediaTypeToFileTypeSet(TMediaType::cmExcel), TFileFilters{TFileFilter::ffExcelSave});

  TFileFilters fileTypes;
  EXPECT_EQ(MediaTypesToFileTypes({TMediaType::cmText, TMediaType::cmPDF}, fileTypes), TFileFilter::ffPdf);
  EXPECT_EQ(fileTypes, (TFileFilters{TFileFilter::ffAllFiles, TFileFilter::ffText, TFileFilter::ffPdf}));
  EXPECT_EQ(MediaTypesToFileTypes({TMediaType::cmScreen}, fileTypes), TFileFilter::ffUndefined);
  EXPECT_EQ(fileTypes, (TFileFilters{TFileFilter::ffAllFiles, TFileFilter::ffUndefined}));
  EXPECT_EQ(MediaTypesToFileTypes({}, fileTypes), TFileFilter::ffUndefined);
  EXPECT_TRUE(fileTypes.Empty());
  EXPECT_EQ(MediaTypesToDefaultFileType({TMediaType::cmCSV, TMediaType::cmExcel}), TFileFilter::ffCsv);
}

TEST(ResultModelTypes, StateSetsChangeWithoutLosingBits) {
  std::atomic<std::uint32_t> states{0b101};
  EXPECT_FALSE(IncludeStatesInterlocked(states, 0b100)) << "already set";
  EXPECT_EQ(states.load(), 0b101u);
  EXPECT_TRUE(IncludeStatesInterlocked(states, 0b010));
  EXPECT_EQ(ExcludeStatesInterlocked(states, 0b1000), 0b111u) << "the old set, also when nothing was cleared";
  EXPECT_EQ(ExcludeStatesInterlocked(states, 0b001), 0b111u);
  EXPECT_EQ(states.load(), 0b110u);
  EXPECT_TRUE(HasState(states.load(), 1));
  EXPECT_FALSE(HasState(0xFFFFFFFFu, 32));

  // Threads that set and clear their own bits never lose another's.
  std::atomic<std::uint32_t> shared{0};
  std::vector<std::thread> threads;
  for (unsigned bit = 0; bit < 8; ++bit) {
    threads.emplace_back([&shared, bit] {
      for (int i = 0; i < 1000; ++i) {
        (void)IncludeStatesInterlocked(shared, 1u << bit);
        (void)ExcludeStatesInterlocked(shared, 1u << bit);
      }
      (void)IncludeStatesInterlocked(shared, 1u << bit);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(shared.load(), 0xFFu);
}

}  // namespace
}  // namespace qel
