#include "app/server_application.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/app_core.h"
#include "core_fixture.h"

namespace quorvane::app {
namespace {

class SilentView : public OperatorView {
 public:
  bool Confirm(std::string_view) override { return true; }
  void ShowServerState(const ServerControlState& state) override { shown = state; }
  void HideWindow() override {}
  void RemoveTrayIcon() override {}
  ServerControlState shown;
};

// A start-up that stopped before the folders were known leaves no upload
// folder to serve: an empty root would map client paths onto "/".
TEST(ServerApplication, RefusesToStartWithoutTheWorkingFolders) {
  testing::EnsureCoreApplication();
  AppCore core;  // never started
  SilentView view;
  ServerApplication service(core, view, {.port = 0});
  EXPECT_THROW(service.Control().StartServer(), std::runtime_error);
  EXPECT_EQ(service.BoundPort(), 0);
  EXPECT_TRUE(view.shown.start_enabled);
}

}  // namespace
}  // namespace quorvane::app
