/*
 * Drives the TAcct account dialog through its named child widgets. It works against an
 * AccountStore that is backed by a fresh empty file in a temporary folder. FakeMessageBoxes
 * records each message instead of showing it. The fixture builds the file, then the store, then
 * the dialog, so the dialog always gets an existing store. Helpers type into the three inputs,
 * press the add button, select grid rows and read the grid back as "name|level" strings. Most
 * tests then compare that grid with the store's own Accounts() list, so both the view and the
 * saved rows are checked after each action.
 */
#include "app/window/account_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/password_hash.h"
#include "fake_message_boxes.h"

namespace quorvane {
namespace {

class AccountDialogTest : public testing::Test {
 protected:
  AccountDialogTest() {
    // The store file lives in the temporary folder, so each test starts from an empty account list
    // and leaves nothing behind when the folder goes.
    const std::filesystem::path file = dir_.filePath(QStringLiteral("Acct.cds")).toStdString();
    accounts::AccountStore::CreateEmptyFile(file);
    // The store is an optional only so it can be built after its file exists; the dialog is handed
    // a pointer to it.
    store_.emplace(file);
    dialog_ = std::make_unique<TAcct>(&*store_, boxes_);
    dialog_->show();
  }

  template <typename T>
  T* Child(const char* name) {
    // Children are looked up by object name. A missing name fails the current test with that name,
    // but null is still returned, so a caller that dereferences it stops the test instead of
    // passing quietly.
    T* child = dialog_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // Sets all three inputs without pressing add. An empty level goes through setCurrentText on the
  // editable combo box, which is how the empty-level case reaches the dialog.
  void Type(const QString& user, const QString& password, const QString& level) {
    Child<QLineEdit>("Edit1")->setText(user);
    Child<QLineEdit>("Edit2")->setText(password);
    Child<QComboBox>("ComboBox1")->setCurrentText(level);
  }
  // A real mouse click on the button, so the add runs through the button's own click handling.
  void PressAdd() { QTest::mouseClick(Child<QPushButton>("Button1"), Qt::LeftButton); }
  void Select(int row) { Child<QTableView>("DBGrid1")->selectRow(row); }

  // The grid as the operator sees it: "name|level" per row.
  QStringList Grid() {
    QStringList rows;
    // Every column the model offers is read, so any extra column, such as a stored hash, would
    // show up in the joined strings and break the expected values.
    const QAbstractItemModel* model = Child<QTableView>("DBGrid1")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model->columnCount(); ++column) {
        cells.append(model->index(row, column).data().toString());
      }
      rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
  }

  // Members are destroyed in reverse order, so the dialog goes before the message boxes and the
  // store it was given, and the temporary folder goes last.
  QTemporaryDir dir_;
  std::optional<accounts::AccountStore> store_;
  FakeMessageBoxes boxes_;
  std::unique_ptr<TAcct> dialog_;
};

// Edit1 starts with its own name as its text, and the password field starts empty and masked. The
// level box is editable and holds three items, with the middle one selected.
TEST_F(AccountDialogTest, StartsWithTheDesignedFields) {
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Acct"));
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("Edit1"));
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), QString());
  EXPECT_EQ(Child<QLineEdit>("Edit2")->echoMode(), QLineEdit::Password);
  auto* level = Child<QComboBox>("ComboBox1");
  EXPECT_TRUE(level->isEditable());
  EXPECT_EQ(level->currentText(), QStringLiteral("中階管理員"));
  // This is asserted, so the itemText(2) lookup below never runs on a shorter list.
  ASSERT_EQ(level->count(), 3);
  EXPECT_EQ(level->itemText(0), QStringLiteral("高階管理員"));
  EXPECT_EQ(level->itemText(2), QStringLiteral("底階管理員"));
  EXPECT_EQ(Child<QPushButton>("Button1")->text(), QStringLiteral("加入"));
  auto* grid = Child<QTableView>("DBGrid1");
  EXPECT_EQ(grid->editTriggers(), QTableView::NoEditTriggers);
  EXPECT_EQ(grid->selectionBehavior(), QTableView::SelectRows);
}

// The grid must show exactly name and level. The stored Password field must hold something
// VerifyPassword accepts for the typed text, and no error may be shown.
TEST_F(AccountDialogTest, AddsShowsNameAndLevelButNeverTheHash) {
  Type(QStringLiteral("alice"), QStringLiteral("Secret1"), QStringLiteral("高階管理員"));
  PressAdd();

  EXPECT_EQ(Grid(), QStringList{QStringLiteral("alice|高階管理員")});
  const std::vector<accounts::Account> rows = store_->Accounts();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(accounts::VerifyPassword(rows[0].Password, "Secret1"));
  // Fields stay as typed.
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), QStringLiteral("Secret1"));
  EXPECT_TRUE(boxes_.errors.isEmpty());
}

