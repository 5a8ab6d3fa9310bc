#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "accounts/account.h"

namespace quorvane {

// The accounts as the dialog's grid shows them: user name and level, never
// the password hash.
class AccountTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kUserName, kRealName, kColumnCount };

  explicit AccountTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  void SetAccounts(std::vector<accounts::Account> accounts);
  const accounts::Account& AccountAt(int row) const { return accounts_.at(row); }
  // The row of the account with this id, or -1.
  int RowOf(accounts::AccountId id) const;

 private:
  std::vector<accounts::Account> accounts_;
};

}  // namespace quorvane
