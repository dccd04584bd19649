/*
 * Turns a rect and an optional sprite into quads in the rect's local units, then draws those
 * through the object's transform. Draw first calls Rebuild, which compares a snapshot of the
 * geometry's inputs with the last one and returns early when nothing differs and the dirty flag is
 * clear. Otherwise it refills the cached quads as a nine-slice, a partial fill or one whole quad.
 * Colour, tint and transform are applied at draw time, so changing them costs no rebuild.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui {

QV_REGISTER_COMPONENT(Image)

void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("sprite", sprite);
  v.Field("imageType", type);  // "type" names the component in scene data
  v.Field("border", border);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillAmount", fillAmount);
  v.Field("fillClockwise", fillClockwise);
  v.Field("preserveAspect", preserveAspect);
}

void Image::AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1) {
  // uv0 is the bottom-left corner's uv (v counts from the top of the picture).
  Quad2D q;
  q.v[0] = {{p0.x, p0.y}, {uv0.x, uv0.y}, {}};
  q.v[1] = {{p1.x, p0.y}, {uv1.x, uv0.y}, {}};
  q.v[2] = {{p1.x, p1.y}, {uv1.x, uv1.y}, {}};
  q.v[3] = {{p0.x, p1.y}, {uv0.x, uv1.y}, {}};
  quads_.push_back(q);
}

// Takes the uv from each point's place in r, so a partial fill uncovers the picture without
// distorting it. It divides by r's size, which BuildRadial has already checked to be above zero.
void Image::AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Rect& r) {
  auto uv = [&](Vec2 p) { return Vec2((p.x - r.x) / r.w, 1.0f - (p.y - r.y) / r.h); };
  Quad2D q;
  q.v[0] = {a, uv(a), {}};
  q.v[1] = {b, uv(b), {}};
  q.v[2] = {c, uv(c), {}};
  // The repeated last corner collapses the quad's second half, leaving one triangle.
  q.v[3] = q.v[2];
  quads_.push_back(q);
}

void Image::BuildRadial(const Rect& r) {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0 || r.w <= 0 || r.h <= 0) return;
  const Vec2 c(r.x + r.w / 2, r.y + r.h / 2);
  const float hw = r.w / 2, hh = r.h / 2;
  // Where a ray from the centre at this angle leaves the rect.
  auto edge = [&](float a) {
    const float dx = std::cos(a), dy = std::sin(a);
    // A ray nearly parallel to an axis never reaches that pair of sides; the huge distance lets
    // the other pair decide and avoids dividing by zero.
    const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return c + Vec2(dx, dy) * t;
  };
  constexpr float kPi = 3.14159265358979f;
  // Start angles for bottom, right, top and left; the clamp keeps an out-of-range origin inside
  // the array.
  const float start =
      std::array<float, 4>{-kPi / 2, 0, kPi / 2, kPi}[static_cast<size_t>(std::clamp(fillOrigin, 0, 3))];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2 * kPi;
  // Break the sweep at the rect's corners so that each triangle lies along one edge.
  const float corner = std::atan2(hh, hw);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  float breaks[6];
  int n = 0;
  for (float k : corners) {
    // Angle of the corner measured from the start, in the sweep direction, in [0, 2pi).
    float rel = std::fmod(dir * (k - start) + 4 * kPi, 2 * kPi);
    // A corner on either end of the sweep would only add an empty triangle. Example: a square
    // filled by half, clockwise from the bottom, sweeps 180 degrees and keeps the corners at 45
    // and 135, giving three triangles.
    if (rel > 1e-5f && rel < sweep - 1e-5f) breaks[n++] = rel;
  }
  // The corners are listed counter-clockwise from the top right, so their distances from the start
  // are generally out of order, and the fan below needs them rising.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && breaks[j - 1] > breaks[j]; --j) std::swap(breaks[j - 1], breaks[j]);
  breaks[n++] = sweep;
  float prev = 0;
  for (int i = 0; i < n; ++i) {
    Vec2 a = edge(start + dir * prev), b = edge(start + dir * breaks[i]);
    // Counter-clockwise winding either way, so back-face culling never drops a piece.
    if (fillClockwise)
      AddTriangle(c, b, a, r);
    else
      AddTriangle(c, a, b, r);
    prev = breaks[i];
  }
}

void Image::Rebuild() {
  // Each setting that shapes the quads has to be in this snapshot, in the order Seen declares
  // them, or a change to it leaves old geometry on screen. The sprite is compared by pointer only.
  Seen now{rectTransform()->version(),
           activeSprite(),
           type,
           border,
           fillMethod,
           fillOrigin,
           fillAmount,
           fillClockwise,
           preserveAspect};
  if (now == seen_ && !dirty_) return;
  seen_ = now;
  dirty_ = false;
  quads_.clear();
  const Rect& r = rectTransform()->rect();
  const Vec2 p0(r.x, r.y), p1(r.xMax(), r.yMax());
  Sprite* s = activeSprite();
  if (type == Type::sliced && s && s->width > 0 && s->height > 0) {
    float l = border.x, b = border.y, rt = border.z, t = border.w;
    // A rect smaller than its borders shrinks the borders in proportion.
    if (l + rt > r.w && l + rt > 0) {
      // Borders of 30 and 30 in a rect 40 wide scale by 2/3 to 20 each, leaving no middle column.
      float k = r.w / (l + rt);
      l *= k, rt *= k;
    }
    if (b + t > r.h && b + t > 0) {
      float k = r.h / (b + t);
      b *= k, t *= k;
    }
    const float xs[4] = {p0.x, p0.x + l, p1.x - rt, p1.x};
    const float ys[4] = {p0.y, p0.y + b, p1.y - t, p1.y};
    // The uvs use the unshrunk borders, so a small rect squeezes the corners instead of cropping
    // them. A border of 16 on a sprite 64 wide cuts at u 0.25 and 0.75.
    const float us[4] = {0, border.x / s->width, 1 - border.z / s->width, 1};
    const float vs[4] = {1, 1 - border.y / s->height, border.w / s->height, 0};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        // Zero borders and a squeezed-out middle leave cells without area.
        if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
        AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
      }
    return;
  }
  if (type == Type::filled) {
    const float a = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::radial360) {
      BuildRadial(r);
      return;
    }
    if (a <= 0) return;
    // Rect and uv are cut by the same share, so the picture is revealed rather than squashed. A
    // horizontal fill of 0.25 on a width of 200 shows the left 50 units with u from 0 to 0.25;
    // from origin 1 it shows the right 50 with u from 0.75 to 1.
    Vec2 q0 = p0, q1 = p1, uv0(0, 1), uv1(1, 0);
    if (fillMethod == FillMethod::horizontal) {
      if (fillOrigin == 1)
        q0.x = p1.x - r.w * a, uv0.x = 1 - a;
      else
        q1.x = p0.x + r.w * a, uv1.x = a;
    } else {
      if (fillOrigin == 1)
        q0.y = p1.y - r.h * a, uv0.y = a;
      else
        q1.y = p0.y + r.h * a, uv1.y = 1 - a;
    }
    AddQuad(q0, q1, uv0, uv1);
    return;
  }
  if (preserveAspect && s && s->width > 0 && s->height > 0 && r.w > 0 && r.h > 0) {
    // The tighter axis sets the scale: a 100x50 sprite in a 200x200 rect gets 2, not 4, and is
    // drawn 200x100 in the centre.
    const float k = std::min(r.w / s->width, r.h / s->height);
    const Vec2 half(s->width * k / 2, s->height * k / 2), c((p0 + p1) / 2.0f);
    AddQuad(c - half, c + half, {0, 1}, {1, 0});
    return;
  }
  AddQuad(p0, p1, {0, 1}, {1, 0});
}

void Image::Draw(render::Canvas2D& out, float) {
  Rebuild();
  if (quads_.empty()) return;
  const Color c = color * tint_;
  if (c.a <= 0) return;
  const uint32_t rgba = PackColor(c);
  const uint32_t cols[4] = {rgba, rgba, rgba, rgba};
  const Mat4& m = transform()->localToWorld();
  Sprite* s = activeSprite();
  // Without a sprite the white texture lets the plain colour through.
  const render::TextureHandle tex = s ? s->texture : render::Textures::White();
  for (const Quad2D& q : quads_) {
    Vec2 pts[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
      pts[i] = Vec2(m * Vec4(q.v[i].pos, 0, 1));
      uvs[i] = q.v[i].uv;
    }
    out.DrawQuadPoints(pts, uvs, cols, tex);
  }
}

}  // namespace engine::ui
