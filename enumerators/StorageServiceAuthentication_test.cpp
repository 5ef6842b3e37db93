#include "enumerators/StorageServiceAuthentication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/UserLoginHelper.h"
#include "platform/OsError.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Stands in for the sign-in dialog and the credential stores: hands out the
// next scripted answer (an error code, or 0 for "user name and password
// entered") and records how it was asked.
class TScriptedCredentialSource final : public ICredentialSource {
 public:
  std::vector<std::uint32_t> Answers;  // the last one repeats
  std::chrono::milliseconds DialogTime{0};
  bool FoundInTemporaryStore = false;

  void Authenticate(TURL& pURL, bool pIgnoreStoredValues) override {
    std::uint32_t answer = 0;
    {
      const std::lock_guard lock(fLock);
      fIgnoreFlags.push_back(pIgnoreStoredValues);
      if (!Answers.empty()) answer = Answers[std::min(fIgnoreFlags.size(), Answers.size()) - 1];
    }
    std::this_thread::sleep_for(DialogTime);
    if (answer != 0) throw EOSError(answer);
    pURL.Username = "alice";
    pURL.Password = "secret";
  }
  bool TryGetPasswordAndUser(TURL& pURL, TLoginStore* pFromStore) override {
    if (pFromStore != nullptr || !FoundInTemporaryStore) return false;
    pURL.Username = "alice";
    return true;
  }
  void StoreCredentials(const TURL& pURL, bool pPermanent) override {
    const std::lock_guard lock(fLock);
    fStored.emplace_back(pURL.Username, pPermanent);
  }

  [[nodiscard]] std::vector<bool> IgnoreFlags() const {
    const std::lock_guard lock(fLock);
    return fIgnoreFlags;
  }
  [[nodiscard]] std::vector<std::pair<std::string, bool>> Stored() const {
    const std::lock_guard lock(fLock);
    return fStored;
  }

 private:
  mutable std::mutex fLock;
  std::vector<bool> fIgnoreFlags;
  std::vector<std::pair<std::string, bool>> fStored;
};

// A storage service whose attempts answer in script order (0: accepted).
class TScriptedSignInTarget final : public IStorageSignInTarget {
 public:
  std::vector<std::uint32_t> Attempts;  // the last one repeats
  std::function<void(const TURL&)> Attempt;  // replaces the script when set
  std::vector<TURL> Tried;
  TURL Base = TURL::Create("https://files.example.org/share");

  [[nodiscard]] TURL GetBaseURL() const override { return Base; }
  void SetBaseURL(const TURL& pURL) override { Base = pURL; }
  void PerformAuthentication(const TURL& pURL) override {
    Tried.push_back(pURL);
    if (Attempt) return Attempt(pURL);
    const std::uint32_t answer = Attempts.empty() ? 0 : Attempts[std::min(Tried.size(), Attempts.size()) - 1];
    if (answer != 0) throw EOSError(answer);
  }
};

class StorageServiceAuthenticationTest : public ::testing::Test {
 protected:
  void SetUp() override { TUserLoginHelper::SetCredentialSource(fSource); }
  void TearDown() override { TUserLoginHelper::SetCredentialSource(nullptr); }

  // The error code that Authenticate raised, nullopt when it returned.
  std::optional<std::uint32_t> SignIn(bool pSingleAttempt) {
    try {
      fAuthentication.Authenticate(fTarget, pSingleAttempt);
      return std::nullopt;
    } catch (const EOSError& error) {
      return error.ErrorCode();
    }
  }

  std::shared_ptr<TScriptedCredentialSource> fSource = std::make_shared<TScriptedCredentialSource>();
  TScriptedSignInTarget fTarget;
  TStorageServiceAuthentication fAuthentication;
};

TEST_F(StorageServiceAuthenticationTest, OneSignInEndsInTheStateOfItsOutcome) {
  struct TCase {
    const char* Name;
    std::vector<std::uint32_t> Credentials;
    std::vector<std::uint32_t> Attempts;
    bool SingleAttempt;
    std::optional<std::uint32_t> Raised;
    TAuthenticationState State;
  };
  const TCase cases[] = {
      {"accepted", {0}, {0}, false, std::nullopt, TAuthenticationState::Authenticated},
      {"dialog cancelled", {ERROR_CANCELLED}, {0}, false, ERROR_CANCELLED, TAuthenticationState::Cancelled},
      {"no credentials to be had", {ERROR_LOGON_FAILURE}, {0}, false, ERROR_LOGON_FAILURE,
       TAuthenticationState::Failed},
      {"attempt cancelled", {0}, {ERROR_CANCELLED}, false, ERROR_CANCELLED, TAuthenticationState::Cancelled},
      {"target unreachable", {0}, {ERROR_HOST_UNREACHABLE}, false, ERROR_HOST_UNREACHABLE,
       TAuthenticationState::Failed},
      {"rejected once, single attempt", {0}, {kStorageSignInRejected}, true, std::nullopt,
       TAuthenticationState::Failed},
      {"rejected, then cancelled", {0, ERROR_CANCELLED}, {kStorageSignInRejected}, false, ERROR_CANCELLED,
       TAuthenticationState::Cancelled},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    fSource = std::make_shared<TScriptedCredentialSource>();
    fSource->Answers = test.Credentials;
    TUserLoginHelper::SetCredentialSource(fSource);
    fTarget = TScriptedSignInTarget();
    fTarget.Attempts = test.Attempts;
    fAuthentication.ResetAuthenticationState();

    EXPECT_EQ(SignIn(test.SingleAttempt), test.Raised);
    EXPECT_EQ(fAuthentication.GetAuthenticationState(), test.State);
  }
}

