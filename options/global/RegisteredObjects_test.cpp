#include "options/global/RegisteredObjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "options/global/GlobalOptionsTesting.h"
#include "options/global/IdentifierMask.h"

namespace qel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::shared_ptr<TSampleItems> Columns(std::initializer_list<std::string> names) {
  auto columns = New<TSampleItems>();
  for (const std::string& name : names) columns->AddNamed(name);
  return columns;
}

TEST_F(GlobalOptionsTest, RegisteredObjectIsReadAtOnceAndWrittenWithTheOptions) {
  fFolder.WriteFile("Settings.xml",
                    "<GlobalOptions><DriveList.Columns><TSampleItems Type=\"TSampleItems\">"
                    "<Item><Name>Size</Name></Item></TSampleItems></DriveList.Columns></GlobalOptions>");
  auto options = MakeOptions(true);
  auto columns = Columns({"Name"});
  options->RegisterObject(columns, "DriveList.Columns");
  EXPECT_THAT(columns->Names(), ElementsAre("Size"));

  auto loose = New<TSampleChild>();
  loose->Caption = "loose";
  options->RegisterObject(loose, "");
  columns->AddNamed("Path");
  options->WriteOptions();
  const std::string text = ReadText(SettingsPath());
  EXPECT_THAT(text, HasSubstr("<RegisteredObjects>\n    <TSampleChild Type=\"TSampleChild\">\n"
                              "      <Caption>loose</Caption>"));

  auto again = MakeOptions(true);
  auto reread = Columns({});
  again->RegisterObject(reread, "DriveList.Columns");
  EXPECT_THAT(reread->Names(), ElementsAre("Size", "Path"));
}

TEST_F(GlobalOptionsTest, SameObjectUnderAnIdentifierOfOtherCaseIsRegisteredOnce) {
  auto options = MakeOptions();
  auto columns = Columns({"Name"});
  options->RegisterObject(columns, "Columns");
  options->RegisterObject(columns, "COLUMNS");
  EXPECT_EQ(options->GetRegisteredObjects().Values().size(), 1U);
  EXPECT_EQ(options->GetRegisteredObject("Columns"), columns);
  EXPECT_EQ(options->GetRegisteredObject("columns"), nullptr) << "lookup is case-sensitive";
}

TEST_F(GlobalOptionsTest, UnregisterTakesAMask) {
  auto options = MakeOptions();
  auto a = Columns({});
  auto b = Columns({});
  auto c = Columns({});
  auto d = Columns({});
  options->RegisterObject(a, "DriveList.Columns");
  options->RegisterObject(b, "DriveList.State");
  options->RegisterObject(c, "DriveListing");
  options->RegisterObject(d, "Other");
  options->UnregisterObject("DriveList.*", false);
  EXPECT_EQ(options->GetRegisteredObject("DriveList.Columns"), nullptr);
  EXPECT_EQ(options->GetRegisteredObject("DriveList.State"), nullptr);
  EXPECT_EQ(options->GetRegisteredObject("DriveListing"), c);
  options->UnregisterObject("*", false, d);
  EXPECT_EQ(options->GetRegisteredObject("Other"), nullptr);
  EXPECT_EQ(options->GetRegisteredObject("DriveListing"), c);
  options->UnregisterObject("Nothing*", false);
  EXPECT_EQ(options->GetRegisteredObjects().Values().size(), 1U);
}

TEST(IdentifierMaskTest, MatchesLikePathSpecs) {
  struct TCase {
    std::string_view Identifier;
    std::string_view Mask;
    bool Matches;
  };
  for (const TCase& test : std::initializer_list<TCase>{{"DriveList.Columns", "drivelist.*", true},
                                                       {"DriveList", "*.", true},
                                                       {"Drive.List", "*.", false},
                                                       {"abc", "a?c", true},
                                                       {"abc", "x;a*", true},
                                                       {"abc", "ab", false},
                                                       {"", "*", true}})
    EXPECT_EQ(MatchesIdentifierMask(test.Identifier, test.Mask), test.Matches) << test.Identifier << " " << test.Mask;
}

