/*
 * Compares the age list's boundaries, captions, colours, cut-off dates and text forms with literal
 * values. Most tests start from the default seven boundaries or from a short list built through
 * the copying constructor, so their input has already been sorted and stripped of duplicates when
 * it is read back. The fixture puts a recorder in place of the event log for the length of a test,
 * which makes the parts that SetAsString leaves out countable. The cut-off test also pins the time
 * zone and the clock, since its results depend on today's date.
 */
#include "model/FileAges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/dates/DateTestSupport.h"
#include "core/logging/WindowsEventLog.h"
#include "core/xml/XMLUtils.h"
#include "platform/EventLog.h"

namespace qel {
namespace {

// Hands the numbers on in the given order and with their duplicates, so sorting and dropping are
// left to the list under test.
std::shared_ptr<TInt64Enumerable> FileAgesTestValues(std::vector<std::int64_t> values) {
  return New<TDeletionSafeEnumerator<std::int64_t>>(std::move(values));
}

// The boundaries may come unsorted, as the copy sorts them: {61, 3, 365} is read back as 3, 61,
// 365.
std::shared_ptr<TFileAges> FileAgesTestList(std::vector<std::int64_t> boundaries) {
  return New<TFileAges>(FileAgesTestValues(std::move(boundaries)));
}

// Red sits in the lowest byte, then green, then blue: (224, 64, 0) gives 224 + 64 x 256 = 16608.
// The parts are not masked, so each must lie between 0 and 255.
constexpr TColor FileAgesTestRGB(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// Collects the messages written to the event log instead of the system log.
class TFileAgesEventLogRecorder : public platform::IEventLogSink {
 public:
  // The source keeps a reference to this recorder and must not outlive it. Messages of differently
  // named sources end up in the same Entries, in the order they are reported.
  std::unique_ptr<platform::IEventSource> RegisterSource(std::string_view, std::string_view name) override {
    return std::make_unique<TSource>(*this, std::string(name));
  }
  std::vector<std::pair<platform::TEventType, std::string>> Entries;

 private:
  class TSource : public platform::IEventSource {
   public:
    TSource(TFileAgesEventLogRecorder& log, std::string name) : fLog(log), fName(std::move(name)) {}
    [[nodiscard]] std::string Name() const override { return fName; }
    // The message is copied because a view need not stay valid after the call. Type and text are
    // kept, category and event id dropped; true reports the entry as written.
    bool Report(platform::TEventType type, std::uint16_t, std::uint32_t, std::string_view message) override {
      fLog.Entries.emplace_back(type, std::string(message));
      return true;
    }

   private:
    TFileAgesEventLogRecorder& fLog;
    std::string fName;
  };
};

// The sink is a static setting, so it has to be taken back after each test. Members are
// initialised before the constructor body runs, so fEventLog already exists there although it is
// declared further down; the destructor body runs before the members go, so the recorder still
// lives when it is detached. Each test gets a new fixture and thus starts with empty Entries.
class FileAgesTest : public ::testing::Test {
 protected:
  FileAgesTest() { TWindowsEventLog::SetEventLogSink(fEventLog); }
  ~FileAgesTest() override { TWindowsEventLog::SetEventLogSink(nullptr); }

  std::shared_ptr<TFileAgesEventLogRecorder> fEventLog = std::make_shared<TFileAgesEventLogRecorder>();
};

TEST_F(FileAgesTest, DefaultIntervalsHaveTheirLabelsAndColours) {
  const auto ages = New<TFileAges>(true);
  // With seven boundaries each interval moves 21 / 7 = 3 colours along the gradient, so index 4
  // lands on colour 12 and index 6 on 18.
  const struct {
    std::int64_t boundary;
    std::string label;
    TColor colour;
  } cases[] = {
      {1, "1 day", FileAgesTestRGB(0, 208, 0)},                       // gradient colour 0
      {7, "1 day - 1 week", FileAgesTestRGB(87, 208, 0)},             // 3
      {30, "1 week - 1 month", FileAgesTestRGB(144, 208, 0)},         // 6
      {182, "1 month - 6 months", FileAgesTestRGB(200, 224, 0)},      // 9
      {365, "6 months - 1 year", FileAgesTestRGB(224, 176, 0)},       // 12
      {730, "1 year - 2 years", FileAgesTestRGB(224, 112, 0)},        // 15
      {2147483647, "> 2 years", FileAgesTestRGB(224, 64, 0)},         // 18
  };
  // An assertion that ends the test, because the loop below relies on seven items matching the
  // seven rows.
  ASSERT_EQ(ages->GetCount(), 7);
  for (int index = 0; index < 7; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ages->GetItem(index), cases[index].boundary);
    EXPECT_EQ(ages->GetLabel(index), cases[index].label);
    EXPECT_EQ(ages->GetColor(index), cases[index].colour);
  }
  EXPECT_EQ(New<TFileAges>()->GetCount(), 0);
}

TEST_F(FileAgesTest, OutOfRangeIndexesRaiseTheListIndexError) {
  const auto ages = New<TFileAges>(true);
  // The two indexes next to the valid range of 0 to 6.
  for (const int index : {-1, 7}) {
    SCOPED_TRACE(index);
    const std::string message = "List index out of bounds (" + std::to_string(index) + ")";
    for (const auto& call : std::vector<std::function<void()>>{[&] { (void)ages->GetItem(index); },
                                                               [&] { (void)ages->GetLabel(index); },
                                                               [&] { (void)ages->GetColor(index); }}) {
      try {
        call();
        // Records the failure without leaving the test, so the remaining calls and indexes are
        // still tried; FAIL would return here.
        ADD_FAILURE() << "no exception";
      } catch (const EArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.what(), message);
      }
    }
  }
}

TEST_F(FileAgesTest, TextRoundTripAndUnreadablePartsGoToTheEventLog) {
  const auto ages = New<TFileAges>(true);
  EXPECT_EQ(ages->GetAsString(), "1;7;30;182;365;730;2147483647");
  const auto read = New<TFileAges>();
  read->SetAsString(ages->GetAsString());
  EXPECT_TRUE(read->EqualsTo(ages));
  EXPECT_TRUE(fEventLog->Entries.empty());

  // Replaces the seven former values. The x is dropped and logged, the other two parts are sorted.
  read->SetAsString("30;x;7");
  EXPECT_EQ(read->GetAsString(), "7;30");
  // Entries[0] is read next, so a missing entry must end the test here.
  ASSERT_EQ(fEventLog->Entries.size(), 1u);
  EXPECT_EQ(fEventLog->Entries[0].first, platform::TEventType::Error);
  EXPECT_NE(fEventLog->Entries[0].second.find("'x' is not a valid integer value"), std::string::npos)
      << fEventLog->Entries[0].second;

  // A quoted part may hold the separator; it is still one part.
  read->SetAsString(R"(5;"6;7";-2)");
  // The text splits into 5, 6;7 and -2. The middle part is no integer as a whole, so neither 6 nor
  // 7 gets in; negative values are accepted and sort first.
  EXPECT_EQ(read->GetAsString(), "-2;5");
  // The recorder adds up over the whole test: one entry for the x above and one for the quoted
  // part.
  EXPECT_EQ(fEventLog->Entries.size(), 2u);
}

TEST_F(FileAgesTest, TextWithoutAnyNumberIsRefused) {
  const auto ages = New<TFileAges>(true);
  try {
    ages->SetAsString("a;b");
    FAIL() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(), "TFileAges.SetAsString: Given string (\"a;b\") conatins no parsable data.");
  }
  // An empty text holds no number either and ends in the same exception as "a;b".
  EXPECT_THROW(ages->SetAsString(""), EInvalidArgumentValue);

