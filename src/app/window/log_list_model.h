#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace quorvane {

// The lines of one activity log as a list model, so a view draws only the rows
// it shows however long the log grows. Lines are only appended or all cleared.
class LogListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit LogListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void AppendLine(const QString& line);
  void Clear();

 private:
  QStringList lines_;
};

}  // namespace quorvane
