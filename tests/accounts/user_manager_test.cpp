/*
 * Tests TUserManager, which logs users in against the accounts taken by its last LoadAccounts
 * call. Names and passwords are matched without regard to letter case, and the first of two rows
 * with the same name decides. One test uses a verifier passed to the constructor to hold one login
 * open. With that login held, it checks that another login and a reload still finish.
 */
#include "accounts/user_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "account_file_fixture.h"
#include "accounts/account_rules.h"
#include "accounts/password_hash.h"

namespace quorvane::accounts {
namespace {

using namespace std::chrono_literals;

// Generous bound for work that takes milliseconds; only a fault reaches it.
constexpr auto kBound = 30s;

using TUserManagerTest = AccountFileTest;

// "alic" must fail because names are compared whole, not by prefix, and an empty name and password
// match nothing.
TEST_F(TUserManagerTest, ChecksLoginsWithoutRegardToLetterCase) {
  AccountStore store(File());
  AddOrUpdateAccount(store, "alice", "PaSsWord1", "中階管理員");
  AddOrUpdateAccount(store, "bob", "bobs-pass", "底階管理員");
  TUserManager manager;
  manager.LoadAccounts(store);

  struct Case {
    std::string_view user_name, password;
    bool accepted;
  };
  const Case cases[] = {
      {"alice", "PaSsWord1", true},  {"ALICE", "PASSWORD1", true},
      {"alice", "password1", true},  {"AlIcE", "pAsSwOrD1", true},
      {"alice", "PaSsWord", false},  {"alice", "PaSsWord2", false},
      {"alice", "bobs-pass", false}, {"alic", "PaSsWord1", false},
      {"carol", "PaSsWord1", false}, {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.CheckLogin(c.user_name, c.password), c.accepted)
        << c.user_name << " / " << c.password;
  }
}

// Append writes rows directly, skipping the matching AddOrUpdateAccount does, so two names equal
// apart from case can exist; "Dave" must be checked against the first row's hash only.
TEST_F(TUserManagerTest, OnlyTheFirstAccountWithTheNameDecides) {
  AccountStore store(File());  // twins can only come from an older or hand-edited file
  store.Append("dave", HashPassword("first"), "中階管理員");
  store.Append("DAVE", HashPassword("second"), "中階管理員");
  TUserManager manager;
  manager.LoadAccounts(store);

  EXPECT_TRUE(manager.CheckLogin("Dave", "first"));
  EXPECT_FALSE(manager.CheckLogin("Dave", "second"));
}

// CheckLogin sees accounts only as of the last LoadAccounts; erin, added after the first load, is
// unknown until the next one.
TEST_F(TUserManagerTest, LoginsUseTheAccountsOfTheLastLoad) {
  AccountStore store(File());
  AddOrUpdateAccount(store, "alice", "one", "中階管理員");
  TUserManager manager;
  EXPECT_FALSE(manager.CheckLogin("alice", "one")) << "nothing is loaded before the first start";

  manager.LoadAccounts(store);
  AddOrUpdateAccount(store, "erin", "two", "中階管理員");
  EXPECT_FALSE(manager.CheckLogin("erin", "two"));

  manager.LoadAccounts(store);
  EXPECT_TRUE(manager.CheckLogin("erin", "two"));
  EXPECT_TRUE(manager.CheckLogin("alice", "one"));
}

// slow_entered tells the test the verifier has reached the slow login, and slow_released keeps it
// parked there. The fast login and the reload must each finish within kBound while that
// verification is still blocked.
TEST_F(TUserManagerTest, ASlowVerificationHoldsUpNoOtherLoginNorAReload) {
  AccountStore store(File());
  AddOrUpdateAccount(store, "slow", "slow-pass", "中階管理員");
  AddOrUpdateAccount(store, "fast", "fast-pass", "中階管理員");

  std::promise<void> slow_entered;
  std::promise<void> release_slow;
  std::shared_future<void> slow_released = release_slow.get_future().share();
  // The injected verifier takes the stored hash and the typed password and returns whether they
  // match. Here it wraps VerifyPassword but stops on "slow-pass".
  TUserManager manager([&](std::string_view hash, std::string_view password) {
    if (password == "slow-pass") {
      slow_entered.set_value();
      slow_released.wait();
    }
    return VerifyPassword(hash, password);
  });
  manager.LoadAccounts(store);

  std::future<bool> slow;
  std::future<bool> fast;
  std::future<void> reload;
  // Declared after the futures, so it lets the slow login go before any of
  // them waits in its destructor, however this test ends.
  struct Release {
    std::promise<void>& release;
    // set_value throws future_error when the promise was already fulfilled by the normal path
    // below; that case is swallowed here.
    ~Release() {
      try {
        release.set_value();
      } catch (const std::future_error&) {  // already released below
      }
    }
  } release_at_exit{release_slow};

  slow = std::async(std::launch::async, [&] { return manager.CheckLogin("slow", "slow-pass"); });
  // If any ASSERT below returns early, release_at_exit is destroyed first, then the futures, whose
  // destructors wait for their threads.
  ASSERT_EQ(slow_entered.get_future().wait_for(kBound), std::future_status::ready);

  fast = std::async(std::launch::async, [&] { return manager.CheckLogin("fast", "fast-pass"); });
  ASSERT_EQ(fast.wait_for(kBound), std::future_status::ready);
  EXPECT_TRUE(fast.get());

  reload = std::async(std::launch::async, [&] { manager.LoadAccounts(store); });
  ASSERT_EQ(reload.wait_for(kBound), std::future_status::ready);
  reload.get();

  // Only now is the parked verification let go, after which the slow login must still succeed.
  release_slow.set_value();
  EXPECT_TRUE(slow.get());
}

}  // namespace
}  // namespace quorvane::accounts