  // A plain integer list takes an empty text.
  const auto integers = New<TIntegerList>();
  integers->SetAsString("");
  EXPECT_EQ(integers->GetCount(), 0);
  EXPECT_EQ(integers->GetAsString(), "");
}

TEST_F(FileAgesTest, LabelsOfShortLists) {
  // One boundary: its own caption, no "> ".
  EXPECT_EQ(FileAgesTestList({14})->GetLabel(0), "2 weeks");
  const auto two = FileAgesTestList({1, 400});
  EXPECT_EQ(two->GetLabel(0), "1 day");
  // The 400 does not show in any caption, because the last interval is open upwards and named
  // after the boundary before it.
  EXPECT_EQ(two->GetLabel(1), "> 1 day");
  // Given out of order, so the captions also show that the neighbours are taken from the sorted
  // list.
  const auto three = FileAgesTestList({61, 3, 365});
  EXPECT_EQ(three->GetLabel(0), "3 days");
  EXPECT_EQ(three->GetLabel(1), "3 days - 2 months");
  EXPECT_EQ(three->GetLabel(2), "> 2 months");
}

TEST_F(FileAgesTest, MatchingIntervalOfAnAge) {
  const auto ages = New<TFileAges>(true);
  // A boundary belongs to the interval it closes: 7 days still gives index 1, 8 days gives 2. Zero
  // and negative ages fall into the first interval, as its boundary is already at least the value.
  const struct {
    std::int64_t days;
    int index;
  } cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {7, 1}, {8, 2}, {730, 5}, {731, 6}, {2147483647, 6}, {-5, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.days);
    EXPECT_EQ(ages->GetIndexOfMatchingInterval(test.days), test.index);
  }
  // Above every boundary: the last interval.
  EXPECT_EQ(FileAgesTestList({1, 7})->GetIndexOfMatchingInterval(100), 1);
}

