// The render module's state, without a GL context: the 2D batch, textures, meshes, particles,
// blob shadows, materials and the camera's conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Scratch.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/render/Components.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Png.h"

using namespace engine;
using render::Canvas2D;
using render::Rect;
using render::TextureHandle;
using render::Textures;

namespace {

TEST(Canvas2D, BatchesFollowTextureAndClipChanges) {
  // Three batches come out of four quads: the two white ones share the first (2 x 4 = 8 vertices),
  // the textured quad opens the second, and the clip change opens the third.
  Canvas2D c;
  c.Begin({480, 800});
  TextureHandle t = Textures::Create(2, 2, nullptr);
  c.DrawQuad({0, 0, 10, 10}, Color(1));
  c.DrawQuad({10, 0, 10, 10}, Color(1));  // same white texture: same batch
  c.DrawQuad({20, 0, 10, 10}, Color(1), t);
  c.PushClip({0, 0, 100, 100});
  c.DrawQuad({30, 0, 10, 10}, Color(1), t);  // same texture, new clip: new batch
  // The second clip spans 50..150 and the first 0..100, so what is left is 50..100, a width of 50.
  // No quad is drawn under it, so it adds no batch.
  c.PushClip({50, 50, 100, 100});
  EXPECT_EQ(c.currentClip()->x, 50);
  EXPECT_EQ(c.currentClip()->w, 50) << "nested clips intersect";
  c.PopClip();
  c.PopClip();
  ASSERT_EQ(c.batches().size(), 3u);
  EXPECT_EQ(c.batches()[0].vertexCount, 8u);
  EXPECT_EQ(c.batches()[2].clip.w, 100);
  EXPECT_EQ(c.quadCount(), 4u);
  Textures::Destroy(t);
}

TEST(Canvas2D, QuadCornersUvAndRotation) {
  Canvas2D c;
  c.Begin({100, 100});
  // The picture rectangle counts v from the top while the quad's y grows upward. The bottom
  // corners therefore get v = 0 + 0.25 and the top corners get v = 0.
  c.DrawQuad({10, 20, 40, 20}, Color(1, 0, 0, 1), {}, {0, 0, 0.5f, 0.25f});
  const auto& v = c.vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].position, Vec2(10, 20));  // bottom-left first
  // Corners run round the quad, so index 2 is opposite index 0: (10 + 40, 20 + 20).
  EXPECT_EQ(v[2].position, Vec2(50, 40));
  EXPECT_EQ(v[0].uv, Vec2(0, 0.25f)) << "the bottom edge takes the lower part of the picture";
  EXPECT_EQ(v[3].uv, Vec2(0, 0));
  EXPECT_EQ(v[0].rgba, 0xff0000ffu);
  // Begin drops the earlier quad, which is why vertex 0 below belongs to the rotated one.
  c.Begin({100, 100});
  // A positive angle turns counter-clockwise with y up. The bottom-left corner is (-5, -5) from
  // the centre, turns to (5, -5), and so lands at (10, 0).
  c.DrawQuad({0, 0, 10, 10}, Color(1), {}, {0, 0, 1, 1}, 90);  // about the centre (5, 5)
  EXPECT_NEAR(c.vertices()[0].position.x, 10, 1e-4);
  EXPECT_NEAR(c.vertices()[0].position.y, 0, 1e-4);
}

TEST(Canvas2D, EmptyClipDrawsNothingAndLayersRunInOrder) {
  Canvas2D c;
  c.Begin({100, 100});
  c.PushClip({0, 0, 10, 10});
  c.PushClip({50, 50, 10, 10});  // disjoint: nothing survives
  c.DrawQuad({0, 0, 100, 100}, Color(1));
  c.PopClip();
  c.PopClip();
  EXPECT_EQ(c.quadCount(), 0u);

  std::vector<int> order;
  // Layers are added as 20, 10, 30 on purpose: the number given to AddLayer must decide the
  // drawing order, not the order of the calls.
  int a = Canvas2D::AddLayer(20, [&](Scene&, Canvas2D& cv) {
    order.push_back(20);
    cv.PushClip({0, 0, 1, 1});  // forgot to pop
  });
  int b = Canvas2D::AddLayer(10, [&](Scene&, Canvas2D&) { order.push_back(10); });
  int d = Canvas2D::AddLayer(30, [&](Scene&, Canvas2D& cv) {
    order.push_back(30);
    EXPECT_EQ(cv.currentClip(), nullptr) << "a layer's leftover clip must not reach the next";
  });
  Scene scene("layers");
  Log::ResetErrorCount();
  c.RunLayers(scene, {100, 100});
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
  // The one error is the clip left pushed by layer 20, which RunLayers reports and drops before
  // layer 30 draws.
  EXPECT_EQ(Log::ErrorCount(), 1);
  // Layers belong to the class, not to this canvas, and their lambdas hold references to locals
  // here. Left registered, they would run in a later RunLayers after those locals are gone.
  for (int id : {a, b, d}) Canvas2D::RemoveLayer(id);

  // A one-shot layer that takes itself away and adds another while drawing.
  int runs = 0, added = 0, self = 0;
  // The id is captured by reference because it is assigned after AddLayer returns, while the
  // lambda reads it later, when the layer runs.
  self = Canvas2D::AddLayer(0, [&](Scene&, Canvas2D&) {
    ++runs;
    Canvas2D::RemoveLayer(self);
    added = Canvas2D::AddLayer(1, [&](Scene&, Canvas2D&) { ++runs; });
  });
  // The layer list changes while it is being walked. This pass must neither trip over the removal
  // nor pick up the new layer, so runs goes 0 to 1 here and 1 to 2 in the next pass.
  c.RunLayers(scene, {100, 100});
  EXPECT_EQ(runs, 1) << "the new layer starts next frame";
  c.RunLayers(scene, {100, 100});
  EXPECT_EQ(runs, 2) << "the removed one is gone, the added one drew";
  Canvas2D::RemoveLayer(added);
}

