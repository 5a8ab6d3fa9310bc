#include "app/window/log_list_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

namespace quorvane {

LogListView::LogListView(QWidget* parent) : QTreeView(parent) {
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setHeaderHidden(true);
  header()->setStretchLastSection(false);
  setTextElideMode(Qt::ElideNone);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  // Appended rows grow the range but leave the value alone, so the value only
  // moves when the operator scrolls (or this view follows).
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { following_ = value >= verticalScrollBar()->maximum(); });
}

void LogListView::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) {
            FitNewLines(first, last);
            FollowAfterInsert();
          });
}

namespace {

// A line's width in columns, a wide (non-ASCII) character counting two: a
// cheap stand-in for its drawn width, so only a longer line is measured.
int Columns(const QString& line) {
  int columns = 0;
  for (const QChar c : line) {
    columns += c.unicode() < 0x80 ? 1 : 2;
  }
  return columns;
}

}  // namespace

void LogListView::FitNewLines(int first, int last) {
  for (int row = first; row <= last; ++row) {
    const QString line = model()->index(row, 0).data().toString();
    const int columns = Columns(line);
    if (columns <= widest_columns_) {
      continue;
    }
    widest_columns_ = columns;
    const QFontMetrics metrics(font());
    // Slack for the cell's margins and for glyphs wider than the measured line's.
    const int width = metrics.horizontalAdvance(line) + 4 * metrics.averageCharWidth();
    if (width > header()->sectionSize(0)) {
      header()->resizeSection(0, width);
    }
  }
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
