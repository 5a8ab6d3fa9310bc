/*
 * Answers the operator view's calls for a program with no desktop: confirmations are logged on
 * standard error and granted, and server state is reported only when it changes.
 */
#include "tools/headless_view.h"

#include <cstdio>

namespace quorvane::tools {

bool HeadlessView::Confirm(std::string_view question) {
  std::fprintf(stderr, "quorvane-server: %.*s yes\n", static_cast<int>(question.size()),
               question.data());
  return true;
}

void HeadlessView::ShowServerState(const app::ServerControlState& state) {
  // was_running_ starts false, so the first running state is reported and repeated states print
  // nothing.
  if (state.running && !was_running_)
    std::fprintf(stderr, "quorvane-server: FTP server running\n");
  else if (!state.running && was_running_)
    std::fprintf(stderr, "quorvane-server: FTP server stopped\n");
  was_running_ = state.running;
}

}  // namespace quorvane::tools