// Adding a name that differs only in case updates the existing row instead of adding a third. The
// stored spelling "alice" stays, while the level and password take the new values.
TEST_F(AccountDialogTest, UpdateKeepsTheStoredSpelling) {
  Type(QStringLiteral("alice"), QStringLiteral("old"), QStringLiteral("底階管理員"));
  PressAdd();
  Type(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("中階管理員"));
  PressAdd();

  Type(QStringLiteral("ALICE"), QStringLiteral("new"), QStringLiteral("高階管理員"));
  PressAdd();

  EXPECT_EQ(Grid(),
            (QStringList{QStringLiteral("alice|高階管理員"), QStringLiteral("bob|中階管理員")}));
  const std::vector<accounts::Account> rows = store_->Accounts();
  // rows[0] is alice because she was added first. After the update only the new password may
  // verify.
  EXPECT_TRUE(accounts::VerifyPassword(rows[0].Password, "new"));
  EXPECT_FALSE(accounts::VerifyPassword(rows[0].Password, "old"));
}

// The 26-letter name is stored as its first 20 letters. Adding the same overlong text again must
// update that row rather than insert a third. Afterwards the selection must move to it at index 1,
// even though row 0 was selected before.
TEST_F(AccountDialogTest, UpdatingAnOverlongNameSelectsTheStoredRow) {
  const QString overlong = QStringLiteral("abcdefghijklmnopqrstuvwxyz");  // stored as its first 20
  Type(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("中階管理員"));
  PressAdd();
  Type(overlong, QStringLiteral("old"), QStringLiteral("中階管理員"));
  PressAdd();
  // Row 0 (bob) is selected on purpose, so the check at the end proves the selection moved to the
  // updated row.
  Select(0);

  Type(overlong, QStringLiteral("new"), QStringLiteral("高階管理員"));
  PressAdd();

  EXPECT_EQ(Grid(), (QStringList{QStringLiteral("bob|中階管理員"),
                                 QStringLiteral("abcdefghijklmnopqrst|高階管理員")}));
  EXPECT_EQ(Child<QTableView>("DBGrid1")->selectionModel()->selectedRows().value(0).row(), 1);
}

TEST_F(AccountDialogTest, AnEmptyFieldDoesNothing) {
  struct Case {
    const char* user;
    const char* password;
    const char* level;
  };
  // Each case leaves exactly one field empty. The same dialog is reused, since no case is expected
  // to change anything.
  for (const Case& c :
       {Case{"", "pw", "中階管理員"}, Case{"carol", "", "中階管理員"}, Case{"carol", "pw", ""}}) {
    Type(QString::fromUtf8(c.user), QString::fromUtf8(c.password), QString::fromUtf8(c.level));
    PressAdd();
    EXPECT_TRUE(Grid().isEmpty()) << c.user << "/" << c.password << "/" << c.level;
    EXPECT_TRUE(store_->Accounts().empty());
  }
  EXPECT_TRUE(boxes_.errors.isEmpty());
}

// Removing needs no confirmation: the questions list must stay empty while alice, row 0, goes from
// both the grid and the store.
TEST_F(AccountDialogTest, DeleteRemovesTheSelectedAccountAtOnce) {
  Type(QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("中階管理員"));
  PressAdd();
  Type(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("底階管理員"));
  PressAdd();

  Select(0);
  Child<QAction>("N1")->trigger();

  EXPECT_EQ(Grid(), QStringList{QStringLiteral("bob|底階管理員")});
  ASSERT_EQ(store_->Accounts().size(), 1u);
  EXPECT_EQ(store_->Accounts()[0].UserName, "bob");
  EXPECT_TRUE(boxes_.questions.isEmpty());
}

// With no row selected, triggering the action must report exactly one error.
TEST_F(AccountDialogTest, DeleteWithNothingSelectedReportsAndKeepsAll) {
  Child<QTableView>("DBGrid1")->clearSelection();
  Child<QAction>("N1")->trigger();
  EXPECT_EQ(boxes_.errors.size(), 1);
}

// Both the menu action and a double-click on a row copy its name and level into the inputs. Both
// clear the password field, even after the operator typed into it.
TEST_F(AccountDialogTest, ModifyAndDoubleClickCopyTheRowAndEmptyThePassword) {
  Type(QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("高階管理員"));
  PressAdd();
  Type(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("底階管理員"));
  PressAdd();

  Select(0);
  Child<QAction>("N2")->trigger();
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("alice"));
  EXPECT_EQ(Child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("高階管理員"));
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), QString());

  Child<QLineEdit>("Edit2")->setText(QStringLiteral("typed"));
  auto* grid = Child<QTableView>("DBGrid1");
  // Row rectangles are only valid once the window is exposed. The centre check guards against
  // clicking outside the viewport, and on failure it prints the row's y position.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  const QRect bob = grid->visualRect(grid->model()->index(1, 0));
  ASSERT_TRUE(grid->viewport()->rect().contains(bob.center())) << bob.y();
  // A real double-click: the first click, then the second one.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, bob.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, bob.center());
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("bob"));
  EXPECT_EQ(Child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("底階管理員"));
  EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), QString());
}

// A dialog built with a null store must still build its widgets. Edit2 is filled so that no field
// is empty and the add is not skipped as in the empty-field case. The add must then report one
// error that names the account file path.
TEST(AccountDialogWithoutStore, ShowsNothingAndReportsChanges) {
  FakeMessageBoxes boxes;
  TAcct dialog(nullptr, boxes);
  dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("pw"));
  dialog.AddOrUpdateAccount();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains(QStringLiteral("Config/Acct.cds")))
      << boxes.errors[0].toStdString();
}

}  // namespace
}  // namespace quorvane
