/*
 * Tests AccountStore on its own, with rows written through Append, Update and Remove and read back
 * through Accounts. The tests cover refusal of missing or unrecognised files with the path in the
 * error, and CreateEmptyFile making an owner-only file that it never overwrites. They also check
 * that each change is in the file while the store is still open, that insertion order survives
 * deletes, and that changing a removed id fails.
 */
#include "accounts/account_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "account_file_fixture.h"

namespace quorvane::accounts {
namespace {

using ::testing::HasSubstr;

// Collects user names in the order the store returns its rows.
std::vector<std::string> Names(const AccountStore& store) {
  std::vector<std::string> names;
  for (const Account& account : store.Accounts())
    names.push_back(account.UserName);
  return names;
}

using AccountStoreTest = AccountFileTest;

TEST_F(AccountStoreTest, EmptyFileIsAStoreWithoutRows) {
  const AccountStore store(File());
  EXPECT_TRUE(store.Accounts().empty());
}

TEST_F(AccountStoreTest, RefusesMissingOrForeignFilesNamingThem) {
  const std::filesystem::path missing = dir_ / "Missing.cds";
  const std::filesystem::path foreign = dir_ / "Foreign.cds";
  std::ofstream(foreign) << "this is not an account file, just some text long enough to matter";

  for (const auto& file : {missing, foreign}) {
    try {
      AccountStore store(file);
      ADD_FAILURE() << "opened " << file;
    } catch (const AccountStoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(file.string()));
    }
  }
  // The loop above tried the missing path too, and it must still not exist.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "opening must not create the file";
}

TEST_F(AccountStoreTest, CreatesTheFileForItsOwnerOnlyAndNeverReplacesOne) {
  const std::filesystem::path file = dir_ / "New.cds";
  const mode_t old_umask = ::umask(0);  // a permissive umask must not widen the mode
  AccountStore::CreateEmptyFile(file);
  ::umask(old_umask);

  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The 07777 mask keeps the permission and special bits and drops the file-type bits, so only
  // read and write for the owner may remain.
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // A row is added so that the CreateEmptyFile call that must throw would visibly lose data if it
  // replaced the file; the last check shows alice survived.
  AccountStore(file).Append("alice", "hash", "level");
  EXPECT_THROW(AccountStore::CreateEmptyFile(file), AccountStoreError);
  EXPECT_EQ(Names(AccountStore(file)), std::vector<std::string>{"alice"});
}

// Each read-back opens a separate AccountStore on the same file while `store` is still open.
TEST_F(AccountStoreTest, EachChangeIsInTheFileWhileTheStoreStaysOpen) {
  AccountStore store(File());
  const AccountId alice = store.Append("alice", "hash-a", "level-a");
  store.Append("bob", "hash-b", "level-b");
  EXPECT_EQ(Names(AccountStore(File())), (std::vector<std::string>{"alice", "bob"}));

  store.Update(alice, "hash-a2", "level-a2");
  const std::vector<Account> reread = AccountStore(File()).Accounts();
  ASSERT_EQ(reread.size(), 2u);
  EXPECT_EQ(reread[0].UserName, "alice");
  EXPECT_EQ(reread[0].Password, "hash-a2");
  EXPECT_EQ(reread[0].RealName, "level-a2");

  store.Remove(alice);
  EXPECT_EQ(Names(AccountStore(File())), std::vector<std::string>{"bob"});
}

// Removing the last row and then the one before it, then appending, must still list rows in the
// order they were added: first, fourth, fifth. A reopened store must give the same order.
TEST_F(AccountStoreTest, RowsKeepTheOrderAddedAcrossDeletes) {
  AccountStore store(File());
  store.Append("first", "h", "r");
  const AccountId second = store.Append("second", "h", "r");
  const AccountId third = store.Append("third", "h", "r");
  store.Remove(third);  // the last id is not handed out again
  store.Remove(second);
  store.Append("fourth", "h", "r");
  store.Append("fifth", "h", "r");

  EXPECT_EQ(Names(store), (std::vector<std::string>{"first", "fourth", "fifth"}));
  EXPECT_EQ(Names(AccountStore(File())), Names(store));
}

// Remove and Update of a removed id must each throw AccountStoreError whose message names the
// file.
TEST_F(AccountStoreTest, ChangingAMissingRowFailsNamingTheFile) {
  AccountStore store(File());
  const AccountId id = store.Append("alice", "hash", "level");
  store.Remove(id);
  // The unary + turns each captureless lambda into a plain function pointer, so both share one
  // type and fit one initializer list.
  for (const auto& change : {+[](AccountStore&s, AccountId i) { s.Remove(i); },
                             +[](AccountStore&s, AccountId i) { s.Update(i, "h", "r"); }}) {
    try {
      change(store, id);
      ADD_FAILURE() << "changed a deleted row";
    } catch (const AccountStoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(File().string()));
    }
  }
}

}  // namespace
}  // namespace quorvane::accounts
