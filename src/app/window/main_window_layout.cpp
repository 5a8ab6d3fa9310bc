/*
 * Builds the main window's widgets in code and hands back pointers to those the window wires up.
 * The indicator strip sits above a horizontal splitter holding the two stacked logs and the folder
 * browser, with the status label and menus after them. Sizes are set last, once the menu bar and
 * status bar exist, because the initial split depends on their measured heights.
 */
#include "app/window/main_window_layout.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/window/folder_browser.h"
#include "app/window/log_list_view.h"

namespace quorvane {
namespace {

constexpr int kClientWidth = 736;
constexpr int kClientHeight = 554;
constexpr int kIndicatorHeight = 25;
constexpr int kBrowserWidth = 160;
constexpr int kStatusPanelWidth = 150;
constexpr int kSessionLogFontPixels = 13;
const QColor kSessionLogBackground(192, 220, 192);
const QColor kIndicatorStopped(255, 0, 0);
const QColor kIndicatorRunning(0, 128, 0);

QAction* AddItem(QMenu* menu, const char* object_name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  // The object name is the designed control name, so the item can be looked up by it.
  item->setObjectName(QString::fromLatin1(object_name));
  return item;
}

QWidget* BuildIndicator(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("Panel3"));
  panel->setFixedHeight(kIndicatorHeight);
  panel->setAutoFillBackground(true);
  // It starts red, since no server runs when the window is built.
  PaintIndicator(*panel, false);
  return panel;
}

LogListView* BuildSessionLog(QWidget* parent) {
  auto* list = new LogListView(parent);
  list->setObjectName(QStringLiteral("ListBox1"));
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, kSessionLogBackground);
  list->setPalette(palette);
  // The designed face is 標楷體, a Kai face; on Linux that is AR PL UKai TW.
  QFont font(QStringLiteral("AR PL UKai TW"));
  font.setPixelSize(kSessionLogFontPixels);
  list->setFont(font);
  return list;
}

void BuildMenu(QMainWindow& window, MainWindowControls& controls) {
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("檔案"));
  controls.FTPServer1 = AddItem(file, "FTPServer1", QStringLiteral("啟動FTPServer"));
  controls.FTPServer2 = AddItem(file, "FTPServer2", QStringLiteral("停止FTPServer"));
  // Stop is off until the server runs.
  controls.FTPServer2->setEnabled(false);
  file->addSeparator();
  controls.N5 = AddItem(file, "N5", QStringLiteral("結束"));

  QMenu* settings = window.menuBar()->addMenu(QStringLiteral("設定"));
  controls.N3 = AddItem(settings, "N3", QStringLiteral("帳號資訊"));
  settings->addSeparator();
  controls.N8 = AddItem(settings, "N8", QStringLiteral("停止自動轉檔"));
  controls.N6 = AddItem(settings, "N6", QStringLiteral("自動轉檔"));
  // Both auto-convert items are checkable, and the mode starts on, so only N6 is ticked.
  controls.N8->setCheckable(true);
  controls.N6->setCheckable(true);
  controls.N6->setChecked(true);
}

}  // namespace

void PaintIndicator(QWidget& panel, bool running) {
  QPalette palette = panel.palette();
  // Window is the role that autoFillBackground paints.
  palette.setColor(QPalette::Window, running ? kIndicatorRunning : kIndicatorStopped);
  panel.setPalette(palette);
}

MainWindowControls BuildMainWindow(QMainWindow& window) {
  MainWindowControls controls;
  window.setObjectName(QStringLiteral("Quorvane"));
  window.setWindowTitle(QStringLiteral("Quorvane"));

  auto* client = new QWidget(&window);
  controls.Panel3 = BuildIndicator(client);
  controls.ListBox1 = BuildSessionLog(client);
  controls.ListBox3 = new LogListView(client);
  controls.ListBox3->setObjectName(QStringLiteral("ListBox3"));
  controls.folder_browser = new FolderBrowser(client);

  auto* logs = new QSplitter(Qt::Vertical, client);
  // Neither log can be dragged shut.
  logs->setChildrenCollapsible(false);
  logs->addWidget(controls.ListBox1);
  logs->addWidget(controls.ListBox3);
  auto* main_area = new QSplitter(Qt::Horizontal, client);
  main_area->setChildrenCollapsible(false);
  main_area->addWidget(logs);
  main_area->addWidget(controls.folder_browser);
  // On resize the logs take all extra width and the browser keeps its size.
  main_area->setStretchFactor(0, 1);
  main_area->setStretchFactor(1, 0);

  auto* layout = new QVBoxLayout(client);
  // No margins or spacing, so the strip and the splitter fill the client area edge to edge.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(controls.Panel3);
  layout->addWidget(main_area, 1);
  window.setCentralWidget(client);

  controls.status_panel = new QLabel(&window);
  controls.status_panel->setFixedWidth(kStatusPanelWidth);
  window.statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  window.statusBar()->setSizeGripEnabled(false);
  window.statusBar()->addWidget(controls.status_panel);

  BuildMenu(window, controls);

  // The designed client area excludes the menu bar, as on the desktop the
  // window was drawn for.
  window.resize(kClientWidth, kClientHeight + window.menuBar()->sizeHint().height());
  // The logs get what the browser and the splitter handle leave: with a 6-pixel handle, 736 - 160
  // - 6 = 570.
  const int logs_width = kClientWidth - kBrowserWidth - main_area->handleWidth();
  main_area->setSizes({logs_width, kBrowserWidth});
  const int logs_height =
      kClientHeight - kIndicatorHeight - window.statusBar()->sizeHint().height();
  // The session log gets two thirds of the height left below the strip and status bar, and the
  // conversion log the rest, so rounding loses no pixel: 505 gives 336 and 169.
  logs->setSizes({logs_height * 2 / 3, logs_height - logs_height * 2 / 3});
  return controls;
}

}  // namespace quorvane