// The presenter sends only the rows changed since its copy; any doubt means the whole picture.
TEST(Textures, ChangedRowsSinceTheGpuCopy) {
  // Sixteen bytes cover the largest update below, 2 x 2 pixels of four bytes. The values don't
  // matter, since changes are tracked by the rows written and not by comparing pixels.
  const uint8_t px[4 * 4] = {};
  TextureHandle t = Textures::Create(4, 8, nullptr);
  ASSERT_TRUE(t);
  int y0 = -1, y1 = -1;
  const uint32_t created = Textures::Revision(t);
  EXPECT_FALSE(Textures::ChangedRows(t, created, y0, y1)) << "nothing changed";
  // False can mean "nothing to send" or "send everything", so a caller has to look at the revision
  // as well. Zero stands for having no copy.
  EXPECT_FALSE(Textures::ChangedRows(t, 0, y0, y1)) << "no copy yet: all of it";
  // This touches rows 5 and 6 and the next update touches row 2. One inclusive span is kept, so
  // the answer is 2..6, with the untouched rows 3 and 4 inside it.
  Textures::Update(t, 0, 5, 2, 2, px);
  Textures::Update(t, 1, 2, 1, 1, px);
  ASSERT_TRUE(Textures::ChangedRows(t, created, y0, y1));
  EXPECT_EQ(y0, 2);
  EXPECT_EQ(y1, 6);
  // Taking the changes empties the span and makes the current revision the new starting point. The
  // next update then reports row 7 alone, and copies older than this point can no longer be served
  // by rows.
  Textures::ChangesTaken(t);
  const uint32_t taken = Textures::Revision(t);
  Textures::Update(t, 0, 7, 1, 1, px);
  ASSERT_TRUE(Textures::ChangedRows(t, taken, y0, y1));
  EXPECT_EQ(y0, 7);
  EXPECT_EQ(y1, 7);
  EXPECT_FALSE(Textures::ChangedRows(t, created, y0, y1)) << "a copy older than the last take misses rows";
  // A texture in a reused slot is new to the presenter, whatever its old copy's revision.
  const uint32_t old = Textures::Revision(t);
  Textures::Destroy(t);
  TextureHandle again = Textures::Create(4, 8, nullptr);
  // The rest depends on the slot really being reused: with a different handle the old revision
  // would prove nothing about mix-ups between two textures.
  ASSERT_EQ(again, t);
  Textures::Update(again, 0, 0, 1, 1, px);
  EXPECT_FALSE(Textures::ChangedRows(again, old, y0, y1));
  Textures::Destroy(again);
}

// A view reads the owner's pixels where they are: what the owner writes shows (opacity and the
// visible box follow it once announced), and the announced rows go to the presenter.
TEST(Textures, AViewReadsTheOwnersPixelsAndReportsTheirChanges) {
  std::vector<uint8_t> px(4 * 8 * 4, 0);
  TextureHandle t = Textures::CreateView(4, 8, px.data());
  ASSERT_TRUE(t);
  EXPECT_EQ(Textures::Pixels(t), px.data());
  int x0, y0, x1, y1;
  EXPECT_FALSE(Textures::VisibleBounds(t, x0, y0, x1, y1)) << "all clear";
  const uint32_t created = Textures::Revision(t);
  uint8_t* row5 = px.data() + 5 * 4 * 4;
  row5[2 * 4 + 3] = 200;  // the owner draws a texel, then says which rows changed
  EXPECT_TRUE(Textures::Update(t, 0, 5, 4, 1, row5));
  EXPECT_EQ(Textures::Pixels(t)[(5 * 4 + 2) * 4 + 3], 200);
  ASSERT_TRUE(Textures::VisibleBounds(t, x0, y0, x1, y1));
  EXPECT_EQ(x0, 2);
  EXPECT_EQ(y0, 5);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(y1, 5);
  EXPECT_FALSE(Textures::Opaque(t));
  ASSERT_TRUE(Textures::ChangedRows(t, created, y0, y1));
  EXPECT_EQ(y0, 5);
  EXPECT_EQ(y1, 5);
  EXPECT_FALSE(Textures::Update(t, 0, 8, 1, 1, row5)) << "past the bottom";
  EXPECT_FALSE(Textures::CreateView(4, 8, nullptr)) << "a view of nothing";
  Textures::Destroy(t);
}

