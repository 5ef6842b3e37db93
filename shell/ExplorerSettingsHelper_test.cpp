#include "shell/ExplorerSettingsHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QtGui/QColor>

#include "columns/ShellColumns.h"
#include "columns/SystemImageList.h"
#include "core/text/DateTimeConvert.h"
#include "shell/ItemProperties.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ClipboardAccess.h"
#include "platform/RegistryTesting.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TOption = TQelShellAutoCompleteOption;

TEST(ExplorerHelperRules, AutoCompleteOptionsMapToTheirFlags) {
  const struct {
    TQelShellAutoCompleteOptions Options;
    std::uint32_t Flags;
  } cases[] = {
      {0, 0xA0000047},
      {AutoCompleteOption(TOption::acoFileSystem), 0x9},
      {AutoCompleteOption(TOption::acoFileSystem) | AutoCompleteOption(TOption::acoURL), 0xF},
      {AutoCompleteOption(TOption::acoFolderOnly), 0x28},
      {AutoCompleteOption(TOption::acoVirtualNameSpace), 0x48},
      {AutoCompleteOption(TOption::acoFileSystem) | AutoCompleteOption(TOption::acoFolderOnly) |
           AutoCompleteOption(TOption::acoURL) | AutoCompleteOption(TOption::acoVirtualNameSpace),
       0x6F},
  };
  for (const auto& test : cases) EXPECT_EQ(AutoCompleteFlags(test.Options), test.Flags) << test.Options;
}

TEST(ExplorerHelperRules, AttributesGiveTheirLettersInAFixedOrder) {
  const struct {
    std::uint32_t Attributes;
    const char* Letters;
  } cases[] = {
      {0x27, "RHSA"}, {0x2010, "DI"}, {0xFFFFFFFF, ""}, {0, ""},
      {0x3C37, "RHSDACLOI"},  // every named bit
      {0x0C00, "CL"},         // compressed before reparse point
      {0xFFFFFFFE, "HSDACLOI"},  // other bits add nothing
      {0x80 | 0x100 | 0x4000, ""},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TShellControlHelper::AttributesToString(test.Attributes), test.Letters) << std::hex << test.Attributes;
}

TEST(ExplorerHelperRules, ARenameKeepsHiddenExtensionsAndShortcuts) {
  const struct {
    const char* OldName;
    const char* NewName;
    bool ShowsExtensions;
    const char* Result;
  } cases[] = {
      {"a.txt", "b", false, "b.txt"},      {"a.txt", "b", true, "b"},
      {"a.txt", "b.doc", false, "b.doc"},  {"x.lnk", "y.txt", true, "y.txt.lnk"},
      {"x.LNK", "y.lnk", true, "y.lnk"},   {"x.lnk", "y", true, "y.lnk"},
      {"x.lnk", "y", false, "y.lnk"},      {"a.tar.gz", "b", false, "b.gz"},
      {"noext", "b", false, "b"},          {".profile", "b", false, "b"},  // a hidden name has no extension
      {"a.txt", ".b", false, ".b.txt"},    {"x.lnk", "y.LnK", false, "y.LnK"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TShellControlHelper::PrepareForRename(test.OldName, test.NewName, test.ShowsExtensions), test.Result)
        << test.OldName << " -> " << test.NewName << (test.ShowsExtensions ? " (shown)" : " (hidden)");
}

TEST(ExplorerHelperRules, PixelsScaleFrom96DotsPerInchButNeverShrink) {
  const struct {
    int Pixels, Ppi, Scaled;
  } cases[] = {
      {20, 144, 30}, {20, 72, 20}, {20, 96, 20}, {20, 120, 25}, {1, 144, 2},  // 1.5 rounds away from zero
      {3, 120, 4},   {0, 192, 0},  {16, 192, 32},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TShellControlHelper::ScalePixels(test.Pixels, test.Ppi), test.Scaled) << test.Pixels << "@" << test.Ppi;
}

TEST(ExplorerHelperRules, ABackgroundIsDarkBelowAPerceivedBrightnessOf128) {
  const struct {
    QColor Color;
    bool Dark;
  } cases[] = {
      {QColor(0, 0, 0), true},         {QColor(255, 255, 255), false}, {QColor(127, 127, 127), true},
      {QColor(128, 128, 128), false},  {QColor(0, 0, 255), true},      // blue weighs little
      {QColor(0, 200, 0), false},      {QColor(32, 32, 32), true},     {QColor(255, 0, 0), false},  {QColor(128, 0, 0), true},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TShellControlHelper::IsDarkBackground(test.Color), test.Dark) << test.Color.name().toStdString();
}

TEST(ExplorerHelperRules, NullEmptyZeroAndEmptyTextAreNotValues) {
  using TValue = TShellPropertyValue;
  const struct {
    TValue Value;
    bool NotNull;
  } cases[] = {
      {TValue::CreateNull(), false},     {TValue::CreateEmpty(), false},     {TValue::FromInt32(0), false},
      {TValue::FromInt32(-1), true},     {TValue::FromUInt64(0), false},     {TValue::FromUInt64(5), true},
      {TValue::FromString(""), false},   {TValue::FromString("0"), true},    {TValue::FromBoolean(false), false},
      {TValue::FromBoolean(true), true}, {TValue::FromFileTime({}), true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TShellControlHelper::VarNotNull(cases[i].Value), cases[i].NotNull) << "case " << i;
}

TEST(ExplorerHelperRules, ValuesReadAsTextAndTimesAsDates) {
  using TValue = TShellPropertyValue;
  TDateTime moment = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 2, 29, moment));
  for (const TShellColumnId column : {TShellColumns::WriteTime(), TShellColumns::CreateTime(),
                                      TShellColumns::AccessTime(), TShellColumns::ItemDate()}) {
    EXPECT_EQ(TShellControlHelper::VariantToString(TValue::FromDate(moment), column),
              TValue::FromDate(moment).ToString());
    EXPECT_FALSE(TShellControlHelper::VariantToString(TValue::FromDate(moment), column).empty());
    EXPECT_EQ(TShellControlHelper::VariantToString(TValue::CreateNull(), column), "");
  }
  EXPECT_EQ(TShellControlHelper::VariantToString(TValue::FromString("Report & co"), TShellColumns::Name()),
            "Report & co");
  EXPECT_EQ(TShellControlHelper::VariantToString(TValue::CreateEmpty(), TShellColumns::Name()), "");
  EXPECT_EQ(TShellControlHelper::VariantToString(TValue::FromUInt64(2048), TShellColumns::Size()),
            FormatPropertyForDisplay(TShellColumns::Size(), TValue::FromUInt64(2048)));
}

