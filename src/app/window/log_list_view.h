#pragma once

#include <QTreeView>

namespace quorvane {

// A read-only log list that keeps the newest line in sight while the operator
// is at the bottom, and stays where it is once the operator has scrolled up.
// A flat tree view with rows of one height: it takes an appended line
// without measuring the rows before it, so a long log stays cheap.
class LogListView : public QTreeView {
  Q_OBJECT

 public:
  explicit LogListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

 private:
  // Widens the one column to the widest line so far, so long lines scroll
  // sideways instead of being cut.
  void FitNewLines(int first, int last);
  void FollowAfterInsert();

  int widest_columns_ = 0;
  bool following_ = true;
  bool follow_scheduled_ = false;
};

}  // namespace quorvane
