#pragma once

#include <chrono>
#include <cstdint>

#include "accounts/user_manager.h"
#include "app/server_control.h"
#include "app/session_event_handlers.h"
#include "ftp/engine/ftp_server.h"

namespace quorvane::app {

class AppCore;

// The FTP side joined to the application core: the server with every
// command, the user manager filled from the account file at each start, the
// file-event handlers on the upload folder and server control. The desktop
// window and the headless server build one after AppCore::Start() has
// succeeded, and drive the server through Control(). UI thread.
class ServerApplication {
 public:
  struct Settings {
    std::uint16_t port = 21;  // 0: the system picks one (tests)
    std::chrono::milliseconds stop_pause{5000};
  };

  ServerApplication(AppCore& core, OperatorView& view, Settings settings);
  ServerApplication(const ServerApplication&) = delete;
  ServerApplication& operator=(const ServerApplication&) = delete;
  // Closes the listener and every session before the hooks' targets go.
  ~ServerApplication();

  ServerControl& Control() { return control_; }
  // Exit with confirmation; the core's flag follows the answer.
  bool Exit();
  // The port the listener is bound to while the server runs, else 0.
  std::uint16_t BoundPort() const { return server_.BoundPort(); }

 private:
  void AttachHooks();

  AppCore& core_;
  accounts::TUserManager user_manager_;
  SessionEventHandlers handlers_;
  ftp::TFTPServer server_;
  ServerControl control_;
};

}  // namespace quorvane::app
