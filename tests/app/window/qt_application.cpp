// Widgets need one QApplication for the whole test run; the test command sets
// QT_QPA_PLATFORM=offscreen, so nothing needs a display.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtApplication : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "window_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
