/*
 * Tests ConvertQueue as a bounded ring of file-name/user jobs. After ResetQueue it pops jobs first
 * in, first out, and returns an empty job when nothing is queued. It refuses a push once kCapacity
 * jobs are waiting and keeps order across the ring's wrap. It cuts the user name to a fixed width
 * without splitting a double-byte character. A job pushed with an empty file name cannot be told
 * apart from that empty job.
 */
#include "conversion/convert_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::conversion {
namespace {

TEST(ConvertQueueTest, PopsInPushOrderThenTheEmptyJob) {
  ConvertQueue queue;
  queue.ResetQueue();
  EXPECT_TRUE(queue.Empty());
  // Popping an empty queue is not an error; it yields a job whose FileName is empty.
  EXPECT_EQ(queue.PopJob().FileName, "");
  queue.PushJob("A", "alice");
  queue.PushJob("B", "");
  EXPECT_FALSE(queue.Empty());
  const ConvertJob a = queue.PopJob();
  EXPECT_EQ(a.FileName, "A");
  EXPECT_EQ(a.User, "alice");
  EXPECT_EQ(queue.PopJob().FileName, "B");
  const ConvertJob none = queue.PopJob();
  EXPECT_EQ(none.FileName, "");
  EXPECT_EQ(none.User, "");
  EXPECT_TRUE(queue.Empty());
}

// Fills the queue from wherever the ring stands, checks the refusal, and
// drains it in order.
void FillRefuseAndDrain(ConvertQueue& queue) {
  for (int i = 0; i < ConvertQueue::kCapacity; ++i)
    queue.PushJob("F" + std::to_string(i), "");
  // The queue is full at this point, so this job is dropped and the drain below never sees it.
  queue.PushJob("refused", "");
  for (int i = 0; i < ConvertQueue::kCapacity; ++i)
    ASSERT_EQ(queue.PopJob().FileName, "F" + std::to_string(i));
  EXPECT_EQ(queue.PopJob().FileName, "");
}

TEST(ConvertQueueTest, HoldsAtMost1999Jobs) {
  ConvertQueue queue;
  queue.ResetQueue();
  FillRefuseAndDrain(queue);
}

TEST(ConvertQueueTest, WrapsPastTheLastSlotKeepingOrderAndCapacity) {
  ConvertQueue queue;
  queue.ResetQueue();
  // Each push is popped at once, so the queue stays empty while its position advances 1990 slots.
  for (int i = 0; i < 1990; ++i) {
    queue.PushJob("warm", "");
    queue.PopJob();
  }
  // The ring now stands near slot 1999: the next jobs wrap to slot 0.
  FillRefuseAndDrain(queue);
  // A second round starts from wherever the first drain left the ring, covering another wrap
  // offset.
  FillRefuseAndDrain(queue);
}

TEST(ConvertQueueTest, KeepsTheWholePathAndCutsTheUserAtACharacter) {
  ConvertQueue queue;
  queue.ResetQueue();
  const std::string long_path = "/srv/quorvane/FTPInput/" + std::string(100, 'd') + "/REPORT1";
  queue.PushJob(long_path, "abcdefghijklmnopqrstuvwxyz0123");
  queue.PushJob("B", "使用者一二三四五六七八九");  // 24 wide in Big5
  queue.PushJob("C", "");
  const ConvertJob first = queue.PopJob();
  EXPECT_EQ(first.FileName, long_path);
  // The 30-character user keeps only its first 20 bytes, while the path of more than 100 bytes is
  // kept whole.
  EXPECT_EQ(first.User, "abcdefghijklmnopqrst");
  // With each character two bytes wide, the 24 bytes are cut to 20, which keeps ten whole
  // characters.
  EXPECT_EQ(queue.PopJob().User, "使用者一二三四五六七");
  EXPECT_EQ(queue.PopJob().User, "");
}

TEST(ConvertQueueTest, AJobWithAnEmptyNamePopsLikeTheEmptyJob) {
  ConvertQueue queue;
  queue.ResetQueue();
  queue.PushJob("", "bob");
  queue.PushJob("BEHIND", "");
  // The empty name makes this pop look like an empty queue, yet the job queued behind it is still
  // returned next.
  EXPECT_EQ(queue.PopJob().FileName, "");
  EXPECT_EQ(queue.PopJob().FileName, "BEHIND");
}

}  // namespace
}  // namespace quorvane::conversion
