#include "app/window/main_window_layout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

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
  bool operator==(const MenuItem&) const = default;
};

void PrintTo(const MenuItem& item, std::ostream* out) {
  *out << item.menu.toStdString() << "/" << item.object_name.toStdString() << " "
       << item.caption.toStdString() << " enabled=" << item.enabled << " checked=" << item.checked;
}

std::vector<MenuItem> MenuItems(QMainWindow& window) {
  std::vector<MenuItem> items;
  for (QAction* menu : window.menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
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

  PaintIndicator(*controls.Panel3, true);
  EXPECT_EQ(controls.Panel3->palette().color(QPalette::Window), QColor(0, 128, 0));
  PaintIndicator(*controls.Panel3, false);
  EXPECT_EQ(controls.Panel3->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST(FolderBrowser, ListsTheOpenedFolderWithoutChangingTheCurrentDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("FTPInput/sub")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
  for (const char* name : {"FTPInput/A", "FTPInput/.hidden", "elsewhere/B"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString before = QDir::currentPath();
  FolderBrowser browser;
  auto* files = browser.findChild<QListView*>(QStringLiteral("FileListBox1"));
  ASSERT_NE(files, nullptr);
  const auto listed = [&] {
    QStringList names;
    for (int row = 0; row < files->model()->rowCount(); ++row) {
      names.append(files->model()->index(row, 0).data().toString());
    }
    return names;
  };

  // Opened before it is shown, as start-up does.
  browser.OpenFolder(dir.filePath(QStringLiteral("FTPInput")));
  browser.resize(160, 400);
  browser.show();
  EXPECT_EQ(listed(), (QStringList{QStringLiteral(".hidden"), QStringLiteral("A")}));
  EXPECT_EQ(browser.CurrentFolder(), dir.filePath(QStringLiteral("FTPInput")));
  // The tree shows the opened folder, its parents unfolded.
  auto* folders = browser.findChild<QTreeView*>(QStringLiteral("DirectoryListBox1"));
  ASSERT_NE(folders, nullptr);
  const auto* model = static_cast<const QFileSystemModel*>(folders->model());
  EXPECT_EQ(model->filePath(folders->currentIndex()), dir.filePath(QStringLiteral("FTPInput")));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return folders->viewport()->rect().intersects(folders->visualRect(folders->currentIndex()));
      },
      5000));

  // The operator clicks another folder in the tree.
  emit folders->clicked(model->index(dir.filePath(QStringLiteral("elsewhere"))));
  EXPECT_EQ(listed(), QStringList{QStringLiteral("B")});
  EXPECT_EQ(browser.CurrentFolder(), dir.filePath(QStringLiteral("elsewhere")));
  EXPECT_EQ(QDir::currentPath(), before);
}

}  // namespace
}  // namespace quorvane
