/*
 * Times three pieces of work a game client repeats: laying out text, rebuilding a screen's draw
 * list and mixing audio. Each benchmark does its setup before the timed loop and passes a result
 * to DoNotOptimize so the compiler cannot drop the work. The dotted names make all three report as
 * figures.
 */
#include <benchmark/benchmark.h>

#include "bench/support/BenchMain.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/text/TextLayout.h"

namespace {

using namespace engine;

// One iteration walks the whole array, so adding or removing a phrase shifts the figure and breaks
// the match with the 14 in its name.
const char* kPhrases[] = {
    "Host Game · Join Game · Victory!", "主持游戏 · 加入游戏 · 胜利！", "Crear partida · Unirse",
    "Создать игру · Присоединиться", "Utwórz grę · Dołącz", "Héberger une partie · Rejoindre",
    "ゲームを作成 · 参加する", "Hospedar jogo · Entrar", "Створити гру · Приєднатися",
    "게임 호스트 · 참가하기", "Spiel hosten · Beitreten", "Tạo trận đấu · Tham gia",
    "استضافة لعبة · انضمام · النصر!", "गेम होस्ट करें · शामिल हों · जीत!",
};

// Shaping and laying out one phrase in each of the fourteen languages (a
// label whose text changed), per all fourteen.
void TextLayout14(benchmark::State& state) {
  ui::TextLayoutSettings s;
  s.pixelSize = 28;
  // Rich text parsing sits inside the loop, so its cost is part of the figure.
  for (auto _ : state)
    for (const char* p : kPhrases)
      benchmark::DoNotOptimize(ui::TextLayout::Layout(ui::ParseRichText(p, ui::Color::White()), s));
}
BENCHMARK(TextLayout14)->Name("ui.text_layout_14_languages_us")->Unit(benchmark::kMicrosecond);

// A steady interface frame: layout and draw list of the text test screen at 1080p.
void ScreenFrame(benchmark::State& state) {
  ui::SpriteSheet::SetContentDir(std::string(TARNOVA_SOURCE_DIR) + "/content");
  World world;
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas(world, 1920, 1080);
  ui::ScreenLoader::LoadFile(std::string(TARNOVA_SOURCE_DIR) + "/content/ui/screens/text-test.json", world, canvas);
  ui::DrawList list;
  for (auto _ : state) {
    // The list is reused between frames; without the clear, quads from earlier iterations would
    // pile up.
    list.Clear();
    canvas.Layout();
    canvas.BuildDrawList(list);
    benchmark::DoNotOptimize(list.quadCount());
  }
}
BENCHMARK(ScreenFrame)->Name("ui.screen_frame_us")->Unit(benchmark::kMicrosecond);

// Mixing 32 looping voices for one 1024-frame block (23 ms of sound).
void Mix32(benchmark::State& state) {
  audio::AudioMixer mixer(32);
  auto clip = std::make_shared<audio::AudioClip>();
  clip->samples.assign(44100, 0.1f);
  audio::VoiceParams p;
  // Looping keeps all 32 voices sounding however many iterations the library chooses to run.
  p.loop = true;
  p.spatialBlend = 1;
  for (int i = 0; i < 32; ++i) {
    p.position = {static_cast<float>(i), 0, 5};
    // Pitch runs from 0.8 for voice 0 to 1.11 for voice 31, so the voices step through the shared
    // clip at different rates.
    p.pitch = 0.8f + 0.01f * static_cast<float>(i);
    mixer.Play(clip, p);
  }
  // Two floats for each of the 1024 frames.
  std::vector<float> out(2048);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out[0]);
  }
}
BENCHMARK(Mix32)->Name("audio.mix_32_voices_us")->Unit(benchmark::kMicrosecond);

}  // namespace

TARNOVA_BENCH_MAIN()