TEST(Textures, UpdateBoundsAndReuse) {
  // Four bytes for each of 4 x 4 pixels, all 7, so the 255 written below can't be mistaken for
  // what was there before.
  std::vector<uint8_t> px(4 * 4 * 4, 7);
  TextureHandle t = Textures::Create(4, 4, px.data());
  ASSERT_TRUE(t);
  uint32_t rev = Textures::Revision(t);
  const uint8_t red[4] = {255, 0, 0, 255};
  EXPECT_TRUE(Textures::Update(t, 3, 1, 1, 1, red));
  EXPECT_GT(Textures::Revision(t), rev);
  // Pixels are stored row by row without padding: row 1, column 3 is pixel 7, and its red byte is
  // at 28.
  EXPECT_EQ(Textures::Pixels(t)[(1 * 4 + 3) * 4], 255);
  // Column 3 plus a width of 2 ends at 5 in a texture 4 wide. The refusal has to come before any
  // copying, as the source holds a single pixel.
  EXPECT_FALSE(Textures::Update(t, 3, 3, 2, 1, red)) << "past the right edge";
  EXPECT_FALSE(Textures::Update(t, -1, 0, 1, 1, red));
  Textures::Destroy(t);
  EXPECT_FALSE(Textures::Valid(t));
  EXPECT_FALSE(Textures::Update(t, 0, 0, 1, 1, red));
  TextureHandle again = Textures::Create(4, 4, nullptr);
  EXPECT_NE(Textures::Revision(again), rev) << "a reused slot must not look like the old picture";
  Textures::Destroy(again);
  // A side of zero and a side beyond the size limit both give an invalid handle, which tests as
  // false.
  EXPECT_FALSE(Textures::Create(0, 4, nullptr));
  EXPECT_FALSE(Textures::Create(100000, 4, nullptr));
  EXPECT_FALSE(Textures::FromPng("not a picture"));
  EXPECT_EQ(Textures::FromAsset("@softdisc"), Textures::SoftDisc());
  TextureHandle w = Textures::White();
  // Destroy leaves the built-in texture alone, because untextured quads everywhere draw with this
  // shared handle.
  Textures::Destroy(w);
  EXPECT_TRUE(Textures::Valid(w)) << "the built-in white stays";
}

TEST(Mesh, PrimitivesAreClosedOutwardAndUnit) {
  // Walking the enum up to its count brings any newly added primitive under these checks without
  // touching the test.
  for (int p = 0; p < static_cast<int>(Primitive::count); ++p) {
    SCOPED_TRACE(p);
    const Mesh* m = Mesh::Get(static_cast<Primitive>(p), 12, 2, {2, 3, 4});
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    for (int a = 0; a < 3; ++a) {
      // Primitives fit a unit cube centred on the origin, so an object's size can be applied as a
      // plain scale. The small margin allows for rounding on curved shapes.
      EXPECT_GE(m->boundsMin[a], -0.5f - 1e-4f);
      EXPECT_LE(m->boundsMax[a], 0.5f + 1e-4f);
    }
    Vec3 centre = (m->boundsMin + m->boundsMax) * 0.5f;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const Vec3 &a = m->vertices[m->indices[i]].position, &b = m->vertices[m->indices[i + 1]].position,
                 &c = m->vertices[m->indices[i + 2]].position;
      // The cross product follows the winding, and its length is twice the triangle's area. A
      // triangle collapsed to a line at a pole gives nearly zero and has no direction to test.
      Vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-7f) continue;  // poles of round shapes
      Vec3 mid = (a + b + c) / 3.0f;
      // Winding agrees with the stored normals, and faces point away from the middle.
      EXPECT_GT(glm::dot(n, m->vertices[m->indices[i]].normal), 0) << "triangle " << i / 3;
      // A quad and a plane are flat, so they have no inside for a face to point away from.
      if (static_cast<Primitive>(p) != Primitive::quad && static_cast<Primitive>(p) != Primitive::plane) {
        EXPECT_GE(glm::dot(n, mid - centre), -1e-6f) << "triangle " << i / 3;
      }
    }
  }
  EXPECT_EQ(Mesh::Get(Primitive::box), Mesh::Get(Primitive::box)) << "built once";
  // With the default cell of 8 units, a z of 20 needs 2.5 cells, rounded up to 3. The 30 in y
  // stays in one piece, since the bend varies with distance and not with height.
  EXPECT_EQ(Mesh::CellsFor({0.5f, 30, 20}), glm::ivec3(1, 1, 3)) << "long shapes are cut along their length only";
}

TEST(Mesh, CutsStayInRangeForAnySize) {
  // Found by fuzzing the template loader: a size near the float limit overflowed the conversion.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Converting an infinite, NaN or too large float to int is undefined in C++, so the range must
  // be enforced before the conversion. Dividing by a cell of 1e-30 overflows to infinity even for
  // a finite size such as 3e38.
  for (float v : {3e38f, -3e38f, inf, -inf, nan, 0.0f})
    for (float cell : {8.0f, 0.5f, 1e-30f}) {
      const glm::ivec3 c = Mesh::CellsFor({v, v, v}, cell);
      EXPECT_TRUE(c.x >= 1 && c.x <= 64 && c.y == 1 && c.z >= 1 && c.z <= 64) << v << " " << cell;
    }
  EXPECT_EQ(Mesh::CellsFor({3e38f, 1, 1}), glm::ivec3(64, 1, 1));
}

