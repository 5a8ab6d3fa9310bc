/*
 * Runs the whole TQuorvane window against a temporary base folder, which the fixture makes the
 * process's current directory. A FakeMessageBoxes answers each question and records notices and
 * errors. Start() builds the window with fixed settings: the single-instance answer, a small
 * worker buffer, a port the system picks and a stop pause. It then calls StartUp and shows the
 * window. Tests trigger menu actions and compare a MenuState snapshot (start enabled, stop
 * enabled, indicator colour) and the log lists. The destructor drops the window before restoring
 * the previous directory.
 */
#include "app/window/quorvane_window.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "accounts/account_store.h"
#include "app/window/folder_browser.h"
#include "app/window/log_list_view.h"
#include "app/window/tray_icon.h"
#include "fake_message_boxes.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"
#include "platform/tcp_connection.h"

namespace quorvane {
namespace {

// The indicator is red while the server is stopped and green while it runs, the same colours the
// layout test expects from PaintIndicator.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// What the operator sees of the server state.
struct MenuState {
  bool start_enabled;
  bool stop_enabled;
  QColor indicator;
  bool operator==(const MenuState&) const = default;
};

void PrintTo(const MenuState& state, std::ostream* out) {
  *out << "start " << state.start_enabled << ", stop " << state.stop_enabled << ", "
       << state.indicator.name().toStdString();
}

// A window started in a fresh base folder holding an empty account file, the
// log folder and two files left in the upload folder; the server listens on
// a port the system picks.
class WindowTest : public testing::Test {
 protected:
  // The previous directory is saved first, since the constructor moves into the base folder and
  // the destructor must move back.
  WindowTest() : previous_dir_(std::filesystem::current_path()) {
    QDir base(base_.path());
    base.mkpath(QStringLiteral("Config"));
    base.mkpath(QStringLiteral("FTPlog"));
    base.mkpath(QStringLiteral("FTPInput"));
    for (const char* name : {"FTPInput/A", "FTPInput/B"}) {
      QFile file(base.filePath(QString::fromLatin1(name)));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The account file must exist before start-up; the failed-start test removes it to show the
    // error that follows.
    accounts::AccountStore::CreateEmptyFile(Path("Config/Acct.cds"));
    // The folders and files are made by full path first. Only then does the process move into the
    // base folder, so the window finds Config, FTPlog and FTPInput by relative names.
    std::filesystem::current_path(base_.path().toStdString());
  }
  ~WindowTest() override {
    // The window goes first, while the base folder is still the current directory.
    window_.reset();
    std::filesystem::current_path(previous_dir_);
  }

  std::filesystem::path Path(const char* relative) const {
    return std::filesystem::path(base_.path().toStdString()) / relative;
  }

  TQuorvane& Start(bool only_copy = true) {
    WindowSettings settings;
    // only_copy decides what the single-instance check returns; false makes start-up behave as a
    // second copy.
    settings.core.check_single_instance = [only_copy] { return only_copy; };
    settings.core.worker_buffer_size = 4096;
    // Port 0 lets the system pick a free port, which BoundPort reports once the server is started.
    settings.server = {.port = 0, .stop_pause = std::chrono::milliseconds(2000)};
    window_ = std::make_unique<TQuorvane>(boxes_, std::move(settings));
    // StartUp's result is kept for the tests to check, and the window is shown either way.
    started_ = window_->StartUp();
    window_->show();
    return *window_;
  }

  const MainWindowControls& Controls() const { return window_->Controls(); }
  QColor Indicator() const { return Controls().Panel3->palette().color(QPalette::Window); }
  MenuState Menu() const {
    return {Controls().FTPServer1->isEnabled(), Controls().FTPServer2->isEnabled(), Indicator()};
  }
  static QStringList Rows(const LogListView* list) {
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      rows.append(list->model()->index(row, 0).data().toString());
    }
    return rows;
  }
  std::vector<std::filesystem::path> SavedLogs() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Path("FTPlog"))) {
      files.push_back(entry.path());
    }
    return files;
  }

  QTemporaryDir base_;
  std::filesystem::path previous_dir_;
  FakeMessageBoxes boxes_;
  std::unique_ptr<TQuorvane> window_;
  bool started_ = false;
};

