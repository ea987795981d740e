// One desktop frame of a 30-floor ship on a cruise, SDL's software renderer offscreen: the canvas's
// rectangles painted one SDL call each (the plain reference) against painted in batches. Budget: 4 ms.
#include <benchmark/benchmark.h>

#include "ship_on_screen.h"

namespace {

using lido::bench::ShipOnScreen;

void DrawFrames(benchmark::State& state, ShipOnScreen::Painter painter) {
  ShipOnScreen screen;
  // Both ways must give the same picture, or the comparison means nothing.
  if (screen.Repaint(ShipOnScreen::Painter::OneCallPerShape) != screen.Repaint(ShipOnScreen::Painter::Batched)) {
    state.SkipWithError("the batched frame differs from the reference");
    return;
  }
  for (auto _ : state) screen.Frame(painter);
  state.counters["rooms"] = screen.Rooms();
  state.counters["shapes"] = static_cast<double>(screen.Shapes());
  state.counters["ui_vertices"] = screen.InterfaceVertices();
}

// Only the painting of one laid-out frame, where the two ways differ.
void Repaint(benchmark::State& state, ShipOnScreen::Painter painter) {
  ShipOnScreen screen;
  for (auto _ : state) screen.Paint(painter);
  state.counters["shapes"] = static_cast<double>(screen.Shapes());
}

void BM_ShipFrameOneCallPerShape(benchmark::State& state) {
  DrawFrames(state, ShipOnScreen::Painter::OneCallPerShape);
}
void BM_ShipFrameBatched(benchmark::State& state) { DrawFrames(state, ShipOnScreen::Painter::Batched); }
void BM_ShipPaintOneCallPerShape(benchmark::State& state) { Repaint(state, ShipOnScreen::Painter::OneCallPerShape); }
void BM_ShipPaintBatched(benchmark::State& state) { Repaint(state, ShipOnScreen::Painter::Batched); }

}  // namespace

BENCHMARK(BM_ShipFrameOneCallPerShape)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ShipFrameBatched)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ShipPaintOneCallPerShape)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ShipPaintBatched)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