TEST(ExplorerHelper, TheClipboardsFileNamesComeInOrder) {
  const auto clipboard = New<TInProcessClipboard>();
  SetClipboardAccess(clipboard);
  EXPECT_TRUE(TShellControlHelper::GetFilenamesFromClipboard().empty());
  clipboard->SetText("/not/a/file/list");
  EXPECT_TRUE(TShellControlHelper::GetFilenamesFromClipboard().empty());
  clipboard->SetFileList({"/b/2", "/a/1 with blank", "/c/&3"});
  EXPECT_EQ(TShellControlHelper::GetFilenamesFromClipboard(),
            (std::vector<std::string>{"/b/2", "/a/1 with blank", "/c/&3"}));
  SetClipboardAccess(nullptr);
}

// A temporary tree of files and folders whose names have dots.
class ExplorerDisplayNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(fFolder / "a.b");
    std::filesystem::create_directory(fFolder / "plain");
    fFolder.WriteFile("report.txt", "x");
    fFolder.WriteFile("archive.tar.gz", "x");
    fFolder.WriteFile(".profile", "x");
    fFolder.WriteFile("noext", "x");
  }
  [[nodiscard]] std::shared_ptr<IItemIdList> Item(const std::string& name) const {
    return TQelItemIdList::Parse(fFolder / name);
  }

  testing::TTemporaryFolder fFolder;
};

TEST_F(ExplorerDisplayNameTest, ExtensionsFollowTheFormatAndTheShellState) {
  using enum TQelFileNameFormat;
  const struct {
    const char* Name;
    TQelFileNameFormat Format;
    bool ShellShowsExtensions;
    const char* Caption;
  } cases[] = {
      {"report.txt", Auto, true, "report.txt"},
      {"report.txt", Auto, false, "report"},
      {"report.txt", IncludeExtensions, false, "report.txt"},
      {"report.txt", ExcludeExtensions, true, "report"},
      {"archive.tar.gz", ExcludeExtensions, true, "archive.tar"},  // only the last extension
      {"archive.tar.gz", Auto, false, "archive.tar"},
      {"archive.tar.gz", IncludeExtensions, true, "archive.tar.gz"},
      {".profile", ExcludeExtensions, true, ".profile"},  // a hidden name is never emptied
      {".profile", Auto, false, ".profile"},
      {"noext", ExcludeExtensions, false, "noext"},
      {"a.b", Auto, false, "a.b"},  // a folder has no extension
      {"a.b", ExcludeExtensions, true, "a.b"},
      {"a.b", IncludeExtensions, false, "a.b"},
      {"plain", ExcludeExtensions, false, "plain"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.Name) + " format " + std::to_string(static_cast<int>(test.Format)) +
                 (test.ShellShowsExtensions ? " shown" : " hidden"));
    const TScopedShellState state({.ShowExtensions = test.ShellShowsExtensions});
    EXPECT_EQ(TShellControlHelper::GetDisplayName(Item(test.Name), test.Format, true), test.Caption);
    // Without shell names the file name stands as it is.
    EXPECT_EQ(TShellControlHelper::GetDisplayName(Item(test.Name), test.Format, false), test.Name);
  }
}

