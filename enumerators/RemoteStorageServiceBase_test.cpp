#include "enumerators/RemoteStorageServiceBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

// A service over URLs that changes nothing: only its columns are tested.
class TUrlColumnsTestService final : public TBaseUnixRemoteStorageService {
 public:
  using TBaseUnixRemoteStorageService::TBaseUnixRemoteStorageService;

  void DeleteObject(const std::shared_ptr<IHierarchicalObject>&, bool) override {}
  void UploadFile(const std::string&, const std::shared_ptr<IHierarchicalObject>&) override {}
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>&, const std::string&) override {}
  void CopyFile(const std::string&, const std::string&) override {}
  void CreateFolder(const std::string&, const std::string&, const std::string&) override {}
  void PerformAuthentication(const TURL&) override {}
};

// An item of a URL target that answers the texts the test gives it.
class TUrlColumnsTestItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TUrlColumnsTestItem(std::map<TViewType, std::string> texts) : fTexts(std::move(texts)) {}

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    const auto found = fTexts.find(static_cast<TViewType>(column.GetPid()));
    return column.Fmtid() == ViewTypeFmtid && found != fTexts.end() ? found->second : std::string();
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::map<TViewType, std::string> fTexts;
};

TEST(TBaseRemoteStorageService, ATextThatIsNoUrlBecomesTheFileUrlOfThePath) {
  const TURL local = TBaseRemoteStorageService::BaseURLOf("/srv/data/projects");
  EXPECT_EQ(local.Protocol, "file");
  EXPECT_EQ(local.Path, "/srv/data/projects");
  EXPECT_EQ(local.Host, "");

  const TURL remote = TBaseRemoteStorageService::BaseURLOf("https://alice@files.example.org/dav/my%20docs");
  EXPECT_EQ(remote.Protocol, "https");
  EXPECT_EQ(remote.Host, "files.example.org");
  EXPECT_EQ(remote.Username, "alice");
  EXPECT_EQ(remote.Path, "/dav/my docs");

  const auto service = New<TUrlColumnsTestService>(std::string("/srv/data"));
  EXPECT_EQ(service->GetBaseURL().Path, "/srv/data");
  EXPECT_EQ(service->GetAuthenticationState(), TAuthenticationState::None);
}

TEST(TBaseUnixRemoteStorageService, PathColumnsOfUrlItems) {
  using enum TViewType;
  struct TCase {
    const char* Name;
    TViewType Column;
    std::map<TViewType, std::string> Item;
    const char* Expected;
  };
  const TCase cases[] = {
      {"one delimiter between folder and name", vt_FullPath,
       {{vt_PathWithoutName, "https://host/dav/docs/"}, {vt_Name, "a.txt"}}, "https://host/dav/docs/a.txt"},
      {"folder without delimiter", vt_FullPath, {{vt_PathWithoutName, "https://host/dav/docs"}, {vt_Name, "a.txt"}},
       "https://host/dav/docs/a.txt"},
      {"folder with several delimiters", vt_FullPath,
       {{vt_PathWithoutName, "https://host/dav/docs//"}, {vt_Name, "a.txt"}}, "https://host/dav/docs/a.txt"},
      {"name percent-encoded", vt_FullPath,
       {{vt_PathWithoutName, "https://host/dav/"}, {vt_Name, "my file #1.txt"}},
       "https://host/dav/my%20file%20%231.txt"},
      {"displayed path decoded, without credentials", vt_DisplayPath,
       {{vt_FullPath, "https://alice:secret@host/dav/my%20file.txt"}}, "https://host/dav/my file.txt"},
      {"folder URL without credentials", vt_PathWithoutName,
       {{vt_FullPath, "https://alice:secret@host/dav/my%20docs/a.txt"}}, "https://host/dav/my%20docs/"},
      {"item directly below the host", vt_PathWithoutName, {{vt_FullPath, "https://host/a.txt"}}, "https://host/"},
      {"URL without path", vt_PathWithoutName, {{vt_FullPath, "https://host"}}, ""},
      {"displayed folder decoded, without credentials", vt_DisplayPathWithoutName,
       {{vt_FullPath, "https://alice:secret@host/dav/my%20docs/a.txt"}}, "https://host/dav/my docs/"},
      {"delimiter", vt_PathDelimiter, {}, "/"},
  };
  const auto service = New<TUrlColumnsTestService>(std::string("https://host/dav"));
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    bool isFinal = false;
    const TVariant value = service->GetMetaData(New<TUrlColumnsTestItem>(test.Item),
                                                TViewTypeHelper::ToMetaData(test.Column), isFinal);
    ASSERT_NE(value.AsString(), nullptr);
    EXPECT_EQ(*value.AsString(), test.Expected);
    EXPECT_TRUE(isFinal);
  }
}

TEST(TBaseUnixRemoteStorageService, FileCollectionsAndOtherColumnsKeepTheBaseValues) {
  const auto service = New<TUrlColumnsTestService>(std::string("https://host/dav"));
  // A file collection has no name of its own: its folder path is its whole path.
  const auto collection = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFileCollection,
                                                              "https://host/dav/docs", std::weak_ptr<IHierarchicalRoot>());
  bool isFinal = false;
  EXPECT_EQ(service->GetMetaData(collection, TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName), isFinal),
            TVariant("https://host/dav/docs"));
  EXPECT_TRUE(isFinal);

  isFinal = false;
  const auto item = New<TUrlColumnsTestItem>(std::map<TViewType, std::string>{{TViewType::vt_Name, "my file.txt"}});
  EXPECT_EQ(service->GetMetaData(item, TViewTypeHelper::ToMetaData(TViewType::vt_NameLength), isFinal),
            TVariant(std::int32_t{11}));
  EXPECT_FALSE(isFinal);
}

TEST(TBaseUnixRemoteStorageService, IncludeTrailingPathDelimiter) {
  EXPECT_EQ(TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter("https://host/dav"), "https://host/dav/");
  EXPECT_EQ(TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter("https://host/dav/"), "https://host/dav/");
  EXPECT_EQ(TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter(""), "/");
}

}  // namespace
}  // namespace qel
