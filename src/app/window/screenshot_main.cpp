// quorvane-screenshot OUTPUT_DIR: renders the main window, started in the
// current folder with the server running and a few log lines, and the account
// dialog to OUTPUT_DIR/quorvane-window.png and OUTPUT_DIR/quorvane-accounts.png.
// scripts/screenshot runs it under Xvfb in a prepared folder.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/window/account_dialog.h"
#include "app/window/message_boxes.h"
#include "app/window/quorvane_window.h"

namespace {

using namespace quorvane;

// Lets the window lay out, take the posted log lines and paint.
void Settle() {
  QEventLoop loop;
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Save(QWidget& widget, const QString& file) {
  if (!widget.grab().save(file)) {
    std::fprintf(stderr, "quorvane-screenshot: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

void LogSampleSession(app::AppCore& core) {
  const std::string input = core.Paths().InputDir;
  core.LogSession("192.168.1.5", "連線");
  core.LogSession("alice", "CHG   :" + input + "daily");
  core.LogSession("alice", "List  :" + input + "daily/");
  core.LogSession("alice", "Sto   :" + input + "daily/REPORT3");
  core.LogSession("192.168.1.7", "連線");
  core.LogSession("bob", "Rev Fn:" + input + "README");
  core.LogSession("192.168.1.7", "登出");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-screenshot OUTPUT_DIR\n");
    return 2;
  }
  int toolkit_argc = 1;
  QApplication application(toolkit_argc, argv);
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK TC")));
  const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));

  ModalMessageBoxes boxes;
  WindowSettings settings;
  settings.server.port = 0;  // nothing here needs port 21
  TQuorvane window(boxes, settings);
  if (!window.StartUp()) {
    return 1;
  }
  window.show();
  try {
    window.Server().Control().StartServer();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvane-screenshot: cannot start the server: %s\n", error.what());
    return 1;
  }
  LogSampleSession(window.Core());
  Settle();
  if (!Save(window, output.filePath(QStringLiteral("quorvane-window.png")))) {
    return 1;
  }

  TAcct& dialog = *window.AccountDialog();
  dialog.show();
  Settle();
  return Save(dialog, output.filePath(QStringLiteral("quorvane-accounts.png"))) ? 0 : 1;
}