TEST_F(GlobalOptionsTest, ControlSizesAreStoredAsAt96PixelsPerInch) {
  auto control = New<TFakeControl>();
  control->SetName("Panel");
  control->PPI = 144;
  control->Width = 300;
  {
    auto options = MakeOptions();
    options->RegisterProperty(control, "Width");
    options->RegisterProperty(control, "Visible", "PanelShown");
    control->Width = 300;
    control->Visible = false;
    options->WriteOptions();
  }
  const std::string text = ReadText(SettingsPath());
  EXPECT_THAT(text, HasSubstr("<Panel.Width>200</Panel.Width>"));
  EXPECT_THAT(text, HasSubstr("<PanelShown>False</PanelShown>"));

  for (const auto& [ppi, width] : {std::pair{144, 300}, std::pair{216, 450}, std::pair{96, 200}}) {
    auto reader = New<TFakeControl>();
    reader->SetName("Panel");
    reader->PPI = ppi;
    auto options = MakeOptions();
    options->RegisterProperty(reader, "Width");
    EXPECT_EQ(reader->Width, width) << ppi;
  }
}

TEST_F(GlobalOptionsTest, RegisteringAMissingPropertyRaises) {
  auto options = MakeOptions();
  auto control = New<TFakeControl>();
  try {
    options->RegisterProperty(control, "Height", "Probe.Height");
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_THAT(error.Message(), HasSubstr("Property Probe.Height not found."));
  }
  EXPECT_TRUE(options->GetRegisteredProperties().Values().empty());
}

TEST_F(GlobalOptionsTest, FactoryResetRestoresRegistrationTimeValuesAndRemovesElements) {
  auto options = MakeOptions();
  auto columns = Columns({"Name", "Size"});
  options->RegisterObject(columns, "DriveList.Columns");
  auto control = New<TFakeControl>();
  control->Width = 120;
  options->RegisterProperty(control, "Width", "Probe.Width");
  columns->AddNamed("Owner");
  control->Width = 500;
  options->WriteOptions();
  ASSERT_THAT(ReadText(SettingsPath()), HasSubstr("<DriveList.Columns>"));

  options->ResetToFactorySettings();
  EXPECT_THAT(columns->Names(), ElementsAre("Name", "Size"));
  EXPECT_EQ(control->Width, 120);
  const std::string text = ReadText(SettingsPath());
  EXPECT_THAT(text, Not(HasSubstr("DriveList.Columns")));
  EXPECT_THAT(text, Not(HasSubstr("Probe.Width")));

  // Until the next read, registered values stay out of the file.
  options->WriteOptions();
  EXPECT_THAT(ReadText(SettingsPath()), Not(HasSubstr("DriveList.Columns")));
  options->ReadOptions(true);
  options->WriteOptions();
  EXPECT_THAT(ReadText(SettingsPath()), HasSubstr("DriveList.Columns"));
}

TEST_F(GlobalOptionsTest, UnregisterWithDeletionRemovesTheElement) {
  auto options = MakeOptions();
  auto columns = Columns({"Name"});
  options->RegisterObject(columns, "DriveList.Columns");
  options->WriteOptions();
  options->UnregisterObject("DriveList.Columns", true);
  EXPECT_THAT(ReadText(SettingsPath()), Not(HasSubstr("DriveList.Columns")));
}

TEST_F(GlobalOptionsTest, RegistrationsDoNotKeepObjectsAlive) {
  auto options = MakeOptions();
  std::weak_ptr<TSampleItems> watched;
  {
    auto columns = Columns({"Name"});
    watched = columns;
    options->RegisterObject(columns, "Gone");
  }
  EXPECT_TRUE(watched.expired());
  options->WriteOptions();
  EXPECT_THAT(ReadText(SettingsPath()), Not(HasSubstr("Gone")));
}

}  // namespace
}  // namespace qel::testing
