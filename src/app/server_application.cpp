/*
 * Builds the FTP side and wires it to the core. The handlers log and queue through the core.
 * Server control loads accounts, starts the worker and saves the log through the core. AttachHooks
 * routes connect and disconnect events to control, and directory, listing, retrieve and store
 * events to the handlers, which see each session only as its user name and current folder.
 */
#include "app/server_application.h"

#include <QCoreApplication>
#include <QEvent>
#include <stdexcept>
#include <string>

#include "accounts/account_store.h"
#include "app/app_core.h"
#include "ftp/commands/command_tables.h"
#include "ftp/engine/server_context.h"

namespace quorvane::app {
namespace {

SessionView ViewOf(const ftp::TFTPServerContext& session) {
  return {session.Username, session.CurrentDir};
}

}  // namespace

// Member order matters here. handlers_ reads core.Paths() as it is built, and control_ takes
// server_ and user_manager_, which are declared, and so built, before it.
ServerApplication::ServerApplication(AppCore& core, OperatorView& view, Settings settings)
    : core_(core),
      handlers_(
          core.Paths().InputDir,
          {
              .log_session = [&core](const std::string& who,
                                     const std::string& what) { core.LogSession(who, what); },
              .push_job = [&core](const std::string& file,
                                  const std::string& user) { core.Queue().PushJob(file, user); },
              .request_worker_start = [&core] { core.RequestStartWorker(); },
          }),
      server_(ftp::RegisterFTPCommands),
      control_(server_, user_manager_, view,
               {
                   // The file is read at every start, so accounts changed
                   // since (by the dialog or `user add`) count from then on.
                   .load_accounts =
                       [this] {
                         // Without its folders (start-up stopped early) the
                         // server would have no root to keep clients in.
                         if (core_.Paths().InputDir.empty())
                           throw std::runtime_error(
                               "the working folders are not known: start-up did not complete");
                         // A throw from reading the file reaches StartServer, which shows the
                         // stopped state and rethrows it.
                         const accounts::AccountStore store(core_.Paths().AccountFilePath());
                         user_manager_.LoadAccounts(store);
                       },
                   .start_worker = [this] { core_.StartWorker(); },
                   .log_session = [this](const std::string& who,
                                         const std::string& what) { core_.LogSession(who, what); },
                   .save_session_log =
                       [this] {
                         // The lines that the closed sessions posted on their
                         // way out belong in the saved log.
                         QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                         // This must follow the flush: the save clears both logs, so a line
                         // delivered after it would go into the next log instead.
                         core_.SaveSessionLog();
                       },
               },
               {.stop_pause = settings.stop_pause}) {
  // Set before any start; the port is used when StartServer starts the listener.
  server_.DefaultPort = settings.port;
  AttachHooks();
}

ServerApplication::~ServerApplication() {
  // Stop runs in the body, while handlers_, control_ and the user manager still exist; the members
  // are destroyed only after it returns.
  server_.Stop();
}

bool ServerApplication::Exit() {
  const bool confirmed = control_.Exit();
  // The flag is copied even on a refusal. Control sets it only to true, so a refusal keeps the
  // earlier answer.
  core_.SetExitConfirmed(control_.ExitConfirmed());
  return confirmed;
}

void ServerApplication::AttachHooks() {
  server_.OnConnect = [this](ftp::TFTPServerContext& session) {
    control_.FTPServer1Connect(session);
  };
  server_.OnDisconnect = [this](ftp::TFTPServerContext& session) {
    control_.FTPServer1Disconnect(session);
  };
  server_.OnChangeDirectory = [this](ftp::TFTPServerContext& session, std::string& directory) {
    handlers_.FTPServer1ChangeDirectory(ViewOf(session), directory);
  };
  // The two trailing strings from the engine are not passed on.
  server_.OnListDirectory = [this](ftp::TFTPServerContext& session, const std::string& path,
                                   ftp::TFTPListOutput& listing, const std::string&,
                                   const std::string&) {
    handlers_.FTPServer1ListDirectory(ViewOf(session), path, listing);
  };
  server_.OnRetrieveFile = [this](ftp::TFTPServerContext& session, const std::string& file_name,
                                  std::unique_ptr<ftp::Stream>& stream) {
    handlers_.FTPServer1RetrieveFile(ViewOf(session), file_name, stream);
  };
  server_.OnStoreFile = [this](ftp::TFTPServerContext& session, const std::string& file_name,
                               bool append, std::unique_ptr<ftp::Stream>& stream) {
    handlers_.FTPServer1StoreFile(ViewOf(session), file_name, append, stream);
  };
}

}  // namespace quorvane::app
