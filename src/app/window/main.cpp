// quorvane: the FTP drop box on the desktop. Reads no arguments; works in the
// folder it is started in.
#include <QApplication>
#include <QFont>
#include <clocale>

#include "app/window/message_boxes.h"
#include "app/window/quorvane_window.h"

int main(int, char** argv) {
  std::setlocale(LC_ALL, "");
  // Only the program's name reaches the toolkit, so no argument changes what runs.
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  QApplication application(toolkit_argc, toolkit_argv);
  QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK TC")));
  // Hidden to the tray the window is closed to nobody: only the confirmed
  // exit ends the program, not the last box the operator closes.
  QApplication::setQuitOnLastWindowClosed(false);

  quorvane::ModalMessageBoxes boxes;
  quorvane::TQuorvane window(boxes);
  QObject::connect(&window, &quorvane::TQuorvane::ExitCompleted, &application, &QApplication::quit);
  if (!window.StartUp()) {
    return 0;
  }
  window.show();
  return QApplication::exec();
}
