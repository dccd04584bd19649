/*
 * Keeps pictures on the CPU in one process-wide table and records a frame's coloured quads as
 * vertices and batches, with no graphics calls. A handle is a slot number plus one. Each change to
 * a picture takes a fresh number from a shared counter, and cached answers about its pixels hold
 * only while that number stays the same. Canvas drawing starts with Begin and ends in Emit, which
 * extends the last batch or opens another. Layers sit in a global list sorted by order, and
 * changes asked for while they run are merged after the last one. No locks guard this state, so
 * callers share one thread.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/render/Png.h"

namespace engine::render {

// Rectangles that do not meet give a width or height of zero, not a negative one: x 0..10 against
// 20..30 gives x0 = 20, x1 = 10 and w = 0. Emit relies on this, since it drops a zero size but
// reads a clip width of -1 as no clip.
Rect Rect::Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// ---------- textures ----------

namespace {
struct TextureData {
  int width = 0, height = 0;
  TextureFilter filter = TextureFilter::linear;
  uint32_t revision = 1;
  std::vector<uint8_t> pixels;
  const uint8_t* view = nullptr;  // the caller's pixels, when not copied
  const uint8_t* data() const { return view ? view : pixels.data(); }
  // Rows changed by Update since revision changesSince (y0 > y1: none).
  uint32_t changesSince = 1;
  int changedY0 = 0, changedY1 = -1;
  uint32_t opaqueAt = 0;  // the revision `opaque` was worked out for
  bool opaque = false;
  bool kept = false;      // an asset's or a built-in picture: lives as long as the process
  uint32_t boundsAt = 0;  // the revision the visible box was worked out for
  // bx1 below zero means that no texel shows.
  int bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;
};
struct TextureTable {
  // Destroy leaves a null slot behind instead of erasing it, so the other handles keep their
  // numbers.
  std::vector<std::unique_ptr<TextureData>> slots;  // id - 1
  std::vector<uint32_t> freeIds;
  std::map<std::string, TextureHandle> byAsset;
  TextureHandle white, disc;
};
TextureTable& T() {
  static TextureTable t;
  return t;
}
// The first number given out is 1, so the 0 in opaqueAt and boundsAt means not worked out yet.
uint32_t NextRevision() {
  static uint32_t last = 0;
  return ++last;
}
// Handle 0, a number past the table and a destroyed slot all give null. A handle kept after
// Destroy is another matter: once its slot is reused it finds the new texture, so holders must
// drop it.
TextureData* Lookup(TextureHandle h) {
  auto& t = T();
  if (h.id == 0 || h.id > t.slots.size()) return nullptr;
  return t.slots[h.id - 1].get();
}
}  // namespace

namespace {
// Makes the table entry for both kinds of texture. Null pixels are fine for a copied texture,
// which starts clear, but not for a view, which would have nothing to read. The side limit bounds
// a copy at 8192 * 8192 * 4 bytes, 256 MiB.
TextureHandle Add(int width, int height, const uint8_t* rgba, TextureFilter filter, bool view) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || (view && !rgba)) {
    Log::Error("texture size %dx%d out of range", width, height);
    return {};
  }
  auto d = std::make_unique<TextureData>();
  d->width = width;
  d->height = height;
  d->filter = filter;
  if (view) {
    d->view = rgba;
  } else {
    size_t n = static_cast<size_t>(width) * height * 4;
    d->pixels.assign(n, 0);
    if (rgba) std::memcpy(d->pixels.data(), rgba, n);
  }
  auto& t = T();
  // Revisions count across all textures, so a reused slot never looks unchanged (or changed
  // only in some rows) to a presenter that cached the old texture.
  d->revision = d->changesSince = NextRevision();
  uint32_t id;
  // Freed numbers are used first, which keeps ids small; the renderer sizes its own tables by the
  // largest id it meets.
  if (!t.freeIds.empty()) {
    id = t.freeIds.back();
    t.freeIds.pop_back();
    t.slots[id - 1] = std::move(d);
  } else {
    t.slots.push_back(std::move(d));
    id = static_cast<uint32_t>(t.slots.size());
  }
  return TextureHandle{id};
}
}  // namespace

TextureHandle Textures::Create(int width, int height, const uint8_t* rgba, TextureFilter filter) {
  return Add(width, height, rgba, filter, false);
}

TextureHandle Textures::CreateView(int width, int height, const uint8_t* rgba, TextureFilter filter) {
  return Add(width, height, rgba, filter, true);
}

// Source rows are packed with no gap, width * 4 bytes each. A rectangle that leaves the picture is
// refused before anything changes. For a view only the revision and the row range move on.
bool Textures::Update(TextureHandle h, int x, int y, int width, int height, const uint8_t* rgba) {
  TextureData* d = Lookup(h);
  if (!d || !rgba || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > d->width || y + height > d->height)
    return false;
  // A view's rows are already in place.
  for (int row = 0; !d->view && row < height; ++row)
    std::memcpy(&d->pixels[(static_cast<size_t>(y + row) * d->width + x) * 4],
                rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
  d->revision = NextRevision();
  // One range covers all updates: rows 10..19 followed by rows 40..49 give 10..49, so the
  // untouched rows between them are sent as well.
  if (d->changedY0 > d->changedY1) {
    d->changedY0 = y, d->changedY1 = y + height - 1;
  } else {
    d->changedY0 = std::min(d->changedY0, y), d->changedY1 = std::max(d->changedY1, y + height - 1);
  }
  return true;
}

// The caller's revision must lie from changesSince up to, but not including, the current one. With
// changes taken at 5 and an Update that made it 9, a copy at 5 gets the rows, while a copy at 4 or
// 9 gets false.
bool Textures::ChangedRows(TextureHandle h, uint32_t sinceRevision, int& y0, int& y1) {
  const TextureData* d = Lookup(h);
  if (!d || sinceRevision < d->changesSince || sinceRevision >= d->revision || d->changedY0 > d->changedY1)
    return false;
  y0 = d->changedY0, y1 = d->changedY1;
  return true;
}

void Textures::ChangesTaken(TextureHandle h) {
  if (TextureData* d = Lookup(h)) {
    d->changesSince = d->revision;
    d->changedY0 = 0, d->changedY1 = -1;
  }
}

void Textures::Destroy(TextureHandle h) {
  auto& t = T();
  if (!Lookup(h) || h == t.white || h == t.disc) return;
  t.slots[h.id - 1].reset();
  t.freeIds.push_back(h.id);
  // The name must go too, or FromAsset would hand out a handle to an empty slot. Each load makes
  // its own handle, so one name at most can match.
  for (auto it = t.byAsset.begin(); it != t.byAsset.end(); ++it)
    if (it->second == h) {
      t.byAsset.erase(it);
      break;
    }
}

bool Textures::Valid(TextureHandle h) { return Lookup(h) != nullptr; }
int Textures::Width(TextureHandle h) { return Lookup(h) ? Lookup(h)->width : 0; }
int Textures::Height(TextureHandle h) { return Lookup(h) ? Lookup(h)->height : 0; }
const uint8_t* Textures::Pixels(TextureHandle h) { return Lookup(h) ? Lookup(h)->data() : nullptr; }
uint32_t Textures::Revision(TextureHandle h) { return Lookup(h) ? Lookup(h)->revision : 0; }

// Scans the alpha bytes up to the first that is not 255 and keeps the answer for this revision.
// Writes into a view's pixels go unnoticed here until Update is called.
bool Textures::Opaque(TextureHandle h) {
  TextureData* d = Lookup(h);
  if (!d) return false;
  if (d->opaqueAt != d->revision) {
    d->opaqueAt = d->revision;
    d->opaque = true;
    const size_t n = static_cast<size_t>(d->width) * d->height * 4;
    for (size_t i = 3; i < n; i += 4)
      if (d->data()[i] != 255) {
        d->opaque = false;
        break;
      }
  }
  return d->opaque;
}

bool Textures::VisibleBounds(TextureHandle h, int& x0, int& y0, int& x1, int& y1) {
  TextureData* d = Lookup(h);
  if (!d) return false;
  if (d->boundsAt != d->revision) {
    d->boundsAt = d->revision;
    // The box starts inside out, so the first visible texel sets all four sides. In a wholly clear
    // picture bx1 stays -1 and the result is false.
    d->bx0 = d->width, d->by0 = d->height, d->bx1 = -1, d->by1 = -1;
    for (int y = 0; y < d->height; ++y) {
      const uint8_t* row = d->data() + static_cast<size_t>(y) * static_cast<size_t>(d->width) * 4;
      for (int x = 0; x < d->width; ++x)
        if (row[x * 4 + 3] != 0) {
          d->bx0 = std::min(d->bx0, x), d->bx1 = std::max(d->bx1, x);
          d->by0 = std::min(d->by0, y), d->by1 = std::max(d->by1, y);
        }
    }
  }
  x0 = d->bx0, y0 = d->by0, x1 = d->bx1, y1 = d->by1;
  return d->bx1 >= 0;
}

bool Textures::Kept(TextureHandle h) { return Lookup(h) && Lookup(h)->kept; }

TextureFilter Textures::Filter(TextureHandle h) { return Lookup(h) ? Lookup(h)->filter : TextureFilter::linear; }

void Textures::ForEach(const std::function<void(TextureHandle, uint32_t)>& f) {
  auto& t = T();
  // Counting by index lets f create textures while it is being called: growth of the table breaks
  // nothing, and a new slot at the end is visited too.
  for (size_t i = 0; i < t.slots.size(); ++i)
    if (t.slots[i]) f(TextureHandle{static_cast<uint32_t>(i + 1)}, t.slots[i]->revision);
}

TextureHandle Textures::FromPng(const std::string& bytes, std::string* error) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string err;
  if (!DecodePng(bytes, w, h, px, err)) {
    if (error) *error = err;
    return {};
  }
  return Create(w, h, px.data());
}

// Only a successful load is remembered, so a missing or broken file is read and logged again on
// each call.
TextureHandle Textures::FromAsset(const std::string& assetName) {
  if (assetName == "@white") return White();
  if (assetName == "@softdisc") return SoftDisc();
  auto& t = T();
  auto it = t.byAsset.find(assetName);
  if (it != t.byAsset.end()) return it->second;
  std::string path = Assets::Path(assetName), bytes, err;
  if (path.empty() || !ReadFile(path, bytes)) {
    Log::Error("texture '%s' not found", assetName.c_str());
    return {};
  }
  TextureHandle h = FromPng(bytes, &err);
  if (!h) {
    Log::Error("texture '%s': %s", assetName.c_str(), err.c_str());
    return {};
  }
  t.byAsset[assetName] = h;
  Lookup(h)->kept = true;
  return h;
}

TextureHandle Textures::White() {
  auto& t = T();
  if (!t.white) {
    const uint8_t px[4] = {255, 255, 255, 255};
    t.white = Create(1, 1, px, TextureFilter::nearest);
    Lookup(t.white)->kept = true;
  }
  return t.white;
}

TextureHandle Textures::SoftDisc() {
  auto& t = T();
  if (!t.disc) {
    const int n = 64;
    std::vector<uint8_t> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Texel centres are mapped to -1..1. Halfway to the rim r and a are 0.5, the curve gives
        // 0.25 * 2 = 0.5 and the stored alpha is 128. The corners lie beyond r = 1 and clamp to 0.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        a = a * a * (3 - 2 * a);  // smooth falloff, no hard rim
        px[(y * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    t.disc = Create(n, n, px.data());
    Lookup(t.disc)->kept = true;
  }
  return t.disc;
}

// ---------- canvas ----------

namespace {
struct Layer {
  int id;
  int order;
  Canvas2D::LayerFn draw;
};
std::vector<Layer>& Layers() {
  static std::vector<Layer> layers;
  return layers;
}
// Changes asked for while the layers draw wait until they are done.
bool gRunning = false;
// Inserting into the live list would move the very functions that are being called, hence these
// waiting lists.
std::vector<Layer> gPendingAdd;
std::vector<int> gPendingRemove;
}  // namespace

Canvas2D::Canvas2D() {
  vertices_.reserve(4 * 4096);
  batches_.reserve(256);
  clips_.reserve(16);
}

void Canvas2D::Begin(Vec2 size) {
  size_ = size;
  vertices_.clear();
  batches_.clear();
  clips_.clear();
}

// Rounds to the nearest step, so 0.5 becomes 128. Red sits in the lowest byte, which on a
// little-endian machine puts the bytes in memory as r, g, b, a, the order the vertex attributes
// read.
uint32_t Canvas2D::Pack(const Color& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

void Canvas2D::DrawQuad(const Rect& r, const Color& color, TextureHandle texture, const Rect& uv, float rotation,
                        Vec2 pivot) {
  const Color c[4] = {color, color, color, color};
  DrawQuadColors(r, c, texture, uv, rotation, pivot);
}

void Canvas2D::DrawQuadColors(const Rect& r, const Color corners[4], TextureHandle texture, const Rect& uv,
                              float rotation, Vec2 pivot) {
  Rect q = r, st = uv;
  // A picture's clear margins cost a software rasteriser (and a phone's fill rate) as much as
  // its visible part: an upright quad of one colour is cut down to the texels that show, plus
  // one for the filter, which changes no pixel.
  int x0, y0, x1, y1;
  // The bounds test comes last because it may scan the whole picture. Turned quads are left whole
  // since their pivot is measured on the full rectangle, and gradients because a cut would move
  // their corner colours. The sizes must be positive for the divisions below.
  if (rotation == 0 && texture && texture != Textures::White() && r.w > 0 && r.h > 0 && uv.w > 0 && uv.h > 0 &&
      corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3] &&
      Textures::VisibleBounds(texture, x0, y0, x1, y1)) {
    const float tw = static_cast<float>(Textures::Width(texture)), th = static_cast<float>(Textures::Height(texture));
    // One texel of margin each side; x1 is inclusive, hence + 2. With 64 texels showing at 16..47
    // and a quad 64 wide at x = 100, u runs 15/64..49/64 and the quad becomes 34 wide at x = 115.
    const float u0 = std::max(uv.x, (x0 - 1) / tw), u1 = std::min(uv.xMax(), (x1 + 2) / tw);
    const float v0 = std::max(uv.y, (y0 - 1) / th), v1 = std::min(uv.yMax(), (y1 + 2) / th);
    if (u1 > u0 && v1 > v0 && (u0 > uv.x || u1 < uv.xMax() || v0 > uv.y || v1 < uv.yMax())) {
      const float sx = r.w / uv.w, sy = r.h / uv.h;
      // v runs from the top: the quad's bottom edge is v1.
      q = {r.x + (u0 - uv.x) * sx, r.y + (uv.yMax() - v1) * sy, (u1 - u0) * sx, (v1 - v0) * sy};
      st = {u0, v0, u1 - u0, v1 - v0};
    }
  }
  DrawQuadTrimmed(q, corners, texture, st, rotation, pivot);
}

void Canvas2D::DrawQuadTrimmed(const Rect& r, const Color corners[4], TextureHandle texture, const Rect& uv,
                               float rotation, Vec2 pivot) {
  Vec2 p[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  if (rotation != 0) {
    Vec2 o(r.x + pivot.x * r.w, r.y + pivot.y * r.h);
    float a = glm::radians(rotation), cs = std::cos(a), sn = std::sin(a);
    // Counter-clockwise with y up: a 10 x 10 square at the origin, turned 90 degrees about its
    // middle, sends corner (0, 0) to (10, 0).
    for (auto& q : p) {
      Vec2 d = q - o;
      q = o + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
  }
  // v runs from the top of the picture: the quad's bottom edge takes v1.
  const Vec2 t[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
  const uint32_t c[4] = {Pack(corners[0]), Pack(corners[1]), Pack(corners[2]), Pack(corners[3])};
  Emit(p, t, c, texture);
}

void Canvas2D::DrawQuadPoints(const Vec2 points[4], const Vec2 uvs[4], const uint32_t rgba[4], TextureHandle texture) {
  Emit(points, uvs, rgba, texture);
}

// Every quad ends here. Only the last batch is compared, which keeps the order of drawing; no
// handle becomes White, so both ways of asking for a solid fill share a batch. Each batch's
// vertices are contiguous and come in fours.
void Canvas2D::Emit(const Vec2 p[4], const Vec2 uv[4], const uint32_t c[4], TextureHandle t) {
  if (!t) t = Textures::White();
  Rect clip = clips_.empty() ? Rect{0, 0, -1, -1} : clips_.back();
  if (clip.w == 0 || clip.h == 0) return;  // clipped away entirely
  bool same = !batches_.empty() && batches_.back().texture == t && batches_.back().clip.x == clip.x &&
              batches_.back().clip.y == clip.y && batches_.back().clip.w == clip.w && batches_.back().clip.h == clip.h;
  if (!same) batches_.push_back({t, clip, static_cast<uint32_t>(vertices_.size()), 0});
  for (int i = 0; i < 4; ++i) vertices_.push_back({p[i], uv[i], c[i]});
  batches_.back().vertexCount += 4;
}

void Canvas2D::PushClip(const Rect& r) {
  Rect c = r;
  // A negative width would read as no clip at all in Emit, so it is made empty instead.
  if (r.w < 0 || r.h < 0) c = {r.x, r.y, std::max(0.0f, r.w), std::max(0.0f, r.h)};
  if (!clips_.empty()) c = Rect::Intersect(clips_.back(), c);
  clips_.push_back(c);
}

void Canvas2D::PopClip() {
  if (!clips_.empty())
    clips_.pop_back();
  else
    Log::Error("Canvas2D::PopClip without a PushClip");
}

int Canvas2D::AddLayer(int order, LayerFn draw) {
  static int nextId = 1;
  auto& ls = Layers();
  Layer l{nextId++, order, std::move(draw)};
  if (gRunning) {
    gPendingAdd.push_back(std::move(l));
    return nextId - 1;
  }
  // upper_bound lands after layers of equal order, which keeps them in the order they were added.
  auto pos = std::upper_bound(ls.begin(), ls.end(), order, [](int o, const Layer& x) { return o < x.order; });
  ls.insert(pos, std::move(l));
  return nextId - 1;
}

void Canvas2D::RemoveLayer(int id) {
  if (gRunning) {
    gPendingRemove.push_back(id);
    return;
  }
  std::erase_if(Layers(), [id](const Layer& l) { return l.id == id; });
  std::erase_if(gPendingAdd, [id](const Layer& l) { return l.id == id; });
}

void Canvas2D::RunLayers(Scene& scene, Vec2 size) {
  Begin(size);
  gRunning = true;
  for (auto& l : Layers()) {
    size_t depth = clips_.size();
    l.draw(scene, *this);
    // A layer that forgot a PopClip must not clip the next one.
    if (clips_.size() != depth) {
      Log::Error("a 2D layer left %d clip rectangles pushed", static_cast<int>(clips_.size() - depth));
      clips_.resize(depth);
    }
  }
  gRunning = false;
  if (!gPendingAdd.empty() || !gPendingRemove.empty()) {
    // Additions are merged before removals, so a layer that was both added and removed during this
    // run ends up removed. gRunning is already false here, so RemoveLayer acts at once and does
    // not append to the list being walked.
    std::vector<Layer> add;
    add.swap(gPendingAdd);
    for (auto& l : add) {
      auto& ls = Layers();
      auto pos = std::upper_bound(ls.begin(), ls.end(), l.order, [](int o, const Layer& x) { return o < x.order; });
      ls.insert(pos, std::move(l));
    }
    for (int id : gPendingRemove) RemoveLayer(id);
    gPendingRemove.clear();
  }
}

}  // namespace engine::render
