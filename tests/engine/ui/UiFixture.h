#pragma once
// A scene with one canvas on a 480x800 screen, helpers to build widgets and to feed touches the
// way the presenter does (one Input frame per step), and a software rasteriser of the 2D layer
// for pictures without a GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize({480, 800});
    UiSystem::ResetPointers();
    scene = std::make_unique<Scene>("ui");
    Scene::SetCurrent(scene.get());
    root = scene->CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->Fit({480, 800});
  }
  void TearDown() override {
    UiSystem::ResetPointers();
    Scene::SetCurrent(nullptr);
    scene.reset();
    Input::Reset();
  }
  // A child with a rect: anchors, pivot, position and size as the scene data would give them.
  GameObject* Child(GameObject* parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size,
                    Vec2 pivot = Vec2(0.5f)) {
    GameObject* g = scene->CreateObject(name, &parent->transform);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = aMin, rt->anchorMax = aMax, rt->anchoredPosition = pos, rt->sizeDelta = size, rt->pivot = pivot;
    return g;
  }
  GameObject* Box(GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
    return Child(parent, name, Vec2(0), Vec2(0), centre, size);
  }
  // One input frame each: down, moves, up.
  void Step() { UiSystem::RouteTouches(); }
  void Down(Vec2 p) {
    Input::BeginFrame();
    Input::PointerDown(p);
    Step();
  }
  void Move(Vec2 p) {
    Input::BeginFrame();
    Input::PointerMove(p);
    Step();
  }
  void Up(Vec2 p) {
    Input::BeginFrame();
    Input::PointerUp(p);
    Step();
  }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }

  std::unique_ptr<Scene> scene;
  GameObject* root = nullptr;
  Canvas* canvas = nullptr;
};

// Routines by name, counted.
class Counter : public Behaviour {
 public:
  const char* TypeName() const override { return "Counter"; }
  Counter() {
    Routine("OnPlay", [this] { ++plays; });
    Routine("OnDown", [this] { ++downs; });
    Routine("OnMove", [this] { ++moves; });
    Routine("OnUp", [this] { ++ups; });
  }
  int plays = 0, downs = 0, moves = 0, ups = 0;
};

// RGBA8 picture, rows from the top.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Draws the 2D layer's quads as two triangles each, nearest sampling, straight alpha over an
// opaque background. Pixel (x, y) of the layer (origin bottom-left) is row h - 1 - y.
inline Picture Rasterise(const render::Canvas2D& c, int w, int h, uint8_t background = 40) {
  Picture pic{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, background)};
  for (size_t i = 3; i < pic.px.size(); i += 4) pic.px[i] = 255;
  const auto& vs = c.vertices();
  for (const render::Batch2D& b : c.batches()) {
    const uint8_t* tex = render::Textures::Pixels(b.texture);
    const int tw = render::Textures::Width(b.texture), th = render::Textures::Height(b.texture);
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(w), cy1 = static_cast<float>(h);
    if (b.clip.w >= 0) cx0 = b.clip.x, cy0 = b.clip.y, cx1 = b.clip.xMax(), cy1 = b.clip.yMax();
    for (uint32_t q = b.firstVertex; q + 3 < b.firstVertex + b.vertexCount; q += 4) {
      const render::Vertex2D* v = &vs[q];
      const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
      for (const auto& t : tris) {
        const render::Vertex2D &A = v[t[0]], &B = v[t[1]], &C = v[t[2]];
        const float area = (B.position.x - A.position.x) * (C.position.y - A.position.y) -
                           (C.position.x - A.position.x) * (B.position.y - A.position.y);
        if (std::abs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({A.position.x, B.position.x, C.position.x}))));
        const int x1 =
            std::min(w - 1, static_cast<int>(std::ceil(std::max({A.position.x, B.position.x, C.position.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({A.position.y, B.position.y, C.position.y}))));
        const int y1 =
            std::min(h - 1, static_cast<int>(std::ceil(std::max({A.position.y, B.position.y, C.position.y}))));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            if (px < cx0 || px >= cx1 || py < cy0 || py >= cy1) continue;
            const float wa =
                ((B.position.x - px) * (C.position.y - py) - (C.position.x - px) * (B.position.y - py)) / area;
            const float wb =
                ((C.position.x - px) * (A.position.y - py) - (A.position.x - px) * (C.position.y - py)) / area;
            const float wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            const Vec2 uv = A.uv * wa + B.uv * wb + C.uv * wc;
            uint8_t texel[4] = {255, 255, 255, 255};
            if (tex) {
              const int tx = std::clamp(static_cast<int>(uv.x * tw), 0, tw - 1),
                        ty = std::clamp(static_cast<int>(uv.y * th), 0, th - 1);
              const uint8_t* s = tex + (static_cast<size_t>(ty) * tw + tx) * 4;
              std::copy(s, s + 4, texel);
            }
            const uint32_t col = A.rgba;  // quads here carry one colour per corner; take the first
            const float r = (col & 255) * texel[0] / 65025.0f, g = ((col >> 8) & 255) * texel[1] / 65025.0f,
                        bl = ((col >> 16) & 255) * texel[2] / 65025.0f, a = ((col >> 24) & 255) * texel[3] / 65025.0f;
            uint8_t* d = pic.at(x, h - 1 - y);
            d[0] = static_cast<uint8_t>(d[0] * (1 - a) + r * 255 * a);
            d[1] = static_cast<uint8_t>(d[1] * (1 - a) + g * 255 * a);
            d[2] = static_cast<uint8_t>(d[2] * (1 - a) + bl * 255 * a);
          }
      }
    }
  }
  return pic;
}

}  // namespace uitest
