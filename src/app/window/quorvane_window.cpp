#include "app/window/quorvane_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <algorithm>
#include <exception>

#include "app/window/account_dialog.h"
#include "app/window/folder_browser.h"
#include "app/window/log_list_model.h"
#include "app/window/log_list_view.h"
#include "app/window/message_boxes.h"
#include "app/window/tray_icon.h"

namespace quorvane {
namespace {

// How long one wait for the closed sessions may hold the window before it
// paints again.
constexpr std::chrono::milliseconds kPaintInterval{15};

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TQuorvane::TQuorvane(MessageBoxes& boxes, WindowSettings settings, QWidget* parent)
    : QMainWindow(parent),
      boxes_(boxes),
      settings_(std::move(settings)),
      core_(settings_.core),
      controls_(BuildMainWindow(*this)),
      session_lines_(new LogListModel(this)),
      conversion_lines_(new LogListModel(this)),
      tray_(new TrayIcon(this)) {
  controls_.ListBox1->setModel(session_lines_);
  controls_.ListBox3->setModel(conversion_lines_);
  ConnectCore();
  ConnectMenu();
  connect(tray_, &TrayIcon::ShowRequested, this, &TQuorvane::ShowFromTray);
}

// The server goes before the core whose logs and queue its hooks use.
TQuorvane::~TQuorvane() {
  server_.reset();
}

void TQuorvane::ConnectCore() {
  connect(&core_, &app::AppCore::SessionLogAppended, session_lines_, &LogListModel::AppendLine);
  connect(&core_, &app::AppCore::ConversionLogAppended, conversion_lines_,
          &LogListModel::AppendLine);
  connect(&core_, &app::AppCore::LogsCleared, this, [this] {
    session_lines_->Clear();
    conversion_lines_->Clear();
  });
  connect(&core_, &app::AppCore::StatusTextChanged, controls_.status_panel, &QLabel::setText);
  connect(&core_, &app::AppCore::AutoConvertChanged, this, &TQuorvane::ShowAutoConvert);
  connect(&core_, &app::AppCore::OperatorError, this,
          [this](const QString& message) { boxes_.Error(this, message); });
}

void TQuorvane::ConnectMenu() {
  connect(controls_.FTPServer1, &QAction::triggered, this, &TQuorvane::FTPServer1Click);
  connect(controls_.FTPServer2, &QAction::triggered, this, &TQuorvane::FTPServer2Click);
  connect(controls_.N5, &QAction::triggered, this, &TQuorvane::N5Click);
  connect(controls_.N3, &QAction::triggered, this, &TQuorvane::N3Click);
  connect(controls_.N8, &QAction::triggered, this, &TQuorvane::ToggleAutoConvert);
  connect(controls_.N6, &QAction::triggered, this, &TQuorvane::ToggleAutoConvert);
}

bool TQuorvane::StartUp() {
  try {
    if (core_.Start() == app::AppCore::StartResult::kAlreadyRunning) {
      boxes_.Notice(this, FromUtf8(app::AppCore::kAlreadyRunningMessage));
      return false;
    }
  } catch (const std::exception& error) {
    boxes_.Error(this, QString::fromUtf8(error.what()));
  }
  // After a failed step too: the operator may still start the server once
  // the cause is removed, as far as the folders were found.
  controls_.folder_browser->OpenFolder(QString::fromStdString(core_.Paths().InputDir));
  server_ = std::make_unique<app::ServerApplication>(core_, *this, settings_.server);
  // Even after a failed step: without the icon a closed window could not
  // be brought back.
  AddTrayIcon();
  OpenAccountDialog();
  return true;
}

// The dialog keeps the account file open for the whole run; when it cannot
// be opened, the dialog shows no accounts and refuses changes.
void TQuorvane::OpenAccountDialog() {
  try {
    account_store_ = std::make_unique<accounts::AccountStore>(core_.Paths().AccountFilePath());
  } catch (const std::exception& error) {
    boxes_.Error(this, QString::fromUtf8(error.what()));
  }
  account_dialog_ = std::make_unique<TAcct>(account_store_.get(), boxes_, this);
}

void TQuorvane::AddTrayIcon() {
  tray_->AddTrayIcon();
}

void TQuorvane::RemoveTrayIcon() {
  tray_->RemoveTrayIcon();
}

bool TQuorvane::Confirm(std::string_view question) {
  return boxes_.Confirm(this, FromUtf8(question));
}

void TQuorvane::ShowServerState(const app::ServerControlState& state) {
  PaintIndicator(*controls_.Panel3, state.running);
  controls_.FTPServer1->setEnabled(state.start_enabled);
  controls_.FTPServer2->setEnabled(state.stop_enabled);
}

void TQuorvane::HideWindow() {
  hide();
}

// Sessions end on their own threads; meanwhile the window repaints and
// takes the log lines they post, but takes no operator input.
void TQuorvane::WaitForSessionsToEnd(app::ConnectionRegistry& registry,
                                     std::chrono::milliseconds bound) {
  waiting_for_sessions_ = true;
  menuBar()->setEnabled(false);
  using std::chrono::milliseconds;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (registry.WaitUntilNoSessions(std::clamp(left, milliseconds(0), kPaintInterval)) ||
        left <= milliseconds(0)) {
      break;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  menuBar()->setEnabled(true);
  waiting_for_sessions_ = false;
}

template <typename Action>
void TQuorvane::RunAction(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    boxes_.Error(this, QString::fromUtf8(error.what()));
  }
}

void TQuorvane::FTPServer1Click() {
  RunAction([this] { server_->Control().StartServer(); });
}

void TQuorvane::FTPServer2Click() {
  RunAction([this] { server_->Control().StopServer(); });
}

void TQuorvane::N5Click() {
  if (server_->Exit()) {
    close();
  }
}

void TQuorvane::N3Click() {
  account_dialog_->exec();
}

// Both items flip the mode, the ticked one as well; the items then show it.
void TQuorvane::ToggleAutoConvert() {
  core_.SetAutoConvert(!core_.AutoConvert());
  ShowAutoConvert(core_.AutoConvert());
}

void TQuorvane::ShowAutoConvert(bool on) {
  controls_.N6->setChecked(on);
  controls_.N8->setChecked(!on);
}

void TQuorvane::ShowFromTray() {
  showNormal();
  raise();
  activateWindow();
}

void TQuorvane::closeEvent(QCloseEvent* event) {
  event->ignore();
  // A second close while a stop or exit waits for its sessions is dropped.
  if (waiting_for_sessions_) {
    return;
  }
  RunAction([&] {
    if (server_->Control().CloseRequest()) {
      event->accept();
      emit ExitCompleted();
    }
  });
}

}  // namespace quorvane