TEST(Mesh, BoxesLeaveOutHiddenFaces) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t mask;
  } cases[] = {{"", true, 0},
               {"-y", true, Mesh::negY},
               {"+y -y", true, Mesh::posY | Mesh::negY},
               {"+x,-x +z-z", true, Mesh::posX | Mesh::negX | Mesh::posZ | Mesh::negZ},
               {"y", false, 0},
               {"+w", false, 0},
               {"-", false, 0},
               {"top", false, 0}};
  for (const Case& c : cases) {
    uint8_t mask = 0xff;
    EXPECT_EQ(Mesh::ParseFaces(c.text, mask), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(mask, c.mask) << c.text;
    }
  }
  const Mesh* full = Mesh::Get(Primitive::box, 16, 2, {1, 1, 3});
  const Mesh* open = Mesh::Get(Primitive::box, 16, 2, {1, 1, 3}, Mesh::posY | Mesh::negY);
  EXPECT_NE(full, open);
  EXPECT_EQ(full->indices.size() / 3, 28u);
  EXPECT_EQ(open->indices.size() / 3, 16u) << "the +-x faces in three cells, +-z whole";
  EXPECT_EQ(open->boundsMin, full->boundsMin) << "culling keeps the whole box's bounds";
  for (size_t i = 0; i < open->vertices.size(); ++i) EXPECT_EQ(open->vertices[i].normal.y, 0.0f);
  EXPECT_EQ(Mesh::Get(Primitive::box, 16, 2, {1, 1, 1}, Mesh::allFaces), Mesh::Get(Primitive::box))
      << "a box with nothing left to draw stays whole";
  EXPECT_EQ(Mesh::Get(Primitive::sphere, 12, 2, {1, 1, 1}, Mesh::negY), Mesh::Get(Primitive::sphere, 12))
      << "only boxes have faces to hide";
}

TEST(Mesh, ObjAssetsFanPolygonsAndRejectBadIndices) {
  qvtest::ScratchDir scratch("render-assets");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "meshes");
  std::ofstream(dir / "meshes/quad.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0 1 0 0\nv 0 1 0\nf 1 2 3 -1\n";
  std::ofstream(dir / "meshes/bad.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 9\n";
  std::string oldA = Assets::assetsDir(), oldG = Assets::generatedDir();
  Assets::SetRoots(dir.string(), "");
  Mesh* quad = Mesh::LoadAsset("meshes/quad.obj");
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->indices.size(), 6u);
  EXPECT_EQ(quad->vertices[2].color, 0xff0000ffu) << "vertex colour from the v line";
  EXPECT_NEAR(quad->vertices[0].normal.z, 1, 1e-5) << "flat normal where the file has none";
  Log::ResetErrorCount();
  EXPECT_EQ(Mesh::LoadAsset("meshes/bad.obj"), nullptr);
  EXPECT_EQ(Mesh::LoadAsset("meshes/missing.obj"), nullptr);
  EXPECT_EQ(Log::ErrorCount(), 2);
  Assets::SetRoots(oldA, oldG);
}

TEST(Material, AssetsByNameWithValuesAndErrors) {
  qvtest::ScratchDir scratch("render-materials");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "materials");
  std::ofstream(dir / "materials/LampRedT.json") << R"({"color": "#ff0000", "emission": [0.5, 0, 0], "_Rotation": 12})";
  std::ofstream(dir / "materials/BrokenT.json") << R"({"color": "red"})";
  std::string oldA = Assets::assetsDir(), oldG = Assets::generatedDir();
  Assets::SetRoots(dir.string(), "");
  Material* m = Material::LoadAsset("LampRedT");
  ASSERT_TRUE(m);
  EXPECT_EQ(m, Material::LoadAsset("materials/LampRedT.json")) << "one material, two spellings";
  EXPECT_EQ(m->color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m->GetFloat("_Rotation"), 12);
  m->SetColor("_Color", Color(0, 1, 0, 0.5f));
  EXPECT_EQ(m->color, Color(0, 1, 0, 0.5f));
  Log::ResetErrorCount();
  EXPECT_EQ(Material::LoadAsset("BrokenT"), nullptr);
  EXPECT_EQ(Log::ErrorCount(), 1);
  Assets::SetRoots(oldA, oldG);
}