TEST_F(FileAgesTest, CutOffDatesCountFromTodaysMidnight) {
  // The zone must be set before the clock is pinned from a local time. Both objects need names: a
  // temporary would undo its setting at the end of its own statement.
  const testing::TScopedTimeZone zone("Europe/Berlin");
  const TDateTime now = EncodeDateTime(2026, 3, 15, 13, 30, 0, 0);
  const auto pinned = testing::TScopedNow::AtLocal(now);
  const auto ages = New<TFileAges>(true);

  // A date counts in days, so the tolerance is one millisecond.
  EXPECT_NEAR(ages->FileAgeFromNow(-1), now, 1.0 / kMSecsPerDay);
  // The 13:30 is dropped before the boundary is subtracted: midnight of 15 March less 1 day is 14
  // March, and less 7 days 8 March.
  EXPECT_EQ(ages->FileAgeFromNow(0), EncodeDate(2026, 3, 14));
  EXPECT_EQ(ages->FileAgeFromNow(1), EncodeDate(2026, 3, 8));
  EXPECT_EQ(ages->FileAgeFromNow(5), EncodeDate(2026, 3, 15) - 730);
  // No upper limit: the zero date.
  EXPECT_EQ(ages->FileAgeFromNow(6), 0.0);
  // Past the last interval the index is refused, while -1 above stands for the present moment.
  EXPECT_THROW((void)ages->FileAgeFromNow(7), EArgumentOutOfRangeException);
}

TEST_F(FileAgesTest, AssignKeepsEachValueOnce) {
  const auto ages = New<TFileAges>(true);
  // From the defaults 7 and 30 stay, 400 is added and the other five go; the repeated 7 and 30
  // count once.
  ages->Assign(FileAgesTestValues({30, 7, 30, 400, 7}));
  EXPECT_EQ(ages->GetAsString(), "7;30;400");
  // The source is the list being changed, which works only because its values are collected before
  // the first removal.
  ages->Assign(ages);
  EXPECT_EQ(ages->GetAsString(), "7;30;400");

  try {
    // The count is checked after the old values have been removed, hence the 0 in the message.
    ages->Assign(FileAgesTestValues({}));
    FAIL() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(),
                 "TDistributionList.Assign: Count of list is lower 1 (0) after assign from given enumerable");
  }

  // A plain integer list copies everything, duplicates too, unless told otherwise.
  const auto integers = New<TIntegerList>(FileAgesTestValues({3, 1, 3}));
  EXPECT_EQ(integers->GetAsString(), "1;3;3");
  // The switch affects later calls of Add only; the two 3s already in the list stay.
  integers->SetAllowDuplicates(false);
  // The 1 is present and left out. The result is -1 for an inserted value too, so it does not tell
  // whether the list has changed.
  EXPECT_EQ(integers->Add(1), -1);
  integers->Add(2);
  EXPECT_EQ(integers->GetAsString(), "1;2;3;3");
  EXPECT_TRUE(integers->EqualsTo(FileAgesTestValues({1, 2, 3, 3})));
  // A matching beginning is not enough, the lengths must agree as well.
  EXPECT_FALSE(integers->EqualsTo(FileAgesTestValues({1, 2, 3})));
}

TEST_F(FileAgesTest, EnumeratesItsBoundariesInOrder) {
  // Held through the interface, so the loop below runs on what IFileAges inherits from the
  // enumerable.
  const std::shared_ptr<IFileAges> ages = FileAgesTestList({30, 1, 7});
  std::vector<std::int64_t> seen;
  for (const std::int64_t boundary : *ages) seen.push_back(boundary);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 7, 30}));
  // A copy made from the interface enumerates the same.
  EXPECT_TRUE(New<TFileAges>(ages)->EqualsTo(ages));
}

