#pragma once

#include <QListView>

namespace quorvane {

// A read-only log list that keeps the newest line in sight while the operator
// is at the bottom, and stays where it is once the operator has scrolled up.
// Rows share one height, so even a long log lays out in constant time.
class LogListView : public QListView {
  Q_OBJECT

 public:
  explicit LogListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

 private:
  void FollowAfterInsert();

  bool following_ = true;
  bool follow_scheduled_ = false;
};

}  // namespace quorvane