TEST_F(WindowTest, StartUpShowsTheScanTheUploadFolderAndTheTrayIcon) {
  TQuorvane& window = Start();
  ASSERT_TRUE(started_);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(QLatin1Char('\n')).toStdString();

  QStringList messages;
  for (const QString& line : Rows(Controls().ListBox3)) {
    // The first 15 characters of each line are a prefix that the test skips. The rest is sorted,
    // because the two files may be queued in either order.
    messages.append(line.mid(15));
  }
  messages.sort();
  EXPECT_EQ(messages,
            (QStringList{QStringLiteral("加入Queue : A"), QStringLiteral("加入Queue : B")}));
  EXPECT_EQ(Controls().folder_browser->CurrentFolder(), base_.filePath(QStringLiteral("FTPInput")));
  auto* folders = window.findChild<QListWidget*>(QStringLiteral("DirectoryListBox1"));
  ASSERT_NE(folders, nullptr);
  EXPECT_EQ(folders->currentItem()->text().trimmed(), QStringLiteral("FTPInput"));
  EXPECT_TRUE(window.Tray().TrayIconShown());
  EXPECT_EQ(window.Tray().icon().toolTip(), QStringLiteral("my icon"));
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));
  EXPECT_EQ(Controls().status_panel->text(), QString());
}

// With the single-instance check saying another copy runs, start-up returns false and shows one
// notice. It adds no tray icon and queues nothing.
TEST_F(WindowTest, ASecondCopyShowsTheNoticeAndAddsNoTrayIcon) {
  TQuorvane& window = Start(/*only_copy=*/false);
  EXPECT_FALSE(started_);
  EXPECT_EQ(boxes_.notices, QStringList{QStringLiteral("程式己執行")});
  EXPECT_FALSE(window.Tray().TrayIconShown());
  EXPECT_EQ(Controls().ListBox3->model()->rowCount(), 0);
}

TEST_F(WindowTest, MenusAndIndicatorFollowIdleRunningAndStopped) {
  TQuorvane& window = Start();
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));

  Controls().FTPServer1->trigger();
  EXPECT_EQ(Menu(), (MenuState{false, true, kGreen}));
  // A non-zero port proves the server bound the port that the system picked.
  EXPECT_NE(window.Server().BoundPort(), 0);
  // The start converts what start-up queued, in the first slot.
  EXPECT_EQ(Controls().status_panel->text(), QStringLiteral("MultTask:0"));

  // Answering no must leave the server running, after exactly one question.
  boxes_.answer_yes = false;
  Controls().FTPServer2->trigger();
  EXPECT_EQ(boxes_.questions, QStringList{QStringLiteral("要中止Ftpserver嗎??")});
  EXPECT_EQ(Menu(), (MenuState{false, true, kGreen}));

  boxes_.answer_yes = true;
  Controls().FTPServer2->trigger();
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));

  Controls().FTPServer1->trigger();
  EXPECT_EQ(Menu(), (MenuState{false, true, kGreen}));
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(QLatin1Char('\n')).toStdString();
}

// Without the account file, both the dialog at start-up and the later start report an error. The
// menus stay idle, so the operator can try the start again.
TEST_F(WindowTest, AFailedStartIsShownAndOffersTheStartAgain) {
  std::filesystem::remove(Path("Config/Acct.cds"));
  Start();
  ASSERT_EQ(boxes_.errors.size(), 1);  // the dialog could not open the account file
  Controls().FTPServer1->trigger();
  ASSERT_EQ(boxes_.errors.size(), 2);
  EXPECT_TRUE(boxes_.errors[1].contains(QStringLiteral("Acct.cds")))
      << boxes_.errors[1].toStdString();
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));
}

