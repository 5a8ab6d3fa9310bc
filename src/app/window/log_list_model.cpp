/*
 * Keeps a log's lines in a string list and serves them flat: an append is one inserted row, a
 * clear a model reset.
 */
#include "app/window/log_list_model.h"

namespace quorvane {

LogListModel::LogListModel(QObject* parent) : QAbstractListModel(parent) {}

int LogListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size() || role != Qt::DisplayRole) {
    return {};
  }
  return lines_.at(index.row());
}

void LogListModel::AppendLine(const QString& line) {
  // The new row's index is the old count: with 3 lines, the append is row 3.
  const int row = static_cast<int>(lines_.size());
  beginInsertRows({}, row, row);
  lines_.append(line);
  endInsertRows();
}

void LogListModel::Clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

}  // namespace quorvane
