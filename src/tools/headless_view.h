#pragma once

#include <string_view>

#include "app/server_control.h"

namespace quorvane::tools {

// Server control without a desktop: the signal or command that asks for a
// stop or an exit is the operator's confirmation, and the server state is
// reported on standard error.
class HeadlessView : public app::OperatorView {
 public:
  bool Confirm(std::string_view question) override;
  void ShowServerState(const app::ServerControlState& state) override;
  void HideWindow() override {}
  void RemoveTrayIcon() override {}

 private:
  bool was_running_ = false;
};

}  // namespace quorvane::tools
