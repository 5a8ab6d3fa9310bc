#include "app/window/log_list_view.h"

#include <QScrollBar>
#include <QTimer>

namespace quorvane {

LogListView::LogListView(QWidget* parent) : QListView(parent) {
  setUniformItemSizes(true);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  // Appended rows grow the range but leave the value alone, so the value only
  // moves when the operator scrolls (or this view follows).
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { following_ = value >= verticalScrollBar()->maximum(); });
}

void LogListView::setModel(QAbstractItemModel* model) {
  QListView::setModel(model);
  connect(model, &QAbstractItemModel::rowsInserted, this, &LogListView::FollowAfterInsert);
}

// One scroll per burst of lines: a busy server appends many lines per event
// loop pass, and scrolling after each would lay the view out each time.
void LogListView::FollowAfterInsert() {
  if (!following_ || follow_scheduled_) {
    return;
  }
  follow_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    follow_scheduled_ = false;
    if (following_) {
      scrollToBottom();
    }
  });
}

}  // namespace quorvane
