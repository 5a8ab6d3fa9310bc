#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

#include "app/server_control.h"

namespace quorvane::tools {

// Server control without a desktop: the signal or command that asks for a
// stop or an exit is the operator's confirmation, and the server state is
// reported on standard error.
class HeadlessView : public app::OperatorView {
 public:
  // `describe_running` says where the server listens, for the state line.
  explicit HeadlessView(std::function<std::string()> describe_running);

  bool Confirm(std::string_view question) override;
  void ShowServerState(const app::ServerControlState& state) override;
  void HideWindow() override {}
  void RemoveTrayIcon() override {}

 private:
  std::function<std::string()> describe_running_;
  bool was_running_ = false;
};

}  // namespace quorvane::tools
