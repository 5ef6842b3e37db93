/*
 * Checks how the stored product data turns into titles, info strings and usage-event names. The
 * data is global, so the fixture saves it, gives each test a fresh record with a fixed version,
 * and restores it afterwards along with an empty outdated slot.
 */
#include "core/ProductInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"

namespace qel {
namespace {

class ProductInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    TProductInfoData data;
    // A fixed version keeps the expected texts independent of the one compiled in.
    data.Version = "1.2.3";
    TProductInfo::Set(data);
  }
  void TearDown() override {
    SoftwareIsOutDatedSlot.Install({});
    TProductInfo::Set(fSaved);
  }

 private:
  // Initialized when the fixture is constructed, before SetUp replaces the data.
  const TProductInfoData fSaved = TProductInfo::Data();
};

TEST_F(ProductInfo, AssignMakesTheTitleFromTheNameAndTheEditionWhenItBelongsThere) {
  TProductInfo::Assign("Tolvane", "Pro", false, "XQT", 7);
  EXPECT_EQ(TProductInfo::Title(), "Tolvane");
  EXPECT_EQ(TProductInfo::Edition(), "Pro");
  EXPECT_EQ(TProductInfo::MatomoShortName(), "XQT");
  EXPECT_EQ(TProductInfo::MatomoTelemetryID(), 7);
  // Builds on the call above: the empty short name must leave "XQT" in place, while the edition
  // now enters the title.
  TProductInfo::Assign("Tolvane", "Pro", true, "", 0);
  EXPECT_EQ(TProductInfo::Title(), "Tolvane Pro");
  EXPECT_EQ(TProductInfo::MatomoShortName(), "XQT") << "an empty short name keeps the one set";
  TProductInfo::ChangeEdition("Lite");
  EXPECT_EQ(TProductInfo::Title(), "Tolvane Lite");
}

TEST_F(ProductInfo, InfoStringsAndNamesJoinTheirPartsWithoutStrayBlanks) {
  using P = TProductInfo;
  struct Case {
    std::string edition;
    unsigned flags;
    bool outdated;
    std::string info;
    std::string name;
  };
  // The two outdated rows differ in form: the word stands bare when nothing precedes it and in
  // parentheses after an edition.
  const Case cases[] = {
      {"", 0, false, "", "Tolvane"},
      {"", P::piEdition | P::piVersion, false, "V1.2.3", "Tolvane V1.2.3"},
      {"Pro", P::piEdition | P::piVersion, false, "Pro V1.2.3", "Tolvane Pro V1.2.3"},
      {"Pro", P::piEdition, false, "Pro", "Tolvane Pro"},
      {"", P::piOutDated, false, "", "Tolvane"},
      {"", P::piOutDated, true, "outdated", "Tolvane outdated"},
      {"Pro", P::piEdition | P::piOutDated, true, "Pro (outdated)", "Tolvane Pro (outdated)"},
  };
  for (const Case& c : cases) {
    TProductInfo::Assign("Tolvane", c.edition, false, "XQT", 0);
    // The flag is captured by value, so the installed query does not depend on the loop's case.
    SoftwareIsOutDatedSlot.Install([outdated = c.outdated] { return outdated; });
    EXPECT_EQ(TProductInfo::GetInfoString(c.flags), c.info) << c.edition << " " << c.flags;
    EXPECT_EQ(TProductInfo::ProductName(c.flags), c.name) << c.edition << " " << c.flags;
  }
}

TEST_F(ProductInfo, WithoutANameTheTitleStandsForIt) {
  TProductInfoData data = TProductInfo::Data();
  // Set does not rebuild the title, so name and title can be varied separately here.
  data.Name.clear();
  data.Title = "Some Title";
  TProductInfo::Set(data);
  EXPECT_EQ(TProductInfo::ProductName(), "Some Title");
  EXPECT_EQ(TProductInfo::ProductName(TProductInfo::piVersion), "Some Title V1.2.3");
}

TEST_F(ProductInfo, ATestProgramWithoutAShortNameSendsItsArticleNumber) {
  // SetUp left the short name empty, so the lookup goes on to the article number.
  SetBuildNumber(4711);
  EXPECT_EQ(TProductInfo::ArticleNumber(), 4711);
  // This program's file name ends with "_tests".
  EXPECT_EQ(TProductInfo::MatomoShortName(), "4711");
}

}  // namespace
}  // namespace qel