// A blended material joins the opaque world only while nothing of it can show through: its
// colour, its texture and its mesh's vertex colours all fully opaque, and not a glow.
TEST(GlRenderer, BlendedMaterialsDrawOpaqueOnlyWhenNothingShowsThrough) {
  qvtest::ScratchDir scratch("render-opaque");
  const std::filesystem::path& dir = scratch.path();
  std::filesystem::create_directories(dir / "textures");
  const uint8_t solid[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  uint8_t holed[16];
  std::copy(solid, solid + 16, holed);
  holed[15] = 254;
  std::string error;
  ASSERT_TRUE(render::WritePng((dir / "textures/solidT.png").string(), 2, 2, solid, false, error)) << error;
  ASSERT_TRUE(render::WritePng((dir / "textures/holedT.png").string(), 2, 2, holed, false, error)) << error;
  std::string oldA = Assets::assetsDir(), oldG = Assets::generatedDir();
  Assets::SetRoots(dir.string(), "");
  const Mesh& box = *Mesh::Get(Primitive::box);
  struct Case {
    const char* what;
    bool transparent, additive;
    float alpha;
    const char* texture;
    bool opaque;
  } cases[] = {
      {"an opaque material", false, false, 1, "", true},
      {"blended at alpha 1, untextured", true, false, 1, "", true},
      {"blended at alpha 1 with a solid texture", true, false, 1, "textures/solidT.png", true},
      {"the built-in white", true, false, 1, "@white", true},
      {"a texture with one pixel not quite opaque", true, false, 1, "textures/holedT.png", false},
      {"faded a little", true, false, 0.99f, "", false},
      {"a glow adds light even at alpha 1", true, true, 1, "", false},
      {"the soft disc (shadows, glows)", true, false, 1, "@softdisc", false},
  };
  for (const Case& c : cases) {
    Material m;
    m.transparent = c.transparent;
    m.additive = c.additive;
    m.color.a = c.alpha;
    m.texture = c.texture;
    m.Refresh();
    EXPECT_EQ(render::GlRenderer::DrawnOpaque(m, box), c.opaque) << c.what;
  }
  Assets::SetRoots(oldA, oldG);

  // What is worked out once is worked out again after a change: a texture given a hole, a mesh
  // given a see-through vertex.
  Material m;
  m.transparent = true;
  m.texture = "textures/solidT.png";
  Assets::SetRoots(dir.string(), "");
  m.Refresh();
  Assets::SetRoots(oldA, oldG);
  ASSERT_TRUE(render::GlRenderer::DrawnOpaque(m, box));
  const uint8_t clear[4] = {0, 0, 0, 0};
  ASSERT_TRUE(Textures::Update(m.textureHandle(), 1, 1, 1, 1, clear));
  EXPECT_FALSE(render::GlRenderer::DrawnOpaque(m, box)) << "the texture now has a hole";
  Material plain;
  plain.transparent = true;
  Mesh mesh = box;
  EXPECT_TRUE(render::GlRenderer::DrawnOpaque(plain, mesh));
  mesh.vertices[3].color = 0x80ffffffu;
  mesh.MarkChanged();
  EXPECT_FALSE(render::GlRenderer::DrawnOpaque(plain, mesh)) << "a vertex at half alpha";
}

// Gives each test a fresh scene set as the current one. Time is reset first because its scale is
// global and a test may have changed it.
class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    scene_ = std::make_unique<Scene>("render-data");
    Scene::SetCurrent(scene_.get());
  }
  void TearDown() override { scene_.reset(); }
  // Takes the JSON of a single object, wraps it in a scene and returns that object. Components
  // have already awoken on return, so a test can check a burst before the first frame.
  GameObject* Load(const std::string& object) {
    return SceneLoader::LoadSceneText(*scene_, R"({"objects": [)" + object + "]}", "test.json")[0];
  }
  void Frames(int n) {
    // A fixed step of 0.02 s lets tests turn frame counts into time: 10 frames are 0.2 s.
    for (int i = 0; i < n; ++i) scene_->Frame(1.0f / 50);
  }
  std::unique_ptr<Scene> scene_;
};

TEST_F(RenderScene, OneShotParticlesBurstStopAndFinish) {
  GameObject* g = Load(R"({"name": "Puff", "components": [{"type": "ParticleSystem", "loop": false, "duration": 0.2,
      "rate": 0, "burst": 300, "maxParticles": 50, "life": [0.3, 0.3]}]})");
  auto* ps = g->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  EXPECT_EQ(ps->particleCount(), 50) << "the pool caps the burst";
  Frames(12);  // 0.24 s: emission over, particles still alive
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // Now at 0.34 s, past the 0.3 s life of the particles born at the start. Playing means emitting
  // or having live particles, so it ends here.
  Frames(5);
  EXPECT_FALSE(ps->isPlaying());
  // Emission for 0.2 s plus the longest life of 0.3 s, the time until the last possible particle
  // is gone.
  EXPECT_FLOAT_EQ(ps->totalDuration(), 0.5f);
}

