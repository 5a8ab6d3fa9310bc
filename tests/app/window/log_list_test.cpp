/*
 * Checks LogListModel and LogListView together on a small, shown view. The model must keep
 * appended lines in order and clear them. Long lines must widen the column so the view scrolls
 * sideways. The view must keep the newest line in sight, unless the operator has scrolled away
 * from the bottom. The helpers append numbered lines and poll with QTest::qWaitFor, because the
 * view lays out appended rows later rather than at once.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "app/window/log_list_model.h"
#include "app/window/log_list_view.h"

namespace quorvane {
namespace {

class LogListTest : public testing::Test {
 protected:
  LogListTest() {
    view_.setModel(&model_);
    // A small view, so that 200 lines overflow it and vertical scrolling is needed.
    view_.resize(300, 120);
    view_.show();
  }

  void Append(int count) {
    for (int i = 0; i < count; ++i) {
      model_.AppendLine(QStringLiteral("line %1").arg(model_.rowCount()));
    }
  }

  bool NewestLineInSight() {
    const QRect row = view_.visualRect(model_.index(model_.rowCount() - 1));
    return view_.viewport()->rect().contains(row);
  }

  // Appended rows are laid out later; wait until the scroll range has them.
  void WaitForLayout() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // For example, a 100-pixel viewport with 20-pixel rows holds 5 rows, so with 250 lines
          // the scroll maximum must reach at least 244 before the wait ends.
          const int rows_in_sight = view_.viewport()->height() / view_.sizeHintForRow(0);
          return view_.verticalScrollBar()->maximum() >= model_.rowCount() - rows_in_sight - 1;
        },
        5000));
  }

  LogListModel model_;
  LogListView view_;
};

TEST_F(LogListTest, ModelShowsLinesInOrderAndClears) {
  model_.AppendLine(QStringLiteral("first"));
  model_.AppendLine(QStringLiteral("second"));
  ASSERT_EQ(model_.rowCount(), 2);
  EXPECT_EQ(model_.index(0).data().toString(), QStringLiteral("first"));
  EXPECT_EQ(model_.index(1).data().toString(), QStringLiteral("second"));

  model_.Clear();
  EXPECT_EQ(model_.rowCount(), 0);
}

TEST_F(LogListTest, LongLinesScrollSidewaysInsteadOfBeingCut) {
  model_.AppendLine(QStringLiteral("short"));
  const QString long_line = QStringLiteral("192.168.1.5 Sto   :") + QString(300, QChar(0x6A94));
  model_.AppendLine(long_line);
  // The single column must be at least as wide as the long line's advance, so the line is not cut.
  EXPECT_GE(view_.header()->sectionSize(0), view_.fontMetrics().horizontalAdvance(long_line));
  EXPECT_TRUE(QTest::qWaitFor([&] { return view_.horizontalScrollBar()->maximum() > 0; }, 5000));
}

TEST_F(LogListTest, FollowsTheNewestLine) {
  Append(200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return NewestLineInSight(); }, 5000));
  Append(50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return NewestLineInSight(); }, 5000));
}

TEST_F(LogListTest, StaysWhereTheOperatorScrolledUp) {
  Append(200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return NewestLineInSight(); }, 5000));
  // Value 10 is far from the bottom, so the appends that follow must not move the view.
  view_.verticalScrollBar()->setValue(10);

  Append(50);
  WaitForLayout();
  // One more round of events gives any pending scroll to the bottom its chance before the value is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.verticalScrollBar()->value(), 10);
  EXPECT_FALSE(NewestLineInSight());

  // Back at the bottom, it follows again.
  view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
  Append(50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return NewestLineInSight(); }, 5000));
}

}  // namespace
}  // namespace quorvane