TEST_F(WindowTest, StatusBarShowsTheSlotOfTheLastWorkerStart) {
  TQuorvane& window = Start();
  // Calling StartWorker directly sets the status panel to the slot used, the same text the core
  // itself reports.
  window.Core().StartWorker();
  EXPECT_EQ(Controls().status_panel->text(), QStringLiteral("MultTask:0"));
  EXPECT_EQ(Controls().status_panel->text(), window.Core().StatusText());
}

TEST_F(WindowTest, EitherAutoConvertItemFlipsTheMode) {
  TQuorvane& window = Start();
  struct Step {
    const char* item;
    bool auto_convert_after;
  };
  // Choosing the ticked item flips the mode as well as choosing the other.
  for (const Step& step :
       {Step{"N6", false}, Step{"N8", true}, Step{"N8", false}, Step{"N6", true}}) {
    // Each step looks its item up by object name. After each step the auto-convert mode and the
    // two ticks must agree, with exactly one item ticked.
    window.findChild<QAction*>(QString::fromLatin1(step.item))->trigger();
    EXPECT_EQ(window.Core().AutoConvert(), step.auto_convert_after) << step.item;
    EXPECT_EQ(Controls().N6->isChecked(), step.auto_convert_after) << step.item;
    EXPECT_EQ(Controls().N8->isChecked(), !step.auto_convert_after) << step.item;
  }
}

// Closing a running window only hides it. close() returns false, the server keeps running and no
// question is asked. Only a Trigger activation of the tray icon shows the window again, and
// ExitCompleted never fires.
TEST_F(WindowTest, CloseHidesAndOnlyALeftPressOnTheTrayIconShows) {
  TQuorvane& window = Start();
  QSignalSpy exited(&window, &TQuorvane::ExitCompleted);
  Controls().FTPServer1->trigger();

  EXPECT_FALSE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.Tray().TrayIconShown());
  EXPECT_EQ(Menu(), (MenuState{false, true, kGreen}));
  EXPECT_TRUE(boxes_.questions.isEmpty());

  for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick,
                      QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
    emit window.Tray().icon().activated(reason);
    EXPECT_FALSE(window.isVisible()) << reason;
  }
  emit window.Tray().icon().activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(exited.count(), 0);
}

// Answering no to the exit question leaves the window visible, the exit unconfirmed, no log saved
// and no signal sent.
TEST_F(WindowTest, ExitAnsweredNoChangesNothing) {
  TQuorvane& window = Start();
  QSignalSpy exited(&window, &TQuorvane::ExitCompleted);
  boxes_.answer_yes = false;
  Controls().N5->trigger();
  EXPECT_EQ(boxes_.questions, QStringList{QStringLiteral("要結束FtpServer嗎??")});
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.Core().ExitConfirmed());
  EXPECT_EQ(exited.count(), 0);
  EXPECT_TRUE(SavedLogs().empty());
}

TEST_F(WindowTest, ExitAnsweredYesStopsSavesTheLogAndRemovesTheIcon) {
  TQuorvane& window = Start();
  QSignalSpy exited(&window, &TQuorvane::ExitCompleted);
  Controls().FTPServer1->trigger();
  // One session line is logged so the saved file has content. The line reaches ListBox1 only after
  // event processing, so the test waits for it.
  window.Core().LogSession("127.0.0.1", "連線");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().ListBox1->model()->rowCount() == 1; }, 5000));

  boxes_.answer_yes = true;
  Controls().N5->trigger();
  // A yes answer stops the server, writes one non-empty file into FTPlog and clears both lists. It
  // also hides the window, removes the tray icon and emits ExitCompleted once.
  EXPECT_EQ(exited.count(), 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Tray().TrayIconShown());
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));
  ASSERT_EQ(SavedLogs().size(), 1u);
  EXPECT_GT(std::filesystem::file_size(SavedLogs()[0]), 0u);
  EXPECT_EQ(Controls().ListBox1->model()->rowCount(), 0);
  EXPECT_EQ(Controls().ListBox3->model()->rowCount(), 0);
}