// The returned node is a handle into the caller's document: it is valid only while that document
// lives and until it is loaded again. A parse error is reported with the text, but does not end
// the test.
pugi::xml_node FileAgesTestElement(pugi::xml_document& document, const char* xml) {
  EXPECT_TRUE(document.load_string(xml, kXmlParseOptions)) << xml;
  return document.document_element();
}

TEST_F(FileAgesTest, CreatedFromTheNamesOfDaysAttributes) {
  pugi::xml_document document;
  // The names days_7 and Days_7 differ for XML, so both may stand in one element, yet they give
  // the same boundary once. The values "a", "x" and the empty one play no part.
  const auto ages = TFileAges::CreateFromXML(FileAgesTestElement(
      document, R"(<FileAges Days_30="a" days_7="" DAYS_365="x" Days_7="again" Other="1" Name_2="5"/>)"));
  EXPECT_EQ(ages->GetAsString(), "7;30;365");
  EXPECT_EQ(ages->GetLabel(2), "> 1 month");

  // Days without the underscore is no boundary name, so this element counts as having none.
  try {
    (void)TFileAges::CreateFromXML(FileAgesTestElement(document, R"(<FileAges Days="7" Other="1"/>)"));
    FAIL() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_STREQ(error.what(), "TFileAges.CreateFromXML: Given XML attributes did not contain any FileAge info");
  }
  // Unlike an unreadable part in SetAsString, a bad suffix is not skipped but raises.
  EXPECT_THROW((void)TFileAges::CreateFromXML(FileAgesTestElement(document, R"(<FileAges Days_seven="1"/>)")),
               EConvertError);
}

TEST_F(FileAgesTest, ColoursStayOnTheGradientForManyIntervals) {
  // With more than 42 boundaries the last intervals would round one past the
  // gradient's end; they take its last colour.
  for (const int count : {42, 43, 60, 200}) {
    SCOPED_TRACE(count);
    std::vector<std::int64_t> boundaries;
    // Distinct days, so that no value is dropped and count - 1 is the last index.
    for (int day = 1; day <= count; ++day) boundaries.push_back(day);
    const auto ages = FileAgesTestList(boundaries);
    EXPECT_EQ(ages->GetColor(count - 1), FileAgesTestRGB(224, 0, 0));
    EXPECT_EQ(ages->GetColor(0), FileAgesTestRGB(0, 208, 0));
  }
  // Halves round to even: 3 / 42 x 21 = 1.5 gives colour 2, 1 / 42 x 21 = 0.5 colour 0.
  std::vector<std::int64_t> boundaries;
  for (int day = 1; day <= 42; ++day) boundaries.push_back(day);
  const auto ages = FileAgesTestList(boundaries);
  EXPECT_EQ(ages->GetColor(3), FileAgesTestRGB(64, 208, 0));
  EXPECT_EQ(ages->GetColor(1), FileAgesTestRGB(0, 208, 0));
}

TEST_F(FileAgesTest, NamesOfDatesAndAgeCaptions) {
  // The expected texts are English, so these checks hold only while the translation yields
  // English.
  const struct {
    TDateType type;
    std::string name;
  } dates[] = {
      {TDateType::dtLastAccess, "Last Accessed Date"}, {TDateType::dtLastChange, "Last Modified Date"},
      {TDateType::dtCreation, "Creation Date"},        {TDateType::dtLastSave, "Last Save Date"},
      {TDateType::dtNone, ""},
  };
  for (const auto& test : dates) EXPECT_EQ(TFileAges::DateTypeToStr(test.type), test.name);

  // Captions carry whole units only: 31 days read as 1 month, just as 30 days do in the default
  // list.
  const struct {
    int days;
    std::string caption;
  } captions[] = {
      {1, "1 day"},     {3, "3 days"},     {7, "1 week"},  {14, "2 weeks"},
      {31, "1 month"},  {182, "6 months"}, {365, "1 year"}, {730, "2 years"},
  };
  for (const auto& test : captions) EXPECT_EQ(TFileAges::FileAgeLabelFromDays(test.days), test.caption);
}

}  // namespace
}  // namespace qel