TEST_F(StorageServiceAuthenticationTest, RejectedAttemptAsksAgainIgnoringStoredValues) {
  fTarget.Attempts = {kStorageSignInRejected, kStorageSignInRejected, 0};

  EXPECT_EQ(SignIn(false), std::nullopt);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Authenticated);
  EXPECT_EQ(fSource->IgnoreFlags(), (std::vector<bool>{false, true, true}));
  // The accepted credentials become the service's base URL.
  EXPECT_EQ(fTarget.Base.Username, "alice");
  EXPECT_EQ(fTarget.Base.Password, "secret");
  EXPECT_EQ(fTarget.Tried.size(), 3U);
}

TEST_F(StorageServiceAuthenticationTest, SettledStatesStayUntilReset) {
  // Failed, then Cancelled, then Authenticated: none asks the user again.
  fTarget.Attempts = {kStorageSignInRejected};
  EXPECT_EQ(SignIn(true), std::nullopt);
  EXPECT_EQ(SignIn(true), kStorageSignInRejected);
  EXPECT_EQ(SignIn(false), kStorageSignInRejected);
  EXPECT_EQ(fSource->IgnoreFlags().size(), 1U);

  fAuthentication.ResetAuthenticationState();
  fSource->Answers = {ERROR_CANCELLED};
  EXPECT_EQ(SignIn(false), ERROR_CANCELLED);
  EXPECT_EQ(SignIn(false), ERROR_CANCELLED);
  EXPECT_EQ(fSource->IgnoreFlags().size(), 2U);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Cancelled);

  fAuthentication.ResetAuthenticationState();
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::None);
  fSource->Answers = {0};
  fTarget.Attempts = {0};
  fTarget.Tried.clear();
  EXPECT_EQ(SignIn(false), std::nullopt);
  EXPECT_EQ(SignIn(false), std::nullopt);
  EXPECT_EQ(fSource->IgnoreFlags().size(), 3U);
  EXPECT_EQ(fTarget.Tried.size(), 1U);
}

TEST_F(StorageServiceAuthenticationTest, ConcurrentCallersShareOneDialog) {
  fSource->DialogTime = std::chrono::milliseconds(50);
  std::atomic<int> failures{0};
  testing::RunConcurrently(6, [&](int) {
    try {
      fAuthentication.Authenticate(fTarget, false);
    } catch (...) {
      ++failures;
    }
  });
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(fSource->IgnoreFlags().size(), 1U);
  EXPECT_EQ(fTarget.Tried.size(), 1U);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Authenticated);
}

TEST_F(StorageServiceAuthenticationTest, ConcurrentCallersAllSeeACancelledDialog) {
  fSource->DialogTime = std::chrono::milliseconds(50);
  fSource->Answers = {ERROR_CANCELLED};
  std::atomic<int> cancelled{0};
  testing::RunConcurrently(6, [&](int) {
    try {
      fAuthentication.Authenticate(fTarget, false);
    } catch (const EOSError& error) {
      if (error.ErrorCode() == ERROR_CANCELLED) ++cancelled;
    }
  });
  EXPECT_EQ(cancelled.load(), 6);
  EXPECT_EQ(fSource->IgnoreFlags().size(), 1U);
}

TEST_F(StorageServiceAuthenticationTest, SignInLeftUnfinishedIsNotStartedTwice) {
  fTarget.Attempt = [](const TURL&) { throw std::runtime_error("connection object broken"); };
  EXPECT_THROW(fAuthentication.Authenticate(fTarget, false), std::runtime_error);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Issued);
  EXPECT_THROW(fAuthentication.Authenticate(fTarget, false), EInvalidOperation);
  fAuthentication.ResetAuthenticationState();
  fTarget.Attempt = nullptr;
  EXPECT_EQ(SignIn(false), std::nullopt);
}

TEST_F(StorageServiceAuthenticationTest, CredentialsFromTheTemporaryStoreAreKeptThere) {
  fSource->FoundInTemporaryStore = true;
  EXPECT_EQ(SignIn(false), std::nullopt);
  EXPECT_EQ(fSource->Stored(), (std::vector<std::pair<std::string, bool>>{{"alice", false}}));
}

// The stores and the dialog: without a sign-in dialog the user cannot answer.
TEST_F(StorageServiceAuthenticationTest, WithoutSignInDialogTheSignInIsCancelled) {
  TUserLoginHelper::SetCredentialSource(nullptr);
  EXPECT_EQ(SignIn(false), ERROR_CANCELLED);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Cancelled);
  EXPECT_TRUE(fTarget.Tried.empty());
}

TEST_F(StorageServiceAuthenticationTest, FileSystemSignInChecksThatTheRootCanBeReached) {
  const testing::TTemporaryFolder folder;
  TURL reachable;
  reachable.Assign(folder.Path());
  EXPECT_NO_THROW(PerformFileSystemAuthentication(reachable));
  // A remote target's path is no local path to check.
  EXPECT_NO_THROW(PerformFileSystemAuthentication(TURL::Create("https://files.example.org/missing")));

  TURL missing;
  missing.Assign(folder / "gone");
  fTarget.Base = missing;
  fTarget.Attempt = [this](const TURL&) { PerformFileSystemAuthentication(fTarget.GetBaseURL()); };
  EXPECT_EQ(SignIn(false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fAuthentication.GetAuthenticationState(), TAuthenticationState::Failed);
}

}  // namespace
}  // namespace qel
