#include "core/files/ShadowCopy.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

class TFixedProvider : public TCustomShadowCopyProvider {
 public:
  explicit TFixedProvider(std::vector<std::shared_ptr<IShadowCopy>> copies) : fCopies(std::move(copies)) {}
  std::vector<std::shared_ptr<IShadowCopy>> GetAllShadowCopies() override { return fCopies; }

 private:
  std::vector<std::shared_ptr<IShadowCopy>> fCopies;
};

TShadowCopyProviderClass ProviderClass(std::string name, bool accepts, std::string reason = {}) {
  TShadowCopyProviderClass providerClass;
  providerClass.ClassName = std::move(name);
  providerClass.Implements = [](std::type_index type) { return type == typeid(IShadowCopyProvider); };
  providerClass.TryCreateInstance = [accepts, reason](std::string_view, std::shared_ptr<IShadowCopyProvider>& provider,
                                                      std::string& failure) {
    if (!accepts) {
      failure = reason;
      return false;
    }
    provider = New<TFixedProvider>(std::vector<std::shared_ptr<IShadowCopy>>{
        New<TShadowCopy>("/", 45000.0, "/snapshots/one"), New<TShadowCopy>("/other", 45001.0, "/snapshots/two")});
    return true;
  };
  return providerClass;
}

class ShadowCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { TShadowCopyProviderFactory::ClearRegistry(); }
  void TearDown() override { TShadowCopyProviderFactory::ClearRegistry(); }
};

TEST_F(ShadowCopyTest, EmptyRegistryRaisesUnknownError) {
  try {
    (void)TShadowCopyProviderFactory::CreateShadowCopyProvider("/data");
    FAIL();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Message(), "Unknown error while creating provider.");
    EXPECT_EQ(error.ErrorCode(), 0u);
  }
  std::shared_ptr<IShadowCopyProvider> provider;
  std::string reason;
  EXPECT_FALSE(TShadowCopyProviderFactory::TryGetShadowCopyProvider("/data", typeid(IShadowCopyProvider), provider,
                                                                    reason));
  EXPECT_FALSE(provider);
  EXPECT_EQ(reason, "Unknown error while creating provider.");
  EXPECT_THROW((void)TCustomShadowCopyProvider::ContainsShadowCopy("/snapshots/one", "/data"), EOSError);
}

TEST_F(ShadowCopyTest, RegistrationOrderFollowsPriority) {
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("First10", false), 10);
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("Five", false), 5);
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("Second10", false), 10);
  const auto classes = TShadowCopyProviderFactory::RegisteredClasses();
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[0].ShadowCopyProviderClass.ClassName, "First10");
  EXPECT_EQ(classes[1].ShadowCopyProviderClass.ClassName, "Second10");
  EXPECT_EQ(classes[2].ShadowCopyProviderClass.ClassName, "Five");
}

TEST_F(ShadowCopyTest, TheLastReasonIsReportedAndTheFirstAcceptingClassWins) {
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("No", false, "not here"), 10);
  std::shared_ptr<IShadowCopyProvider> provider;
  std::string reason;
  EXPECT_FALSE(TShadowCopyProviderFactory::TryGetShadowCopyProvider("/data", typeid(IShadowCopyProvider), provider,
                                                                    reason));
  EXPECT_EQ(reason, "not here");
  // A class that does not implement the interface is passed over.
  EXPECT_FALSE(TShadowCopyProviderFactory::TryGetShadowCopyProvider("/data", typeid(IShadowCopy), provider, reason));
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("Yes", true), 1);
  EXPECT_TRUE(TShadowCopyProviderFactory::TryGetShadowCopyProvider("/data", typeid(IShadowCopyProvider), provider,
                                                                   reason));
  ASSERT_TRUE(provider);
}

TEST_F(ShadowCopyTest, ShadowCopiesOfAPathAndContainment) {
  TShadowCopyProviderFactory::RegisterClass(ProviderClass("Yes", true), 1);
  const auto provider = TShadowCopyProviderFactory::CreateShadowCopyProvider("/");
  const auto copies = provider->GetShadowCopies("/");
  ASSERT_FALSE(copies.empty());
  EXPECT_EQ(copies[0]->GetPath(), "/snapshots/one");
  EXPECT_DOUBLE_EQ(copies[0]->GetDateTime(), 45000.0);
  EXPECT_TRUE(TCustomShadowCopyProvider::ContainsShadowCopy("/snapshots/one/", "/"));
  EXPECT_FALSE(TCustomShadowCopyProvider::ContainsShadowCopy("/snapshots/two", "/"));
}

}  // namespace
}  // namespace qel
