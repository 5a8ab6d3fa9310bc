#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_core.h"
#include "temp_folder.h"

// An AppCore started in a fresh base folder, with short settings and the
// single-instance test answered by the test.
namespace quorvane::app::testing {

inline void EnsureCoreApplication() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "app_core_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);  // lives for the whole test program
  }
}

// Processes UI-thread events until `done` holds, for at most ten seconds.
template <typename Predicate>
bool WaitUntil(Predicate done) {
  return QTest::qWaitFor(done, 10000);
}

class CoreFixture : public ::testing::Test {
 protected:
  CoreFixture() {
    EnsureCoreApplication();
    std::filesystem::current_path(base_.Path());
  }
  ~CoreFixture() override {
    core_.reset();
    std::filesystem::current_path("/");
  }

  AppCore::Settings TestSettings(bool only_copy = true) const {
    AppCore::Settings settings;
    settings.worker_buffer_size = 4096;
    settings.check_single_instance = [only_copy] { return only_copy; };
    return settings;
  }
  AppCore& StartCore(AppCore::Settings settings) {
    core_ = std::make_unique<AppCore>(std::move(settings));
    EXPECT_EQ(core_->Start(), AppCore::StartResult::kStarted);
    return *core_;
  }
  AppCore& StartCore() { return StartCore(TestSettings()); }

  std::filesystem::path Base() const { return base_.Path(); }
  std::filesystem::path Input() const { return base_.Path() / "FTPInput"; }

  TempFolder base_;
  std::unique_ptr<AppCore> core_;
};

// The messages of the conversion log, without their 15-character stamps.
inline std::vector<std::string> Messages(const std::vector<std::string>& log) {
  std::vector<std::string> messages;
  for (const std::string& line : log)
    messages.push_back(line.substr(15));
  return messages;
}

}  // namespace quorvane::app::testing
