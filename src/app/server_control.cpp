/*
 * Drives start, stop and exit through the operator view, showing each state change through Show.
 * The registry maps connections to addresses for their log lines. A stop closes every session,
 * waits for them and then stops the listener. Exit only records the confirmation, and CloseRequest
 * uses it to choose between hiding the window and closing down.
 */
#include "app/server_control.h"

#include <utility>

#include "ftp/engine/ftp_server.h"

namespace quorvane::app {
namespace {

constexpr std::string_view kConnected = "連線";
constexpr std::string_view kLoggedOut = "登出";

constexpr ServerControlState kRunning{
    .running = true, .start_enabled = false, .stop_enabled = true};
constexpr ServerControlState kStopped{
    .running = false, .start_enabled = true, .stop_enabled = false};
constexpr ServerControlState kStarting{
    .running = false, .start_enabled = false, .stop_enabled = false};

}  // namespace

ServerControl::ServerControl(ftp::TFTPServer& server, ftp::UserManager& user_manager,
                             OperatorView& view, ServerControlActions actions,
                             ServerControlSettings settings)
    : server_(server),
      user_manager_(user_manager),
      view_(view),
      actions_(std::move(actions)),
      settings_(settings) {}

void ServerControl::StartServer() {
  // Both buttons are disabled while accounts load and the listener starts.
  Show(kStarting);
  registry_.ResetRegistry();
  try {
    actions_.load_accounts();
    server_.UserAccounts = &user_manager_;
    if (!server_.Active())
      server_.Start();
  } catch (...) {
    // Nothing runs: the operator may start again once the cause is removed.
    Show(kStopped);
    throw;
  }
  Show(kRunning);
  // The worker starts only after a successful start; a throw above skips it.
  actions_.start_worker();
}

bool ServerControl::StopServer() {
  if (!view_.Confirm(kStopQuestion))
    return false;
  // Only Stop is disabled here; running and Start keep their values until CloseEverySession shows
  // the stopped state.
  Show({.running = state_.running, .start_enabled = state_.start_enabled, .stop_enabled = false});
  CloseEverySession();
  return true;
}

bool ServerControl::Exit() {
  if (!view_.Confirm(kExitQuestion))
    return false;
  exit_confirmed_ = true;
  return true;
}

bool ServerControl::CloseRequest() {
  if (!exit_confirmed_) {
    view_.HideWindow();
    return false;
  }
  // Sessions still open after the listener stopped are closed as well; with neither, the log is
  // saved at once.
  if (server_.Active() || registry_.OpenSessions() > 0)
    CloseEverySession();
  actions_.save_session_log();
  view_.RemoveTrayIcon();
  return true;
}

void ServerControl::FTPServer1Connect(ftp::TFTPServerContext& context) {
  actions_.log_session(registry_.Register(context), std::string(kConnected));
}

void ServerControl::FTPServer1Disconnect(ftp::TFTPServerContext& context) {
  actions_.log_session(registry_.Unregister(context), std::string(kLoggedOut));
}

void ServerControl::CloseEverySession() {
  registry_.DisconnectRegistered();
  // A session ends at its next read; its disconnect line is posted on the way.
  // Whatever has not ended by then is closed and waited for by the listener.
  view_.WaitForSessionsToEnd(registry_, settings_.stop_pause);
  // The listener is stopped once the wait returns, whether or not every session has ended in time.
  server_.Stop();
  Show(kStopped);
}

void ServerControl::Show(ServerControlState state) {
  state_ = state;
  view_.ShowServerState(state_);
}

}  // namespace quorvane::app
