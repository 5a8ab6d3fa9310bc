/*
 * Checks the main window that BuildMainWindow builds, and the FolderBrowser widget. MenuItems
 * flattens the menu bar into one record per item: menu caption, object name, caption (or "-" for a
 * separator), enabled and checked. A whole menu layout therefore compares in one EXPECT_EQ, and
 * PrintTo keeps a failing diff readable. The size, colour and font checks read the controls that
 * BuildMainWindow returns, and PaintIndicator must switch the indicator between green and red. The
 * folder browser test works in a temporary tree and confirms that browsing never changes the
 * process's current directory.
 */
#include "app/window/main_window_layout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>

#include "app/window/folder_browser.h"
#include "app/window/log_list_view.h"

namespace quorvane {
namespace {

struct MenuItem {
  QString menu;
  QString object_name;
  QString caption;
  bool enabled;
  bool checked;
  // The defaulted comparison compares every field in declaration order.
  bool operator==(const MenuItem&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print records in failure
// messages.
void PrintTo(const MenuItem& item, std::ostream* out) {
  *out << item.menu.toStdString() << "/" << item.object_name.toStdString() << " "
       << item.caption.toStdString() << " enabled=" << item.enabled << " checked=" << item.checked;
}

std::vector<MenuItem> MenuItems(QMainWindow& window) {
  std::vector<MenuItem> items;
  for (QAction* menu : window.menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      // Separators have no caption of their own, so they are recorded as "-" to keep their place
      // in the order.
      items.push_back({menu->text(), item->objectName(), item->isSeparator() ? "-" : item->text(),
                       item->isEnabled(), item->isChecked()});
    }
  }
  return items;
}

TEST(MainWindowLayout, MenusInTheDesignedOrderAndStates) {
  QMainWindow window;
  BuildMainWindow(window);
  const QString file = QStringLiteral("檔案");
  const QString settings = QStringLiteral("設定");
  // At first only the start item is disabled-free: start is enabled and stop is disabled. The last
  // settings item starts ticked, and separators count as enabled.
  const std::vector<MenuItem> expected = {
      {file, "FTPServer1", QStringLiteral("啟動FTPServer"), true, false},
      {file, "FTPServer2", QStringLiteral("停止FTPServer"), false, false},
      {file, "", "-", true, false},
      {file, "N5", QStringLiteral("結束"), true, false},
      {settings, "N3", QStringLiteral("帳號資訊"), true, false},
      {settings, "", "-", true, false},
      {settings, "N8", QStringLiteral("停止自動轉檔"), true, false},
      {settings, "N6", QStringLiteral("自動轉檔"), true, true},
  };
  EXPECT_EQ(MenuItems(window), expected);
}

TEST(MainWindowLayout, DesignedCaptionSizesColoursAndFont) {
  QMainWindow window;
  const MainWindowControls controls = BuildMainWindow(window);
  window.show();

  EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvane"));
  EXPECT_EQ(window.width(), 736);
  // The menu bar height is subtracted, so the 554 is checked against the area below the menu.
  EXPECT_EQ(window.height() - window.menuBar()->height(), 554);
  EXPECT_EQ(controls.Panel3->height(), 25);
  EXPECT_EQ(controls.Panel3->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(controls.folder_browser->width(), 160);
  EXPECT_EQ(controls.status_panel->width(), 150);
  EXPECT_EQ(controls.status_panel->text(), QString());

  EXPECT_EQ(controls.ListBox1->palette().color(QPalette::Base), QColor(192, 220, 192));
  EXPECT_EQ(controls.ListBox1->font().family(), QStringLiteral("AR PL UKai TW"));
  EXPECT_EQ(controls.ListBox1->font().pixelSize(), 13);
  EXPECT_GT(controls.ListBox3->geometry().top(), controls.ListBox1->geometry().bottom());

  // True paints the indicator green and false brings back the red it started with.
  PaintIndicator(*controls.Panel3, true);
  EXPECT_EQ(controls.Panel3->palette().color(QPalette::Window), QColor(0, 128, 0));
  PaintIndicator(*controls.Panel3, false);
  EXPECT_EQ(controls.Panel3->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// The names a list shows, without the indentation of the folder list.
QStringList Names(const QListWidget& list) {
  QStringList names;
  for (int row = 0; row < list.count(); ++row) {
    // trimmed drops the leading indentation that the folder list uses to show depth.
    names.append(list.item(row)->text().trimmed());
  }
  return names;
}

TEST(FolderBrowser, ListsTheOpenedFolderWithoutChangingTheCurrentDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("FTPInput/sub")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
  // The dot file checks that the file list shows hidden files too; it sorts before "A".
  for (const char* name : {"FTPInput/A", "FTPInput/.hidden", "elsewhere/B"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Saved so the end of the test can prove that opening and clicking folders never changed the
  // process's current directory.
  const QString before = QDir::currentPath();
  FolderBrowser browser;
  auto* folders = browser.findChild<QListWidget*>(QStringLiteral("DirectoryListBox1"));
  auto* files = browser.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
  ASSERT_NE(folders, nullptr);
  ASSERT_NE(files, nullptr);
  const auto click = [&](const QString& name) {
    // MatchEndsWith finds an entry despite its indentation. Exactly one match is required, and an
    // ASSERT inside the lambda returns only from the lambda, not from the test.
    const QList<QListWidgetItem*> found = folders->findItems(name, Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // Emitting itemClicked directly runs the browser's click handling without needing real mouse
    // coordinates.
    emit folders->itemClicked(found[0]);
  };

  browser.OpenFolder(dir.filePath(QStringLiteral("FTPInput")));
  EXPECT_EQ(browser.CurrentFolder(), dir.filePath(QStringLiteral("FTPInput")));
  EXPECT_EQ(Names(*files), (QStringList{QStringLiteral(".hidden"), QStringLiteral("A")}));
  // Its parents down to it, selected, then its sub-folder.
  EXPECT_EQ(
      Names(*folders).mid(Names(*folders).size() - 3),
      (QStringList{QDir(dir.path()).dirName(), QStringLiteral("FTPInput"), QStringLiteral("sub")}));
  EXPECT_EQ(folders->currentItem()->text().trimmed(), QStringLiteral("FTPInput"));

  // The operator goes up one folder and into another.
  click(QDir(dir.path()).dirName());
  // The base folder holds only sub-folders, so its file list is empty.
  EXPECT_EQ(Names(*files), QStringList{});
  click(QStringLiteral("elsewhere"));
  EXPECT_EQ(browser.CurrentFolder(), dir.filePath(QStringLiteral("elsewhere")));
  EXPECT_EQ(Names(*files), QStringList{QStringLiteral("B")});
  EXPECT_EQ(QDir::currentPath(), before);
}

}  // namespace
}  // namespace quorvane
