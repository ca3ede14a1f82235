// Repainting the program's own panels as the status strip does while a
// file moves: a lamp with nothing changed, a lamp whose caption counts, and
// the strip panel under a byte counter (a plain label whose every new text
// repaints the panel behind it).  Each iteration is one synchronous repaint
// through the window's backing store.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <benchmark/benchmark.h>

#include "BenchWidgetsMain.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"
#include "platform/Platform.h"

namespace {

// A status lamp: glow fill, rounded raised bevel, caption.
void MakeLamp(TMyPanel& p) {
  p.SetGlowPaint(true);
  p.SetCaption(QStringLiteral("STANDBY"));
  p.resize(80, 17);
  SetGlowColor(&p, gsGreen);
}

void BM_LampRepaintUnchanged(benchmark::State& state) {
  TMyPanel lamp;
  MakeLamp(lamp);
  lamp.show();
  QApplication::processEvents();  // exposed, so that repaint() paints
  for (auto _ : state) lamp.repaint();
}
BENCHMARK(BM_LampRepaintUnchanged)->Unit(benchmark::kMicrosecond);

void BM_LampRepaintCaptionCounts(benchmark::State& state) {
  TMyPanel lamp;
  MakeLamp(lamp);
  lamp.show();
  QApplication::processEvents();  // exposed, so that repaint() paints
  int n = 0;
  for (auto _ : state) {
    lamp.SetCaption(QString::number(n++));
    lamp.repaint();
  }
}
BENCHMARK(BM_LampRepaintCaptionCounts)->Unit(benchmark::kMicrosecond);

// A lamp that changes its colour state with every repaint: the whole
// picture, bevels and fill included, is built each time.
void BM_LampRepaintColourChanges(benchmark::State& state) {
  TMyPanel lamp;
  MakeLamp(lamp);
  lamp.show();
  QApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    SetGlowColor(&lamp, ++n % 2 == 0 ? gsGreen : gsRed);
    lamp.repaint();
  }
}
BENCHMARK(BM_LampRepaintColourChanges)->Unit(benchmark::kMicrosecond);

// The strip: a 640 x 80 panel without bevel (its inside flood-filled) that
// holds the lamps and a counter label.
struct Strip {
  TMyPanel panel;
  QLabel* counter = nullptr;
  Strip() {
    panel.SetBevelOuter(bvNone);
    panel.resize(640, 80);
    auto* row = new QHBoxLayout(&panel);
    for (int i = 0; i < 6; ++i) {
      auto* lamp = new TMyPanel(&panel);
      MakeLamp(*lamp);
      lamp->setFixedSize(60, 17);
      row->addWidget(lamp);
    }
    auto* bar = new TMyProgressBar(&panel);
    bar->SetGlowPaint(true);
    bar->setFixedSize(90, 17);
    row->addWidget(bar);
    counter = new QLabel(QStringLiteral("0"), &panel);
    counter->setMinimumWidth(90);
    row->addWidget(counter);
    panel.show();
    QApplication::processEvents();
  }
};

void BM_StripRepaintUnchanged(benchmark::State& state) {
  Strip s;
  for (auto _ : state) s.panel.repaint();
}
BENCHMARK(BM_StripRepaintUnchanged)->Unit(benchmark::kMicrosecond);

void BM_StripUnderCountingLabel(benchmark::State& state) {
  Strip s;
  int n = 0;
  for (auto _ : state) {
    s.counter->setText(QString::number(n += 137));
    s.counter->repaint();
  }
}
BENCHMARK(BM_StripUnderCountingLabel)->Unit(benchmark::kMicrosecond);

// The strip changing its colour with every repaint: its picture and the
// flood fill of its inside are built each time.
void BM_StripRepaintColourChanges(benchmark::State& state) {
  Strip s;
  int n = 0;
  for (auto _ : state) {
    s.panel.SetColor(++n % 2 == 0 ? 0xF0F0F0 : 0xE0E0E0);
    s.panel.repaint();
  }
}
BENCHMARK(BM_StripRepaintColourChanges)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
