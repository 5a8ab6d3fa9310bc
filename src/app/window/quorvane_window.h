#pragma once

#include <QMainWindow>
#include <memory>

#include "app/app_core.h"
#include "app/server_application.h"
#include "app/server_control.h"
#include "app/window/main_window_layout.h"

namespace quorvane {

class LogListModel;
class MessageBoxes;
class TAcct;
class TrayIcon;

// What the window builds its core and server with; tests shorten and redirect.
struct WindowSettings {
  app::AppCore::Settings core = app::AppCore::DefaultSettings();
  app::ServerApplication::Settings server;
};

// The main window: a view of the application core that shows both logs, the
// server state and the last worker slot, and sends the operator's menu
// choices to server control. Closing it only hides it to the tray icon
// unless the operator has confirmed the exit.
class TQuorvane : public QMainWindow, public app::OperatorView {
  Q_OBJECT

 public:
  explicit TQuorvane(MessageBoxes& boxes, WindowSettings settings = {}, QWidget* parent = nullptr);
  ~TQuorvane() override;

  // The start-up sequence in the process's current folder. False when another
  // copy runs: the notice has been shown and the program is to end. A failed
  // step is shown in the error box; the window goes on without the rest.
  bool StartUp();

  void AddTrayIcon();

  app::AppCore& Core() { return core_; }
  // Exists from start-up on.
  app::ServerApplication& Server() { return *server_; }
  TAcct* AccountDialog() { return account_dialog_.get(); }
  TrayIcon& Tray() { return *tray_; }
  const MainWindowControls& Controls() const { return controls_; }

  // What server control shows through the window.
  bool Confirm(std::string_view question) override;
  void ShowServerState(const app::ServerControlState& state) override;
  void HideWindow() override;
  void RemoveTrayIcon() override;
  void WaitForSessionsToEnd(app::ConnectionRegistry& registry,
                            std::chrono::milliseconds bound) override;

 signals:
  // The confirmed exit has completed; the program ends.
  void ExitCompleted();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectCore();
  void ConnectMenu();
  void OpenAccountDialog();
  void FTPServer1Click();
  void FTPServer2Click();
  void N5Click();
  void N3Click();
  void ToggleAutoConvert();
  void ShowAutoConvert(bool on);
  void ShowFromTray();
  // Runs an operator action; a failure stops it there and is shown.
  template <typename Action>
  void RunAction(Action action);

  MessageBoxes& boxes_;
  WindowSettings settings_;
  app::AppCore core_;
  MainWindowControls controls_;
  LogListModel* session_lines_;
  LogListModel* conversion_lines_;
  TrayIcon* tray_;
  std::unique_ptr<app::ServerApplication> server_;
  std::unique_ptr<accounts::AccountStore> account_store_;
  std::unique_ptr<TAcct> account_dialog_;
  bool waiting_for_sessions_ = false;
};

}  // namespace quorvane
