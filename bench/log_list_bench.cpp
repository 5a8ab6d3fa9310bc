// The log lists with tens of thousands of lines: appending to a long log, as
// the window shows it (offscreen, following the newest line), costs the same
// as appending to a short one, and a burst of lines costs one layout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include "app/window/log_list_model.h"
#include "app/window/log_list_view.h"

namespace {

using quorvane::LogListModel;
using quorvane::LogListView;

QString SampleLine(int n) {
  return QStringLiteral("261216-081910  192.168.1.5 Sto   :/srv/quorvane/FTPInput/daily/REPORT%1")
      .arg(n)
      .leftJustified(110);
}

struct ShownLog {
  explicit ShownLog(int lines) {
    view.setModel(&model);
    view.resize(560, 300);
    view.show();
    for (int i = 0; i < lines; ++i) {
      model.AppendLine(SampleLine(i));
    }
    QCoreApplication::processEvents();
  }
  LogListModel model;
  LogListView view;
};

// One line arriving at a log that already holds state.range(0) lines, drawn.
void BM_AppendOneLine(benchmark::State& state) {
  ShownLog log(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    log.model.AppendLine(SampleLine(n++));
    QCoreApplication::processEvents();
  }
  state.counters["lines"] = static_cast<double>(log.model.rowCount());
}
BENCHMARK(BM_AppendOneLine)->Arg(100)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// A burst of 1000 lines (a busy server between two event-loop passes).
void BM_AppendBurst(benchmark::State& state) {
  ShownLog log(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      log.model.AppendLine(SampleLine(n++));
    }
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AppendBurst)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkit_argc = 1;
  QApplication application(toolkit_argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
