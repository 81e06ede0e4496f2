// Costs of showing a stored screen: decoding the menu image, and decoding it
// and painting it into the screen model as the main menu does.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "platform/memory_backend.h"
#include "shell/screen_image.h"

namespace tarnwick {
namespace {

void BM_DecodeMenuScreen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decode_screen_image(MENU_SCREEN));
}
BENCHMARK(BM_DecodeMenuScreen);

void BM_DecodeAndPaintMenuScreen(benchmark::State& state) {
  MemoryBackend backend;
  Console console(backend);
  for (auto _ : state) {
    paint_screen(console, MENU_SCREEN, 0, 0);
    benchmark::DoNotOptimize(console.screen().cells.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeAndPaintMenuScreen);

void BM_DecodeTitleScreen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(decode_screen_image(TITLE_SCREEN));
}
BENCHMARK(BM_DecodeTitleScreen);

}  // namespace
}  // namespace tarnwick
