// quorvane-server: the drop box without a desktop. Runs the start-up of the
// window program in the current folder, starts the FTP server at once and
// prints both activity logs on standard output; SIGINT or SIGTERM is the
// confirmed exit. `user ...` edits the account file instead.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "accounts/account_store.h"
#include "app/app_core.h"
#include "app/server_application.h"
#include "tools/account_commands.h"
#include "tools/headless_view.h"
#include "tools/termination_signals.h"

namespace {

using namespace quorvane;

// The help text is printed for --help or -h as the first argument.
constexpr const char* kHelp = R"(usage: quorvane-server [--port N]
       quorvane-server user add NAME [LEVEL]
       quorvane-server user del NAME
       quorvane-server user list
       quorvane-server --help

Without a command, quorvane-server runs the FTP drop box in the current
folder: it creates FTPInput/ when missing, queues the files left in it, loads
the code table Config/Uni2Big and starts the FTP server at once on port 21
(or N; 0 lets the system choose, and the port is reported), with the accounts
of Config/Acct.cds. Every uploaded file is converted into FTPOutput/NAME.TXT
and the upload moved to FTPBackup/. Every line of the session log and of the
conversion log is printed on standard output as it is appended; state and
errors go to standard error. SIGINT or SIGTERM closes every session, saves
the session log into FTPlog/ and ends the program with status 0, or with
status 1 and the reason when the log could not be saved. Only one copy runs
at a time. Port 21 needs privilege: grant it once with
  sudo setcap cap_net_bind_service=+ep /path/to/quorvane-server

Account commands work on Config/Acct.cds of the current folder (the file must
exist: install -m 600 /dev/null Config/Acct.cds), with the account dialog's
rules; changes count from the next server start.
  user add NAME [LEVEL]  adds NAME, or gives an existing NAME (in any letter
                         case) a new password and level. The password is the
                         first line of standard input, never an argument.
                         LEVEL defaults to 中階管理員; names are cut to 20
                         and levels to 10 columns (a Chinese character counts
                         two).
  user del NAME          deletes the account NAME (any letter case).
  user list              prints each account's name and level, one a line.
)";

// Each line is flushed at once so a pipe or log reader sees it as soon as it is appended.
void PrintLine(const QString& line) {
  const std::string text = line.toStdString();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Reads the password of `user add`; on a terminal it is asked for without echo.
int RunUserCommand(const std::vector<std::string>& args) {
  // Echo is turned off only for `add` with standard input on a terminal; piped passwords are read
  // as they come.
  const bool from_terminal = ::isatty(STDIN_FILENO) && !args.empty() && args[0] == "add";
  termios saved{};
  if (from_terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    // Clearing ECHO alone keeps line editing, so the password is still read as one line.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    // The prompt goes to standard error so standard output carries only the command's report.
    std::fprintf(stderr, "Password for %s: ", args.size() > 1 ? args[1].c_str() : "");
  }
  const int status = tools::RunUserCommand(args, std::string(accounts::kAccountFile), std::cin,
                                           std::cout, std::cerr);
  // The saved settings are put back after the command, and a newline is written because the typed
  // Enter was not echoed.
  if (from_terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
  }
  return status;
}

// from_chars rejects a sign, an empty string and trailing characters; "65536" parses but is over
// 65535 and is refused, while "0" is accepted.
std::optional<std::uint16_t> ParsePort(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

int RunServer(int argc, char** argv, std::uint16_t port) {
  // The application object comes first; TerminationSignals is created next, before start-up, so a
  // signal during start-up is held until the event loop runs.
  QCoreApplication application(argc, argv);
  // From here on a signal waits in its pipe until the event loop takes the
  // exit path, however early it comes.
  tools::TerminationSignals termination;
  app::AppCore core;
  // Both activity logs are printed on standard output through PrintLine; operator errors go to
  // standard error.
  QObject::connect(&core, &app::AppCore::SessionLogAppended, &PrintLine);
  QObject::connect(&core, &app::AppCore::ConversionLogAppended, &PrintLine);
  QObject::connect(&core, &app::AppCore::OperatorError, [](const QString& message) {
    std::fprintf(stderr, "quorvane-server: %s\n", message.toStdString().c_str());
  });

  try {
    // A second copy stops here with status 1 before any server is started.
    if (core.Start() == app::AppCore::StartResult::kAlreadyRunning) {
      std::fprintf(stderr, "quorvane-server: %s\n", app::AppCore::kAlreadyRunningMessage);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvane-server: start-up failed: %s\n", error.what());
    return 1;
  }

  tools::HeadlessView view;
  // The view is the headless one, so every confirmation the service asks for is granted.
  app::ServerApplication service(core, view, {.port = port});
  try {
    service.Control().StartServer();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvane-server: cannot start the FTP server on port %u: %s\n",
                 static_cast<unsigned>(port), error.what());
    return 1;
  }
  // BoundPort is reported rather than port, so a request for port 0 shows the port the system
  // chose.
  std::fprintf(stderr, "quorvane-server: listening on port %u\n",
               static_cast<unsigned>(service.BoundPort()));

  // When Exit() returns false the signal is dropped and the program keeps running; when
  // CloseRequest returns false the loop also keeps running.
  QObject::connect(&termination, &tools::TerminationSignals::Received, [&](int) {
    if (!service.Exit())
      return;
    try {
      if (service.Control().CloseRequest())
        QCoreApplication::exit(0);
    } catch (const std::exception& error) {
      // An exception from CloseRequest is reported as an unsaved session log and ends the program
      // with status 1.
      std::fprintf(stderr, "quorvane-server: session log not saved: %s\n", error.what());
      QCoreApplication::exit(1);
    }
  });
  // The exit status is the value passed to QCoreApplication::exit by the signal handler.
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the locale from the environment instead of the default "C" locale.
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // `user` commands return before any Qt object or server is created.
  if (!args.empty() && args[0] == "user")
    return RunUserCommand({args.begin() + 1, args.end()});

  std::uint16_t port = 21;
  // The only accepted server arguments are `--port N` with a valid N; anything else ends with
  // status 2.
  if (args.size() == 2 && args[0] == "--port" && ParsePort(args[1])) {
    port = *ParsePort(args[1]);
  } else if (!args.empty()) {
    std::fprintf(stderr, "quorvane-server: unknown arguments; see quorvane-server --help\n");
    return 2;
  }
  return RunServer(argc, argv, port);
}