TEST_F(WindowTest, ExitWithoutTheLogFolderIsAbandonedAndStaysConfirmed) {
  TQuorvane& window = Start();
  QSignalSpy exited(&window, &TQuorvane::ExitCompleted);
  Controls().FTPServer1->trigger();
  // With the log folder gone, saving the log during the exit fails.
  std::filesystem::remove(Path("FTPlog"));

  boxes_.answer_yes = true;
  Controls().N5->trigger();
  EXPECT_EQ(exited.count(), 0);
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].contains(QStringLiteral("FTPlog")))
      << boxes_.errors[0].toStdString();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Tray().TrayIconShown());
  EXPECT_TRUE(window.Core().ExitConfirmed());
  EXPECT_EQ(Menu(), (MenuState{true, false, kRed}));       // the sessions were closed all the same
  EXPECT_EQ(Controls().ListBox3->model()->rowCount(), 2);  // nothing cleared

  // The next close goes straight to the exit, without asking again.
  std::filesystem::create_directory(Path("FTPlog"));
  // With the folder back, close() goes through the already confirmed exit. It returns true, emits
  // once, asks no second question and saves one log.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(exited.count(), 1);
  EXPECT_EQ(boxes_.questions.size(), 1);
  EXPECT_EQ(SavedLogs().size(), 1u);
}

TEST_F(WindowTest, SessionAndConversionLinesReachTheirLists) {
  TQuorvane& window = Start();
  window.Core().LogSession("192.168.1.5", "連線");
  // Session lines need a wait, while the conversion line below is checked at once. Both are
  // compared after their 15-character prefix.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().ListBox1->model()->rowCount() == 1; }, 5000));
  const QString line = Rows(Controls().ListBox1)[0];
  EXPECT_TRUE(line.mid(15).startsWith(QStringLiteral("192.168.1.5 連線"))) << line.toStdString();
  window.Core().LogConversion("x==>開始轉換");
  EXPECT_EQ(Rows(Controls().ListBox3).last().mid(15), QStringLiteral("x==>開始轉換"));
}

// A session that only ends when the test lets it: the wait for it must keep
// the window processing events (here the timer that ends it), menus disabled.
TEST_F(WindowTest, TheStopPauseKeepsTheWindowAliveWithMenusDisabled) {
  TQuorvane& window = Start();
  int fds[2];
  // A connected socket pair gives the session a real descriptor. The other end is closed at once,
  // so nothing arrives on it.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  platform::TcpConnection connection(fds[0]);
  ::close(fds[1]);
  // The server's callback does nothing; the server is there only to own the session context. The
  // session is registered so the wait has one session to wait for.
  ftp::TFTPServer server([](ftp::TFTPServer&) {});
  ftp::TFTPServerContext session(server, connection);
  app::ConnectionRegistry registry;
  registry.Register(session);

  bool menus_enabled_meanwhile = true;
  // The timer fires during the wait, records whether the menu bar is enabled and unregisters the
  // session, which ends the wait. It can only fire if the wait keeps processing events.
  QTimer::singleShot(50, &window, [&] {
    menus_enabled_meanwhile = window.menuBar()->isEnabled();
    registry.Unregister(session);
  });
  const auto started = std::chrono::steady_clock::now();
  window.WaitForSessionsToEnd(registry, std::chrono::seconds(30));
  // Well under the 30-second limit, showing that the wait ended on the unregister and not on the
  // timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_FALSE(menus_enabled_meanwhile);
  // The menus come back once the wait is over.
  EXPECT_TRUE(window.menuBar()->isEnabled());
}

}  // namespace
}  // namespace quorvane
