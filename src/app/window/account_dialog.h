#pragma once

#include <QDialog>

#include "accounts/account_store.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;

namespace quorvane {

class AccountTableModel;
class MessageBoxes;

// The modal account dialog: type a user name, password and level and press
// "加入" to add the account or update the one of that name; the grid's menu
// deletes an account or copies it into the fields. Every change is in the
// account file at once. The fields keep their texts between openings.
class TAcct : public QDialog {
  Q_OBJECT

 public:
  // `store` is null when the account file could not be opened at start-up:
  // the grid stays empty and every change reports that.
  TAcct(accounts::AccountStore* store, MessageBoxes& boxes, QWidget* parent = nullptr);

  // Reads the accounts afresh, then runs the dialog modally.
  int exec() override;

  void AddOrUpdateAccount();
  void DeleteAccount();
  void ModifyAccount();

 private:
  void BuildFields();
  void BuildGrid();
  void Reload(int select_row);
  // The selected grid row, or -1.
  int SelectedRow() const;
  bool RequireStore();

  accounts::AccountStore* store_;
  MessageBoxes& boxes_;
  QLineEdit* user_name_;
  QLineEdit* password_;
  QComboBox* level_;
  QTableView* grid_;
  AccountTableModel* model_;
  QMenu* grid_menu_;
};

}  // namespace quorvane
