// What a login costs: one password hash, and CheckLogin when several session
// threads log in at once (each verifies outside the user manager's lock).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/account_rules.h"
#include "accounts/account_store.h"
#include "accounts/password_hash.h"
#include "accounts/user_manager.h"

namespace quorvane::accounts {
namespace {

void BM_HashPassword(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(HashPassword("Secret-Password-1"));
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

// One user manager with ten accounts, shared by every benchmark thread.
TUserManager& LoadedManager() {
  static TUserManager manager;
  static const bool loaded = [] {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("accounts_bench_" + std::to_string(::getpid()) + ".cds");
    AccountStore::CreateEmptyFile(file);
    {
      AccountStore store(file);
      for (int i = 0; i < 10; ++i)
        AddOrUpdateAccount(store, "user" + std::to_string(i), "password", "中階管理員");
      manager.LoadAccounts(store);
    }
    std::filesystem::remove(file);
    return true;
  }();
  benchmark::DoNotOptimize(loaded);
  return manager;
}

void BM_CheckLogin(benchmark::State& state) {
  TUserManager& manager = LoadedManager();
  const std::string user = "USER" + std::to_string(state.thread_index() % 10);
  for (auto _ : state) {
    if (!manager.CheckLogin(user, "PASSWORD"))
      state.SkipWithError("login refused");
  }
}
BENCHMARK(BM_CheckLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->ThreadRange(1, 8);

}  // namespace
}  // namespace quorvane::accounts

BENCHMARK_MAIN();
