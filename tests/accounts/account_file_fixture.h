/*
 * Base fixture for the account tests. The folder name joins the gtest test name and the process
 * id, so two tests, or two runs at once, never share a folder. SetUp first removes any folder left
 * by an earlier run, then creates the file, and TearDown deletes the whole folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/account_store.h"

namespace quorvane::accounts {

// A fresh folder per test, holding an empty account file at File().
class AccountFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("accounts_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    AccountStore::CreateEmptyFile(File());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path File() const { return dir_ / "Acct.cds"; }

  std::filesystem::path dir_;
};

}  // namespace quorvane::accounts
