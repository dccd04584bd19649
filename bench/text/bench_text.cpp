// Language change: every label of a page gets a new text and font and is laid out again; the
// goal is well under one 60 Hz frame (16.7 ms) for a full page. Steady frame: drawing the same
// labels without change, which must not lay anything out.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/render/Draw2D.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct Lang {
  const char* font;
  const char* title;
  const char* note;
};
const Lang kLangs[] = {
    {"DejaVuSans.ttf", "Tap to play",
     "While running, you will see different items on your way. Pick them up, if you collect the neccessary "
     "number, you will be rewarded with the gift as shown above."},
    {"DejaVuSans.ttf", "Побежали!",
     "Во время бега вы увидите на пути разные предметы. Соберите их, и вы получите подарок."},
    {"NotoSansArabic-Regular.ttf", "انقر للعب", "أثناء الجري سترى عناصر مختلفة في طريقك. التقطها لتحصل على الهدية"},
    {"wqy-microhei.ttc", "タップして 再生する",
     "走っている間、途中でさまざまなアイテムが表示されます。必要な数を集めると、上記のギフトがもらえます。"},
    {"wqy-microhei.ttc", "点击播放", "跑步时，您会在路上看到不同的物品。收集所需数量，您将获得上面显示的礼物。"},
    {"DejaVuSans.ttf", "Táp để chơi", "Trong khi chạy, bạn sẽ thấy các vật phẩm khác nhau trên đường. Hãy nhặt chúng."},
};
constexpr int kLabels = 40;  // a busy page: titles, buttons, counters and a few notes

struct Page {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("bench");
  std::vector<Text*> labels;
  render::Canvas2D out;
  Page() {
    Input::SetScreenSize({480, 800});
    Scene::SetCurrent(scene.get());
    GameObject* root = scene->CreateObject("Canvas");
    root->AddComponent<Canvas>();
    for (int i = 0; i < kLabels; ++i) {
      GameObject* g = scene->CreateObject("L", &root->transform);
      auto* rt = g->AddComponent<RectTransform>();
      rt->sizeDelta = i % 4 == 0 ? Vec2(420, 120) : Vec2(220, 40);
      auto* t = g->AddComponent<Text>();
      t->fontSize = i % 4 == 0 ? 20 : 28;
      t->alignment = TextAnchor::middleCenter;
      t->bestFit = i % 4 != 0;
      labels.push_back(t);
    }
  }
  void SetLanguage(const Lang& l) {
    Font* f = Font::LoadAsset(l.font);
    for (size_t i = 0; i < labels.size(); ++i) {
      labels[i]->font = f;
      labels[i]->SetText(i % 4 == 0 ? l.note : l.title);
    }
  }
  void Draw() {
    out.Begin({480, 800});
    UiSystem::Draw(out);
  }
};

void BM_LanguageChangeWarm(benchmark::State& state) {
  Page page;
  for (const Lang& l : kLangs) {  // every glyph already in the atlas
    page.SetLanguage(l);
    page.Draw();
  }
  size_t i = 0;
  for (auto _ : state) {
    page.SetLanguage(kLangs[i++ % std::size(kLangs)]);
    page.Draw();
  }
  state.counters["labels"] = kLabels;
}
BENCHMARK(BM_LanguageChangeWarm)->Unit(benchmark::kMillisecond);

void BM_LanguageChangeCold(benchmark::State& state) {
  // First use of each language: glyphs and shaped runs are rasterised into the atlas.
  for (auto _ : state) {
    state.PauseTiming();
    Font::ClearAllCaches();
    Page page;
    state.ResumeTiming();
    for (const Lang& l : kLangs) {
      page.SetLanguage(l);
      page.Draw();
    }
  }
  state.counters["languages"] = static_cast<double>(std::size(kLangs));
}
BENCHMARK(BM_LanguageChangeCold)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SteadyFrame(benchmark::State& state) {
  Page page;
  page.SetLanguage(kLangs[0]);
  page.Draw();
  for (auto _ : state) page.Draw();
  state.counters["quads"] = static_cast<double>(page.out.quadCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