TEST_F(RenderScene, ParticlesFollowGameTimeAndActivation) {
  // A life of 5 s and room for 1000 particles keep deaths and the cap out of the count, so it
  // changes through emission alone.
  GameObject* g = Load(R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "rate": 100, "life": [5, 5],
      "maxParticles": 1000}]})");
  auto* ps = g->GetComponent<ParticleSystem>();
  Frames(10);  // 0.2 s at 100 a second
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  Time::timeScale = 0;
  Frames(10);
  EXPECT_NEAR(ps->particleCount(), 20, 1) << "paused game: no emission";
  Time::timeScale = 1;
  g->SetActive(false);
  Frames(10);
  EXPECT_NEAR(ps->particleCount(), 20, 1) << "inactive: not stepped";
  g->SetActive(true);  // plays on awake again: emission restarts
  // Stop comes before any frame runs, since the restarted emission would otherwise add about 10
  // particles in the next 5 frames.
  ps->Stop();
  Frames(5);
  EXPECT_NEAR(ps->particleCount(), 20, 1) << "stopped: no new ones, the old ones live on";
  ps->Clear();
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderScene, RingEmissionStartsOnTheCircleAcrossTheAxisAndLeavesTheMiddleClear) {
  // The flight's speed lines: streaks from a ring around the view, none through its middle.
  GameObject* g = Load(R"({"name": "Lines", "position": [0, 0, 20], "components": [{"type": "ParticleSystem",
      "rate": 0, "burst": 40, "maxParticles": 40, "life": [1, 1], "speed": [50, 50], "spread": 0,
      "direction": [0, 0, -1], "shapeRadius": 5, "shapeRing": true, "worldSpace": false, "stretch": 0.05}]})");
  auto* ps = g->GetComponent<ParticleSystem>();
  ASSERT_EQ(ps->particleCount(), 40);
  // Both start outside the 0 to 2 pi range of the shifted angles, so the first particle replaces
  // them.
  float minAngle = 7, maxAngle = -1;
  for (int i = 0; i < ps->particleCount(); ++i) {
    const ParticleSystem::Particle& p = ps->particles()[i];
    EXPECT_NEAR(glm::length(Vec2(p.position.x, p.position.y)), 5.0f, 1e-3f) << i;
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f) << i;
    EXPECT_NEAR(p.velocity.z, -50.0f, 1e-3f) << "along the axis, toward the eye";
    const float a = std::atan2(p.position.y, p.position.x) + 3.1415927f;
    minAngle = std::min(minAngle, a), maxAngle = std::max(maxAngle, a);
  }
  EXPECT_GT(maxAngle - minAngle, 4.0f) << "all round the ring, not in one place";
  // A cube-shaped emitter of the same size still fills its volume.
  GameObject* c = Load(R"({"name": "Cube", "components": [{"type": "ParticleSystem", "rate": 0, "burst": 40,
      "maxParticles": 40, "shapeRadius": 5, "worldSpace": false}]})");
  auto* cube = c->GetComponent<ParticleSystem>();
  int inside = 0;
  // Counts particles nearer than 4 to the centre. Ring emission at radius 5 would give none, so a
  // count above zero shows the volume is being filled.
  for (int i = 0; i < cube->particleCount(); ++i) inside += glm::length(cube->particles()[i].position) < 4.0f;
  EXPECT_GT(inside, 0);
}

TEST_F(RenderScene, BlobShadowShrinksAndFadesWithHeight) {
  GameObject* g = Load(R"({"name": "Hero", "position": [1.5, 0.25, 4], "components": [{"type": "BlobShadow", "size": 2,
      "groundHeight": 0.25, "opacity": 0.5, "fadeHeight": 4, "minScale": 0.5}]})");
  auto* b = g->GetComponent<BlobShadow>();
  Vec3 c;
  float d, a;
  b->Current(c, d, a);
  EXPECT_EQ(Vec2(c.x, c.z), Vec2(1.5f, 4));
  EXPECT_NEAR(c.y, 0.25f, 0.05f) << "on the ground";
  EXPECT_FLOAT_EQ(d, 2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  // The hero is now 2 above the ground, half of fadeHeight. The scale is halfway from 1 to 0.5, so
  // the diameter is 2 x 0.75 = 1.5.
  g->transform.SetPosition({1.5f, 2.25f, 4});
  float d2, a2;
  b->Current(c, d2, a2);
  EXPECT_NEAR(c.y, 0.25f, 0.05f) << "stays on the ground while the hero jumps";
  EXPECT_FLOAT_EQ(d2, 1.5f);
  EXPECT_LT(a2, a);
  // Far beyond fadeHeight the fade stops at its end: 2 x 0.5 = 1, however high the hero goes.
  g->transform.SetPosition({1.5f, 40, 4});
  b->Current(c, d2, a2);
  EXPECT_FLOAT_EQ(d2, 1.0f) << "no smaller than minScale";
}

TEST_F(RenderScene, CameraMainBendAndBadPrimitive) {
  GameObject* cam = Load(R"({"name": "Cam", "components": [{"type": "Camera", "isMain": false}]})");
  EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>()) << "the only camera serves when none says main";
  // A camera that doesn't mention isMain counts as main, so it takes over from the first one.
  Load(R"({"name": "Main", "components": [{"type": "Camera"}]})");
  EXPECT_NE(Camera::main(), cam->GetComponent<Camera>());
  // Looking down +z from the origin, +x lands right of the middle and ahead lands in front.
  Vec4 v = Camera::main()->ViewMatrix() * Vec4(1, 0, 5, 1);
  EXPECT_GT(v.x, 0);
  EXPECT_LT(v.z, 0);

  // Screen points are scaled by this size, so it is set first: the middle is (240, 400). The
  // returned z is the distance ahead of the camera, and y grows upward.
  Input::SetScreenSize({480, 800});
  Vec3 ahead = Camera::main()->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 240, 1e-3);
  EXPECT_NEAR(ahead.y, 400, 1e-3);
  EXPECT_FLOAT_EQ(ahead.z, 10);
  EXPECT_GT(Camera::main()->WorldToScreenPoint({1, 1, 10}).x, 240) << "right and up of the middle";
  EXPECT_GT(Camera::main()->WorldToScreenPoint({1, 1, 10}).y, 400);

  GameObject* curve = Load(R"({"name": "Curve", "components": [{"type": "CurvedWorld", "bendX": 0.001, "bendY": 0.002,
      "biasX": 10, "biasY": 0}]})");
  EXPECT_LT(Camera::main()->WorldToScreenPoint({0, 0, 10}).y, 400) << "the bend moves it where it is drawn";
  ASSERT_EQ(CurvedWorld::active(), curve->GetComponent<CurvedWorld>());
  // Each offset grows with the square of the distance past its bias: x is 0.001 x (30 - 10)^2 =
  // 0.4, and y is -0.002 x 30^2 = -1.8, downward.
  Vec2 off = CurvedWorld::active()->OffsetAt(30);
  EXPECT_FLOAT_EQ(off.x, 0.001f * 400);
  EXPECT_FLOAT_EQ(off.y, -0.002f * 900);
  EXPECT_EQ(CurvedWorld::active()->OffsetAt(5).x, 0) << "no sideways bend before its bias";
  curve->SetActive(false);
  EXPECT_EQ(CurvedWorld::active(), nullptr);

  Log::ResetErrorCount();
  // An unknown mesh name doesn't stop the object from loading. The renderer exists with a null
  // mesh, which code using resolvedMesh must expect.
  GameObject* bad = Load(R"({"name": "Bad", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]})");
  EXPECT_EQ(bad->GetComponent<MeshRenderer>()->resolvedMesh(), nullptr);
  EXPECT_EQ(Log::ErrorCount(), 1);
}

