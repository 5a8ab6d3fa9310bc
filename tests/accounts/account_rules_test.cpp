/*
 * Tests AddOrUpdateAccount and DeleteAccount working through an AccountStore on the fixture's
 * file. The tests cover refusal of empty fields and case-blind matching of user names. They also
 * check that names and real names are cut by Big5 column width, that passwords are stored only as
 * hashes, and that deletes reach the file at once.
 */
#include "accounts/account_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "account_file_fixture.h"
#include "accounts/password_hash.h"

namespace quorvane::accounts {
namespace {

using AccountRulesTest = AccountFileTest;

// Every case leaves at least one field empty, including one for the new name carol. No call may
// add a row, and none may touch alice's hash or real name.
TEST_F(AccountRulesTest, AnyEmptyFieldChangesNothing) {
  AccountStore store(File());
  ASSERT_EQ(AddOrUpdateAccount(store, "alice", "secret", "中階管理員"), AccountChange::kAdded);
  const std::vector<Account> before = store.Accounts();

  struct Case {
    std::string_view user_name, password, real_name;
  };
  const Case cases[] = {
      {"", "secret", "中階管理員"},
      {"alice", "", "高階管理員"},
      {"alice", "other", ""},
      {"carol", "", "中階管理員"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddOrUpdateAccount(store, c.user_name, c.password, c.real_name),
              AccountChange::kNothing)
        << c.user_name << "/" << c.real_name;
  }
  const std::vector<Account> after = store.Accounts();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].Password, before[0].Password);
  EXPECT_EQ(after[0].RealName, before[0].RealName);
}

// ALICE must match alice yet keep the stored spelling. The new password is checked in lower case,
// which passes only because verification ignores letter case, while the old password must fail.
TEST_F(AccountRulesTest, UpdateIgnoresLetterCaseAndKeepsTheStoredSpelling) {
  AccountStore store(File());
  AddOrUpdateAccount(store, "alice", "old-secret", "中階管理員");
  AddOrUpdateAccount(store, "bob", "bob-secret", "底階管理員");

  EXPECT_EQ(AddOrUpdateAccount(store, "ALICE", "New-Secret", "高階管理員"),
            AccountChange::kUpdated);

  // A second AccountStore reads the file anew, so these checks see what was written, not the first
  // store's memory.
  const std::vector<Account> accounts = AccountStore(File()).Accounts();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].UserName, "alice");
  EXPECT_EQ(accounts[0].RealName, "高階管理員");
  EXPECT_TRUE(VerifyPassword(accounts[0].Password, "new-secret"));
  EXPECT_FALSE(VerifyPassword(accounts[0].Password, "old-secret"));
  EXPECT_EQ(accounts[1].UserName, "bob");
  EXPECT_TRUE(VerifyPassword(accounts[1].Password, "bob-secret"));
}

// From the expectations: user names keep 20 columns and real names 10, with an ASCII letter taking
// one column and a CJK character two. So eleven CJK characters (22 columns) keep ten (20). "x"
// plus ten CJK characters is 21 columns; since the tenth cannot be split, 19 columns remain. "a"
// plus five CJK characters (11 columns) keeps "a" and four (9 columns).
TEST_F(AccountRulesTest, CutsNameAndLevelByBig5WidthAtCharacterBoundaries) {
  struct Case {
    std::string_view user_name, real_name;
    std::string_view stored_name, stored_real_name;
  };
  const Case cases[] = {
      {"abcdefghijklmnopqrstuvwxy", "高階管理員長", "abcdefghijklmnopqrst", "高階管理員"},
      {"一二三四五六七八九十甲", "a高階管理員", "一二三四五六七八九十", "a高階管理"},
      {"x一二三四五六七八九十", "abcdefghijk", "x一二三四五六七八九", "abcdefghij"},
      {"exactlytwentycolumns", "中階管理員", "exactlytwentycolumns", "中階管理員"},
  };
  AccountStore store(File());
  for (const Case& c : cases)
    AddOrUpdateAccount(store, c.user_name, "pw", c.real_name);

  const std::vector<Account> accounts = store.Accounts();
  ASSERT_EQ(accounts.size(), std::size(cases));
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    EXPECT_EQ(accounts[i].UserName, cases[i].stored_name);
    EXPECT_EQ(accounts[i].RealName, cases[i].stored_real_name);
  }
}

// The 25-letter name is stored as its first 20 letters, so the second call finds the account only
// if the typed name is cut the same way before matching.
TEST_F(AccountRulesTest, AnOverlongNameTypedAgainUpdatesItsAccount) {
  AccountStore store(File());
  const std::string_view long_name = "averyveryverylongusername";
  EXPECT_EQ(AddOrUpdateAccount(store, long_name, "first", "中階管理員"), AccountChange::kAdded);
  EXPECT_EQ(AddOrUpdateAccount(store, long_name, "second", "中階管理員"), AccountChange::kUpdated);

  const std::vector<Account> accounts = store.Accounts();
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_TRUE(VerifyPassword(accounts[0].Password, "second"));
}

TEST_F(AccountRulesTest, TheFileHoldsNoPasswordInTheClear) {
  {
    AccountStore store(File());
    AddOrUpdateAccount(store, "alice", "CorrectHorse", "中階管理員");
  }
  std::ifstream in(File(), std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), {}};
  // Finding the user name proves the bytes are readable text, so the absence of the typed password
  // and of its upper-cased form actually means something.
  EXPECT_NE(content.find("alice"), std::string::npos) << "the probe must see the file's text";
  EXPECT_EQ(content.find("CorrectHorse"), std::string::npos);
  EXPECT_EQ(content.find("CORRECTHORSE"), std::string::npos);
}

// Ids come from the store in insertion order, so index 1 is bob. A second delete of the same id
// must throw and leave the two remaining rows alone.
TEST_F(AccountRulesTest, DeleteRemovesAtOnceAndRefusesAnUnknownAccount) {
  AccountStore store(File());
  AddOrUpdateAccount(store, "alice", "a", "中階管理員");
  AddOrUpdateAccount(store, "bob", "b", "中階管理員");
  AddOrUpdateAccount(store, "carol", "c", "中階管理員");
  const AccountId bob = store.Accounts()[1].Id;

  DeleteAccount(store, bob);
  std::vector<std::string> names;
  for (const Account& account : AccountStore(File()).Accounts())
    names.push_back(account.UserName);
  EXPECT_EQ(names, (std::vector<std::string>{"alice", "carol"}));
  EXPECT_THROW(DeleteAccount(store, bob), AccountStoreError);
  EXPECT_EQ(store.Accounts().size(), 2u);
}

}  // namespace
}  // namespace quorvane::accounts