TEST_F(ExplorerDisplayNameTest, AMissingOrInvalidItemIsRefused) {
  for (const bool shellNames : {true, false})
    EXPECT_THROW((void)TShellControlHelper::GetDisplayName(nullptr, TQelFileNameFormat::Auto, shellNames),
                 EArgumentException);
  const auto missing = Item("gone.txt");
  try {
    (void)TShellControlHelper::GetDisplayName(missing, TQelFileNameFormat::Auto, true);
    ADD_FAILURE() << "no error for an item that does not exist";
  } catch (const EArgumentException& error) {
    EXPECT_EQ(error.Message(), "pItemIdList is nil or invalid");
  }
}

class ExplorerIconAssociationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRoot.IsReady());
    TSystemImageListServices services;
    services.IndexFromExtension = [this](std::string_view extension, TQelImageListSize, bool) {
      fAskedExtension = std::string(extension);
      return 7;
    };
    SetSystemImageListServices(std::move(services));
  }
  void TearDown() override { SetSystemImageListServices({}); }

  static std::string DefaultValue(const std::string& key) {
    const TShellPropertyValue value = GetRegistryValue(key + "\\", HKEY_CURRENT_USER);
    return value.AsString() ? *value.AsString() : "<none>";
  }

  platform::testing::TScopedRegistryRoot fRoot;
  std::string fAskedExtension;
};

TEST_F(ExplorerIconAssociationTest, TheIconIsWrittenForTheExtensionOrItsClass) {
  EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension("txt", "/icons/text.png", -1), 7);
  EXPECT_EQ(fAskedExtension, ".txt");
  EXPECT_EQ(DefaultValue("Software\\classes\\.txt\\DefaultIcon"), "/icons/text.png");

  EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension(".txt", "/icons/text.png", 2), 7);
  EXPECT_EQ(DefaultValue("Software\\classes\\.txt\\DefaultIcon"), "/icons/text.png,2");
  EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension(".txt", "/icons/t.png", 0), 7);
  EXPECT_EQ(DefaultValue("Software\\classes\\.txt\\DefaultIcon"), "/icons/t.png,0");

  // An extension with a class gets the icon through the class.
  TRegistry registry(KEY_ALL_ACCESS);
  ASSERT_TRUE(registry.OpenKey("Software\\classes\\.qel", true));
  registry.WriteString("", "QelFile");
  EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension("qel", "/icons/q.png", 1), 7);
  EXPECT_EQ(DefaultValue("Software\\classes\\.qel"), "QelFile");
  EXPECT_EQ(DefaultValue("Software\\classes\\QelFile\\DefaultIcon"), "/icons/q.png,1");
  EXPECT_EQ(DefaultValue("Software\\classes\\.qel\\DefaultIcon"), "<none>");
}

TEST_F(ExplorerIconAssociationTest, NamesThatWouldReachOtherKeysAreNotWritten) {
  for (const char* extension : {"", ".", "a\\b", "..\\x", "a\nb"}) {
    EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension(extension, "/icons/x.png", -1), -1) << extension;
  }
  EXPECT_TRUE(fAskedExtension.empty());
  TRegistry registry(KEY_READ);
  EXPECT_FALSE(registry.KeyExists("Software\\classes\\.a"));
  EXPECT_FALSE(registry.KeyExists("Software\\classes\\.\\DefaultIcon"));

  // A class name with a separator is not followed; the extension's own key takes the icon.
  TRegistry writer(KEY_ALL_ACCESS);
  ASSERT_TRUE(writer.OpenKey("Software\\classes\\.odd", true));
  writer.WriteString("", "Other\\Place");
  EXPECT_EQ(TShellControlHelper::AssociateIconWithExtension("odd", "/icons/o.png", -1), 7);
  EXPECT_EQ(DefaultValue("Software\\classes\\.odd\\DefaultIcon"), "/icons/o.png");
  EXPECT_FALSE(registry.KeyExists("Software\\classes\\Other"));
}

}  // namespace
}  // namespace qel
