#pragma once

class QAction;
class QLabel;
class QMainWindow;
class QWidget;

namespace quorvane {

class FolderBrowser;
class LogListView;

// The controls of the main window that its code works with, named as the
// window was designed.
struct MainWindowControls {
  QWidget* Panel3 = nullptr;
  LogListView* ListBox1 = nullptr;
  LogListView* ListBox3 = nullptr;
  FolderBrowser* folder_browser = nullptr;
  QLabel* status_panel = nullptr;  // panel 0 of StatusBar1
  QAction* FTPServer1 = nullptr;
  QAction* FTPServer2 = nullptr;
  QAction* N5 = nullptr;
  QAction* N3 = nullptr;
  QAction* N8 = nullptr;
  QAction* N6 = nullptr;
};

// Builds the designed window into `window`: the indicator strip across the
// top, the session log over the conversion log, the folder browser on the
// right, the status bar and the main menu, in their designed sizes, colours
// and initial states. Connecting them is the window's business.
MainWindowControls BuildMainWindow(QMainWindow& window);

// Paints the indicator red while the server is not running, green while it runs.
void PaintIndicator(QWidget& panel, bool running);

}  // namespace quorvane
