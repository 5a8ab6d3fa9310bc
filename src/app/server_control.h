#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "app/connection_registry.h"

namespace quorvane::ftp {
class TFTPServer;
class TFTPServerContext;
class UserManager;
}  // namespace quorvane::ftp

namespace quorvane::app {

// What the operator sees of the server: the indicator (green while running)
// and which of the start and stop items can be chosen.
struct ServerControlState {
  bool running = false;
  bool start_enabled = true;
  bool stop_enabled = false;
  bool operator==(const ServerControlState&) const = default;
};

// The questions and the state that server control shows. The window answers
// with message boxes, its menu, indicator and tray icon; the headless server
// with its own rules.
class OperatorView {
 public:
  virtual ~OperatorView() = default;
  // A Yes/No confirmation; true for Yes.
  virtual bool Confirm(std::string_view question) = 0;
  virtual void ShowServerState(const ServerControlState& state) = 0;
  // A close request without a confirmed exit only hides the window.
  virtual void HideWindow() = 0;
  virtual void RemoveTrayIcon() = 0;
  // The pause of a stop or an exit: waits until every session has ended, at
  // most `bound`. The window keeps painting meanwhile, its menus disabled.
  virtual void WaitForSessionsToEnd(ConnectionRegistry& registry, std::chrono::milliseconds bound) {
    registry.WaitUntilNoSessions(bound);
  }
};

// What server control calls in the rest of the application.
struct ServerControlActions {
  // Copies the account store into the user manager; throws when it cannot.
  std::function<void()> load_accounts;
  std::function<void()> start_worker;
  // Posts a session-log line to the UI thread without waiting.
  std::function<void(const std::string& who, const std::string& what)> log_session;
  // Saves the session log to FTPlog; throws naming the file when it cannot.
  std::function<void()> save_session_log;
};

struct ServerControlSettings {
  // How long a stop waits for the closed sessions to end before it goes on.
  std::chrono::milliseconds stop_pause{5000};
};

inline constexpr std::string_view kStopQuestion = "要中止Ftpserver嗎??";
inline constexpr std::string_view kExitQuestion = "要結束FtpServer嗎??";

// Starting and stopping the FTP server, the connect and disconnect hooks with
// their registry, and the exit path. UI thread, except the two hooks, which
// run on session threads.
class ServerControl {
 public:
  ServerControl(ftp::TFTPServer& server, ftp::UserManager& user_manager, OperatorView& view,
                ServerControlActions actions, ServerControlSettings settings = {});

  // Loads the accounts, attaches the user manager, opens the listener and
  // starts a conversion worker for what start-up queued. Throws when the
  // accounts cannot be loaded or the port cannot be bound; the start item is
  // then offered again.
  void StartServer();
  // After a Yes: closes every session and the listener. False when the
  // operator said No.
  bool StopServer();
  // Asks whether to exit; after a Yes the exit is confirmed and the caller
  // requests the close. False when the operator said No.
  bool Exit();
  // A request to close the main window. Without a confirmed exit it hides the
  // window and refuses (false). With one it closes every session and the
  // listener, saves the session log and removes the tray icon (true); when
  // the save throws, the close is abandoned and the exit stays confirmed.
  bool CloseRequest();

  // The server's OnConnect and OnDisconnect hooks.
  void FTPServer1Connect(ftp::TFTPServerContext& context);
  void FTPServer1Disconnect(ftp::TFTPServerContext& context);

  const ServerControlState& State() const { return state_; }
  bool ExitConfirmed() const { return exit_confirmed_; }
  const ConnectionRegistry& Registry() const { return registry_; }

 private:
  // Closes every session, waits for them up to the stop pause, closes the
  // listener and shows the stopped state.
  void CloseEverySession();
  void Show(ServerControlState state);

  ftp::TFTPServer& server_;
  ftp::UserManager& user_manager_;
  OperatorView& view_;
  ServerControlActions actions_;
  ServerControlSettings settings_;
  ConnectionRegistry registry_;
  ServerControlState state_;
  bool exit_confirmed_ = false;
};

}  // namespace quorvane::app
