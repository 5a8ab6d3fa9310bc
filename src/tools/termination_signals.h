#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace quorvane::tools {

// Turns SIGINT and SIGTERM into a Qt signal on the thread that created this
// object: the handler only writes to a pipe, and the event loop reads it.
// One instance per process.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void Received(int signal_number);

 private:
  void Drain();

  int read_fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quorvane::tools