// Round shapes small on the screen draw with half their segments, tiny ones with a quarter;
// what counts is the radius of the round section (a tall pole is thin), and it never happens
// in front of the camera's plane.
TEST_F(RenderScene, RoundShapesSmallOnTheScreenDrawWithFewerSegments) {
  auto renderer = [&](const char* mesh, const char* size, int segments) {
    return Load(std::string(R"({"name": "S", "components": [{"type": "MeshRenderer", "mesh": ")") + mesh +
                R"(", "size": )" + size + R"(, "segments": )" + std::to_string(segments) + "}]}")
        ->GetComponent<MeshRenderer>();
  };
  // 100 pixels a unit at depth 1; half segments of 16 stray by under 0.75 px up to ~9.85 px of
  // radius, a quarter (4) up to ~2.56 px.
  const float ppu = 100;
  struct Case {
    const char* what;
    const char* mesh;
    const char* size;
    int segments;
    float depth;
    int level;  // -1 the full mesh, 0 half the segments, 1 a quarter
  } cases[] = {
      {"a sphere of radius 1, 20 px", "sphere", "[2, 2, 2]", 16, 5, -1},
      {"the same at 8 px", "sphere", "[2, 2, 2]", 16, 12.5f, 0},
      {"the same at 2.5 px", "sphere", "[2, 2, 2]", 16, 40, 1},
      {"a sphere round in y as well", "sphere", "[1, 4, 1]", 16, 12.5f, -1},
      {"a tall thin pole is thin", "cylinder", "[1, 20, 1]", 16, 8, 0},
      {"a wide disc is wide", "cylinder", "[4, 0.2, 4]", 16, 8, -1},
      {"a capsule", "capsule", "[1, 3, 1]", 24, 8, 0},
      {"a capsule far off, six segments stray more", "capsule", "[1, 3, 1]", 24, 100, 1},
      {"a quarter of 12 is too few", "cylinder", "[1, 1, 1]", 12, 1000, 0},
      {"too few segments to halve", "cylinder", "[1, 1, 1]", 8, 100, -1},
      {"boxes have no segments", "box", "[1, 1, 1]", 16, 100, -1},
      {"behind the camera's plane", "sphere", "[2, 2, 2]", 16, -20, -1},
  };
  for (const Case& c : cases) {
    MeshRenderer* r = renderer(c.mesh, c.size, c.segments);
    const Mesh* full = r->resolvedMesh();
    ASSERT_NE(full, nullptr) << c.what;
    const Mesh* drawn = r->MeshAt(r->ShapeMatrix(), c.depth, ppu);
    EXPECT_EQ(drawn, c.level < 0 ? full : r->farMesh(c.level)) << c.what;
    EXPECT_NE(drawn, nullptr) << c.what;
    if (drawn && drawn != full) {
      EXPECT_LT(drawn->indices.size(), (c.level == 1 ? r->farMesh(0) : full)->indices.size()) << c.what;
      // Culled by the full shape's bounds: the coarser one lies within them (six segments fall
      // short of the circle across their flats).
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(drawn->boundsMin, full->boundsMin))) << c.what;
      EXPECT_TRUE(glm::all(glm::lessThanEqual(drawn->boundsMax, full->boundsMax))) << c.what;
    }
  }
}

// A long box is cut along its length so the bend can follow it; a world drawn twice the size
// asks for cells twice as long and gets the same mesh (the same triangles, the same batch).
TEST_F(RenderScene, LongBoxesAreCutByTheirBendCell) {
  GameObject* small = Load(R"({"name": "Small", "components": [{"type": "MeshRenderer", "size": [4, 1, 40]}]})");
  GameObject* big =
      Load(R"({"name": "Big", "components": [{"type": "MeshRenderer", "size": [8, 2, 80], "bendCell": 16}]})");
  GameObject* fine = Load(R"({"name": "Fine", "components": [{"type": "MeshRenderer", "size": [8, 2, 80]}]})");
  const Mesh* a = small->GetComponent<MeshRenderer>()->resolvedMesh();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, Mesh::Get(Primitive::box, 16, 0.25f, glm::ivec3(1, 1, 5)));
  EXPECT_EQ(big->GetComponent<MeshRenderer>()->resolvedMesh(), a);
  EXPECT_GT(fine->GetComponent<MeshRenderer>()->resolvedMesh()->indices.size(), a->indices.size())
      << "8-unit cells by default";
}

