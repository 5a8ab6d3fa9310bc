/*
 * Keeps a copy of the accounts for the grid as a flat table, one row per account and two display
 * columns, and replaces the whole list at once through a model reset.
 */
#include "app/window/account_table_model.h"

#include <algorithm>

namespace quorvane {

AccountTableModel::AccountTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int AccountTableModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has rows, so any valid parent reports zero.
  return parent.isValid() ? 0 : static_cast<int>(accounts_.size());
}

int AccountTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant AccountTableModel::data(const QModelIndex& index, int role) const {
  // Other roles and rows past the end get an empty QVariant.
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) {
    return {};
  }
  const accounts::Account& account = accounts_[index.row()];
  // Every column other than kUserName shows RealName.
  return QString::fromStdString(index.column() == kUserName ? account.UserName : account.RealName);
}

QVariant AccountTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return section == kUserName ? QStringLiteral("UserName") : QStringLiteral("RealName");
}

void AccountTableModel::SetAccounts(std::vector<accounts::Account> accounts) {
  // A full reset instead of row inserts, so views drop their selection and read everything afresh.
  beginResetModel();
  accounts_ = std::move(accounts);
  endResetModel();
}

int AccountTableModel::RowOf(accounts::AccountId id) const {
  const auto found = std::find_if(accounts_.begin(), accounts_.end(),
                                  [id](const accounts::Account& a) { return a.Id == id; });
  return found == accounts_.end() ? -1 : static_cast<int>(found - accounts_.begin());
}

}  // namespace quorvane
