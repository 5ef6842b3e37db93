/*
 * Checks the logon rules through the public calls and the shared caches. The provider refuses
 * password logons here, so a LogOn that succeeds for the first time on a thread does so through
 * the network connection, which the tests then look up by path.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/logging/SecretMask.h"
#include "core/security/Network.h"
#include "core/security/User.h"
#include "core/security/UserCaches.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;

// The caches are shared by the whole process. They are released before and after each test so that
// credentials, thread ids and connections of one test do not decide the next.
class UserLogon : public ::testing::Test {
 protected:
  void SetUp() override { TUser::ReleaseCaches(); }
  void TearDown() override { TUser::ReleaseCaches(); }

  // LogOn on a thread of its own: a thread that once succeeded stays logged on.
  static std::uint32_t LogOnInNewThread(std::string_view path) {
    std::uint32_t result = 0;
    // The lambda writes to a local by reference, so the thread must be joined before the result is
    // read.
    std::thread([&] { result = TUser::LogOn(false, path); }).join();
    return result;
  }
};

TEST_F(UserLogon, WithoutSuppliedCredentialsThereIsNothingToLogOn) {
  EXPECT_EQ(LogOnInNewThread("smb://fileserver/share"), ERROR_LOGON_FAILURE);
  // A failed logon must not create the cache as a side effect.
  EXPECT_EQ(user_caches::Tokens().Peek(), nullptr);
  EXPECT_EQ(TUser::LogOff(), ERROR_SUCCESS);
}

TEST_F(UserLogon, TheFirstSuppliedPasswordStaysAndIsMaskedInLogs) {
  EXPECT_EQ(TUser::SupplyUser("CORP\\scanner", "first-Secret-1", "fileserver"), ERROR_SUCCESS);
  // Success here means only that an entry exists; the checks below show that password and server
  // are still the first ones.
  EXPECT_EQ(TUser::SupplyUser("CORP\\scanner", "second-Secret-2", "otherserver"), ERROR_SUCCESS);
  TUserTokenCacheItem item;
  ASSERT_TRUE(TUser::GetLogonUserTokenCache()->TryGetValue("CORP\\scanner", item));
  EXPECT_EQ(item.Password, "first-Secret-1");
  EXPECT_EQ(item.Server, "fileserver");
  EXPECT_EQ(MaskSecrets("password first-Secret-1"), "password ********");

  // Linux has no logon with other credentials.
  std::uint64_t token = 0;
  EXPECT_EQ(TUser::SupplyUser("CORP\\scanner", "x-x-x", "fileserver", token), ERROR_LOGON_FAILURE);
  // GetToken resets the token before it tries anything, so a failure leaves no stale value.
  EXPECT_EQ(token, platform::kNoLogonToken);
  EXPECT_FALSE(TUser::HasBatchLogonRight("CORP\\scanner", "first-Secret-1"));
  // SupplyUser registered both passwords, also the one it did not store, so both are taken out
  // again.
  UnregisterSecret("first-Secret-1");
  UnregisterSecret("second-Secret-2");
}

TEST_F(UserLogon, CredentialsOnlyReachTheServerTheyWereSuppliedFor) {
  TUser::SupplyUser("CORP\\scanner", "pa55-word", "fileserver");
  // The server differs from the supplied one, so no connection is attempted and the error of the
  // token logon remains.
  EXPECT_EQ(LogOnInNewThread("smb://elsewhere/share/folder"), ERROR_LOGON_FAILURE);
  EXPECT_FALSE(TNetwork::FindConnectionCredentials("smb://elsewhere/share/folder").has_value());

  EXPECT_EQ(LogOnInNewThread("smb://fileserver/share"), ERROR_SUCCESS);
  // The connection was made for the share; a file deeper in it must find the same credentials.
  const auto credentials = TNetwork::FindConnectionCredentials("smb://fileserver/share/reports/q1.xlsx");
  ASSERT_TRUE(credentials.has_value());
  EXPECT_EQ(credentials->UserName, "CORP\\scanner");
  EXPECT_EQ(credentials->Password, "pa55-word");

  // A thread that is logged on answers at once.
  std::uint32_t first = 1;
  // Both start at 1, so an ERROR_SUCCESS can only come from LogOn.
  std::uint32_t second = 1;
  std::thread([&] {
    first = TUser::LogOn(false, "smb://fileserver/share");
    // An empty path rules out a connection, so this success rests on the thread id recorded by the
    // call before.
    second = TUser::LogOn(false, "");
  }).join();
  EXPECT_EQ(first, ERROR_SUCCESS);
  EXPECT_EQ(second, ERROR_SUCCESS);

  // The end of the program disconnects what was connected.
  TUser::ReleaseCaches();
  EXPECT_FALSE(TNetwork::FindConnectionCredentials("smb://fileserver/share").has_value());
  UnregisterSecret("pa55-word");
}

}  // namespace
}  // namespace qel