// Far off a long box draws with half or a quarter of its bend cells, where the longer chords
// still follow the bent curve to within a pixel; never nearer, never one reaching the camera.
// What is checked is the drawn mesh's own cell length, bent, in pixels at its nearest depth.
TEST_F(RenderScene, LongShapesFarOffDrawWithFewerBendCells) {
  auto renderer = [&](const char* mesh, const char* size) {
    return Load(std::string(R"({"name": "L", "components": [{"type": "MeshRenderer", "mesh": ")") + mesh +
                R"(", "size": )" + size + "}]}")
        ->GetComponent<MeshRenderer>();
  };
  // The game's run: 693 px a unit at depth 1 (800 px high, 60 degrees), bends 0.0008 + 0.0004.
  const float ppu = 693, bend = 0.0012f;
  struct Case {
    const char* what;
    const char* mesh;
    const char* size;
    float depth, radius, bend;
    int level;  // -1 the full mesh, 0 half the cells, 1 a quarter
  } cases[] = {
      {"a rail reaching back to the runner", "box", "[0.2, 0.2, 120]", 70, 60, bend, -1},
      {"the next piece's rail", "box", "[0.2, 0.2, 120]", 210, 60, bend, 0},
      {"the last piece's rail", "box", "[0.2, 0.2, 120]", 360, 60, bend, 1},
      {"a ballast plane as far", "plane", "[10, 0, 120]", 360, 60, bend, 1},
      {"cut across as well as along", "box", "[64, 1, 64]", 200, 45, bend, 0},
      {"a flat world needs no cells", "box", "[0.2, 0.2, 120]", 70, 60, 0, 1},
      {"one through the camera's plane", "box", "[0.2, 0.2, 120]", 40, 60, 0, -1},
      {"a box of one cell", "box", "[4, 4, 4]", 300, 3.5f, bend, -1},
  };
  for (const Case& c : cases) {
    MeshRenderer* r = renderer(c.mesh, c.size);
    const Mesh* full = r->resolvedMesh();
    ASSERT_NE(full, nullptr) << c.what;
    const Mesh* drawn = r->MeshAt(r->ShapeMatrix(), c.depth, ppu, c.bend, c.radius);
    ASSERT_EQ(drawn, c.level < 0 ? full : r->farMesh(c.level)) << c.what;
    if (drawn == full) continue;
    EXPECT_LT(drawn->indices.size(), (c.level == 1 ? r->farMesh(0) : full)->indices.size()) << c.what;
    // The same box: culled by the same bounds, batched by its own mesh.
    EXPECT_EQ(drawn->boundsMin, full->boundsMin) << c.what;
    EXPECT_EQ(drawn->boundsMax, full->boundsMax) << c.what;
    // The longest gap between cut points along x or z, in world units (the size is the scale).
    const Vec3 size = Vec3(r->ShapeMatrix() * Vec4(1, 1, 1, 0));
    float longest = 0;
    for (int axis : {0, 2}) {
      std::vector<float> cuts;
      for (const MeshVertex& v : drawn->vertices) cuts.push_back(v.position[axis] * std::abs(size[axis]));
      std::sort(cuts.begin(), cuts.end());
      for (size_t i = 1; i < cuts.size(); ++i) longest = std::max(longest, cuts[i] - cuts[i - 1]);
    }
    // y = b d^2 against its chord over that gap, at the nearest depth.
    const float strayPx = c.bend * longest * longest * 0.25f * ppu / (c.depth - c.radius);
    EXPECT_LE(strayPx, MeshRenderer::kFarMeshErrorPixels) << c.what;
  }
}

}  // namespace

// The 3D layer's scale: automatic keeps to the pixel budget, down to a third (a phone at three
// device pixels a CSS pixel); a given scale is kept within [0.5, 1].
TEST(RenderScale, AutomaticKeepsToTheBudgetAndAGivenOneIsClamped) {
  using engine::render::GlRenderer;
  struct Case {
    float setting;
    int w, h;
    float want;
  } cases[] = {
      {0, 480, 800, 1.0f},           // the desktop's default window: full size
      {0, 540, 960, 1.0f},           // the budget itself
      {0, 1080, 1920, 0.5f},         // four times the budget
      {0, 1170, 2532, 0.418f},       // a DPR-3 phone, 390x844 CSS pixels: below the given floor
      {0, 4000, 8000, 1.0f / 3.0f},  // beyond it: a third, however large
      {0.75f, 1080, 1920, 0.75f},   {0.2f, 480, 800, 0.5f}, {3.0f, 480, 800, 1.0f},
  };
  for (const Case& c : cases) {
    const float s = GlRenderer::EffectiveRenderScale(c.setting, c.w, c.h);
    EXPECT_NEAR(s, c.want, 0.002f) << c.setting << " at " << c.w << "x" << c.h;
    if (c.setting == 0 && c.want > GlRenderer::kMinAutoScale)
      EXPECT_LE(s * c.w * s * c.h, GlRenderer::kAutoPixels * 1.01) << c.w << "x" << c.h;
  }
}
