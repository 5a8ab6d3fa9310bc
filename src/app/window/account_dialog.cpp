/*
 * Builds the account dialog's widgets in code and sends every change through the accounts rules
 * functions and the store, then refills the grid's model from the store so the grid shows what is
 * stored. Add and delete first check the store pointer through RequireStore, and errors from the
 * store are shown in message boxes rather than leaving the slots. The selected grid row links grid
 * and actions: delete and modify read it, and each reload tries to keep it.
 */
#include "app/window/account_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "accounts/account.h"
#include "accounts/account_rules.h"
#include "app/window/account_table_model.h"
#include "app/window/message_boxes.h"
#include "platform/text_width.h"

namespace quorvane {
namespace {

// The three level texts of the editable combo box; the middle one is preselected.
const QString kHighLevel = QStringLiteral("高階管理員");
const QString kMiddleLevel = QStringLiteral("中階管理員");
const QString kLowLevel = QStringLiteral("底階管理員");

}  // namespace

TAcct::TAcct(accounts::AccountStore* store, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent),
      store_(store),
      boxes_(boxes),
      user_name_(new QLineEdit(QStringLiteral("Edit1"), this)),
      password_(new QLineEdit(this)),
      level_(new QComboBox(this)),
      grid_(new QTableView(this)),
      model_(new AccountTableModel(this)),
      grid_menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("Acct"));
  setWindowTitle(QStringLiteral("Acct"));
  BuildFields();
  BuildGrid();
  // -1 selects no row on the first fill.
  Reload(-1);
}

void TAcct::BuildFields() {
  user_name_->setObjectName(QStringLiteral("Edit1"));
  password_->setObjectName(QStringLiteral("Edit2"));
  password_->setEchoMode(QLineEdit::Password);
  level_->setObjectName(QStringLiteral("ComboBox1"));
  level_->setEditable(true);
  // The text is editable but never added to the list; whatever text stands is what
  // AddOrUpdateAccount passes on.
  level_->setInsertPolicy(QComboBox::NoInsert);
  level_->addItems({kHighLevel, kMiddleLevel, kLowLevel});
  level_->setCurrentText(kMiddleLevel);

  auto* add = new QPushButton(QStringLiteral("加入"), this);
  add->setObjectName(QStringLiteral("Button1"));
  // Not auto-default, so pressing Enter in a field does not trigger this button.
  add->setAutoDefault(false);
  connect(add, &QPushButton::clicked, this, &TAcct::AddOrUpdateAccount);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("帳號"), user_name_);
  fields->addRow(QStringLiteral("密碼"), password_);
  fields->addRow(QStringLiteral("階層"), level_);
  fields->addRow(QString(), add);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(grid_, 1);
  resize(360, 360);
}

void TAcct::BuildGrid() {
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setModel(model_);
  // The grid is read-only; changes go only through the fields and the add button.
  grid_->setEditTriggers(QTableView::NoEditTriggers);
  grid_->setSelectionBehavior(QTableView::SelectRows);
  grid_->setSelectionMode(QTableView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // The row is selected first because ModifyAccount reads the selection, not the clicked index.
    grid_->selectRow(index.row());
    ModifyAccount();
  });

  grid_menu_->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* remove = grid_menu_->addAction(QStringLiteral("刪除"), this, &TAcct::DeleteAccount);
  remove->setObjectName(QStringLiteral("N1"));
  QAction* modify = grid_menu_->addAction(QStringLiteral("修改"), this, &TAcct::ModifyAccount);
  modify->setObjectName(QStringLiteral("N2"));
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& at) { grid_menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

int TAcct::exec() {
  // The previous selection is kept, clamped to the last row if the store shrank meanwhile.
  Reload(SelectedRow());
  return QDialog::exec();
}

void TAcct::AddOrUpdateAccount() {
  if (!RequireStore()) {
    return;
  }
  const std::string user_name = user_name_->text().toStdString();
  try {
    const accounts::AccountChange change = accounts::AddOrUpdateAccount(
        *store_, user_name, password_->text().toStdString(), level_->currentText().toStdString());
    // kNothing leaves the grid and its selection as they are.
    if (change == accounts::AccountChange::kNothing) {
      return;
    }
    std::vector<accounts::Account> rows = store_->Accounts();
    // A new account is taken as the last row the store returns; an updated one is found by its
    // name cut to kUserNameWidth, the form in which it is stored.
    const auto changed =
        change == accounts::AccountChange::kAdded
            ? std::optional<accounts::Account>(rows.back())
            : accounts::FindAccount(rows,
                                    platform::CutToBig5Width(user_name, accounts::kUserNameWidth));
    model_->SetAccounts(std::move(rows));
    // When no account is found, the grid is left with no row selected after the reset.
    if (changed) {
      grid_->selectRow(model_->RowOf(changed->Id));
    }
  } catch (const std::exception& error) {  // the store's errors, and a hash that ran out of memory
    boxes_.Error(this, QString::fromUtf8(error.what()));
  }
}

void TAcct::DeleteAccount() {
  if (!RequireStore()) {
    return;
  }
  const int row = SelectedRow();
  if (row < 0) {
    boxes_.Error(this, QStringLiteral("No account is selected, so none was deleted."));
    return;
  }
  try {
    // The id comes from the model, which reflects the store as of the last reload.
    accounts::DeleteAccount(*store_, model_->AccountAt(row).Id);
    // The same row index then selects the next account; deleting the last of 5 rows, index 4,
    // leaves 4 rows and selects index 3.
    Reload(row);
  } catch (const accounts::AccountStoreError& error) {
    boxes_.Error(this, QString::fromUtf8(error.what()));
  }
}

// Needs no store, since it only copies the selected model row into the fields.
void TAcct::ModifyAccount() {
  const int row = SelectedRow();
  if (row < 0) {
    return;
  }
  const accounts::Account& account = model_->AccountAt(row);
  user_name_->setText(QString::fromStdString(account.UserName));
  // The level is shown from RealName, the column that holds it.
  level_->setCurrentText(QString::fromStdString(account.RealName));
  // The model holds no password, so the field is cleared rather than filled.
  password_->clear();
}

void TAcct::Reload(int select_row) {
  // Without a store the grid stays empty with no message here; RequireStore reports it when a
  // change is tried.
  if (store_ == nullptr) {
    return;
  }
  try {
    model_->SetAccounts(store_->Accounts());
  } catch (const accounts::AccountStoreError& error) {
    boxes_.Error(this, QString::fromUtf8(error.what()));
    return;
  }
  if (model_->rowCount() > 0 && select_row >= 0) {
    // With 3 rows and select_row 5, row 2 is selected.
    grid_->selectRow(std::min(select_row, model_->rowCount() - 1));
  }
}

int TAcct::SelectedRow() const {
  const QModelIndexList rows = grid_->selectionModel()->selectedRows();
  // Single selection gives at most one row; the first is taken.
  return rows.isEmpty() ? -1 : rows.first().row();
}

bool TAcct::RequireStore() {
  if (store_ != nullptr) {
    return true;
  }
  boxes_.Error(this, QStringLiteral("The account file %1 could not be opened at start-up, so "
                                    "accounts cannot be changed in this run.")
                         .arg(QString::fromUtf8(accounts::kAccountFile)));
  return false;
}

}  // namespace quorvane
