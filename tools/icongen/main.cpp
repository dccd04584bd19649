// quorvane_icongen OUTDIR: draws the interface pictures the scene data names (dialog panels,
// buttons, reward and mission item icons) as PNG files. Shapes are filled with 4x4 supersampling,
// so edges come out smooth at the size the dialogs show them.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Components run 0 to 1 and alpha is kept apart: the colour is not premultiplied by it.
// Canvas::Fill divides by the resulting alpha to keep it that way, and Save writes the same
// straight form.
struct Rgba {
  float r, g, b, a;
};
// Takes 0xRRGGBB and ignores any bits above those 24, so opacity has to come through a.
// Hex(0xff6b5e) gives r = 1, g = 107/255 = 0.42, b = 94/255 = 0.37.
Rgba Hex(unsigned v, float a = 1) {
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
// Blends all four components, alpha included. The clamp on t is what lets Vertical be sampled
// above or below its span: the colour stays at the nearer end instead of running past it.
Rgba Mix(Rgba x, Rgba y, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

using Inside = std::function<bool(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

struct Pt {
  float x, y;
};

// A picture that starts fully transparent and is built up by painting in order: each Fill lays its
// shape over whatever is already there, so the sequence of calls in a drawing function decides
// what hides what. Pixels are stored row by row, top row first.
class Canvas {
 public:
  explicit Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}
  // Coordinates run 0..1 across the width, y down; the height is h/w of that.
  void Fill(const Inside& in, const Paint& paint) {
    // Sixteen samples per pixel, so an edge pixel's coverage moves in steps of 1/16.
    constexpr int S = 4;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        // Samples sit at the centres of a 4x4 grid inside the pixel. Both axes are divided by the
        // width, which keeps circles round on pictures that are not square: on a 96x64 flag, y
        // ends at 0.667 and not at 1.
        for (int sy = 0; sy < S; ++sy)
          for (int sx = 0; sx < S; ++sx)
            if (in((x + (sx + 0.5f) / S) / w_, (y + (sy + 0.5f) / S) / w_)) ++hits;
        // Pixels the shape does not touch keep their value, and paint is not called for them.
        if (!hits) continue;
        // The colour is taken once, at the pixel's centre, even if that centre lies just outside
        // the shape. A paint must therefore give a sensible value slightly beyond the edge.
        Rgba c = paint((x + 0.5f) / w_, (y + 0.5f) / w_);
        // Coverage scales the paint's own alpha: a shadow of 0.28 that covers 8 of the 16 samples
        // goes on at 0.14.
        float a = c.a * hits / float(S * S);
        Rgba& d = px_[static_cast<size_t>(y * w_ + x)];
        // The usual "over" blend. Half-opaque on half-opaque gives 0.5 + 0.5 * 0.5 = 0.75. The
        // colours below are weighted by their share of that alpha and divided by it, so the stored
        // colour stays unpremultiplied.
        float out = a + d.a * (1 - a);
        // Transparent paint on a transparent pixel would make the divisions below 0/0, and the NaN
        // would stay in the pixel.
        if (out <= 0) continue;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
      }
  }
  // The flat-colour form wraps the colour in a paint that ignores its position, so both forms
  // share one blending path.
  void Fill(const Inside& in, Rgba c) {
    Fill(in, [c](float, float) { return c; });
  }
  // Converts the float pixels to packed 8-bit RGBA and has libpng write the file. Returns false if
  // the write fails; the caller reports it.
  bool Save(const std::string& path) const {
    std::vector<unsigned char> bytes(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
      const Rgba& p = px_[i];
      bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(std::clamp(p.r, 0.f, 1.f) * 255));
      bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(std::clamp(p.g, 0.f, 1.f) * 255));
      bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(std::clamp(p.b, 0.f, 1.f) * 255));
      bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(std::clamp(p.a, 0.f, 1.f) * 255));
    }
    // libpng's simplified API wants the struct zeroed and its version set before any other use,
    // hence the empty braces.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w_);
    img.height = static_cast<png_uint_32>(h_);
    img.format = PNG_FORMAT_RGBA;
    // The first 0 says no conversion to 8 bits is asked for, as the data is 8-bit already. The
    // second is the row stride, where 0 means rows packed with no padding, matching how bytes was
    // filled. The null is the colour map, which RGBA does not use.
    return png_image_write_to_file(&img, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  }
  float height() const { return float(h_) / w_; }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Compares squared distances, which saves a square root for every sample. A point exactly on the
// rim counts as inside.
Inside Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
// After the bounds test, the point is pulled to the nearest spot of the inner rectangle, the one
// set in by r on every side. Along the straight sides that distance is within r anyway, so the
// last test only cuts the corners. With r = 0 it is a plain rectangle.
Inside RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}
// Even-odd test: a ray from the point flips the answer at each edge it crosses. The outline closes
// itself, as j starts at the last point, so the first point need not be repeated. Horizontal edges
// fail the first comparison, which also keeps the division away from zero. Where an outline
// overlaps itself, areas enclosed twice come out empty. An empty list contains nothing.
Inside Poly(std::vector<Pt> p) {
  return [p = std::move(p)](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    return in;
  };
}
// The result covers the whole plane apart from a, so it is of use inside And, to cut a hole. These
// combinators copy their arguments into the closure, so a combined shape stays valid after its
// parts go out of scope.
Inside Not(Inside a) {
  return [=](float x, float y) { return !a(x, y); };
}
Inside And(Inside a, Inside b) {
  return [=](float x, float y) { return a(x, y) && b(x, y); };
}
Inside Or(Inside a, Inside b) {
  return [=](float x, float y) { return a(x, y) || b(x, y); };
}
// Moving the sample back by (dx, dy) moves the shape forward by it. Positive dy goes down the
// picture.
Inside Offset(Inside a, float dx, float dy) {
  return [=](float x, float y) { return a(x - dx, y - dy); };
}
// The shape grown by s about the picture's centre.
Inside Grow(Inside a, float s) {
  return [=](float x, float y) { return a(.5f + (x - .5f) / s, .5f + (y - .5f) / s); };
}
// Runs from top at y0 to bottom at y1, which must differ. The span is in picture coordinates and
// does not follow the shape, so callers pass the shape's own top and bottom. With .08 and .92, y =
// .5 gives an even mix.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}
// Makes 2 * points corners, alternating between the outer radius r1 at even i and the inner radius
// r0 at odd i. The quarter turn taken off puts the first tip straight up when turn is 0. With 5
// points, neighbouring corners are 36 degrees apart.
std::vector<Pt> Star(float cx, float cy, float r0, float r1, int points, float turn = 0) {
  std::vector<Pt> p;
  for (int i = 0; i < points * 2; ++i) {
    float a = turn + float(M_PI) * i / points - float(M_PI) / 2;
    float r = i % 2 ? r0 : r1;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}
// A soft shadow under a shape: the shape itself, shifted down, in translucent black.
void Shadow(Canvas& c, const Inside& in, float dy = 0.025f) { c.Fill(Offset(in, 0, dy), Hex(0x000000, 0.28f)); }

// --- interface pieces (nine-sliced in the scene data: keep the corners in the border) ---

void Panel(Canvas& c) {  // 128x128, white with a soft rim; tinted by the scene data
  // A radius of 0.25 is 32 pixels at this size, so the nine-slice border has to be at least 32
  // pixels for the corners not to stretch.
  c.Fill(RoundRect(0.0f, 0.0f, 1.0f, 1.0f, 0.25f), Hex(0xffffff));
}
// Keeps the same outline as Panel, so the same nine-slice border suits both.
void PanelShade(Canvas& c) {  // the dialog's body: a lighter top fading down, for depth
  c.Fill(RoundRect(0.0f, 0.0f, 1.0f, 1.0f, 0.25f), Vertical(Hex(0xffffff), Hex(0xdfe6f2), 0.0f, 1.0f));
}
void Button(Canvas& c) {  // 128x128: a glossy pill, tinted by the image colour
  // The grey pill goes down first and reaches to 1.0, while the face ends at 0.92. The strip left
  // showing, about 10 pixels, reads as the button's thickness.
  c.Fill(RoundRect(0.0f, 0.06f, 1.0f, 1.0f, 0.3f), Hex(0x9a9a9a));
  c.Fill(RoundRect(0.0f, 0.0f, 1.0f, 0.92f, 0.3f), Vertical(Hex(0xffffff), Hex(0xd8d8d8), 0.0f, 0.92f));
  c.Fill(RoundRect(0.08f, 0.06f, 0.92f, 0.42f, 0.2f), Hex(0xffffff, 0.35f));
}
void CloseButton(Canvas& c) {  // 96x96: a red disc with a white cross
  Shadow(c, Circle(0.5f, 0.5f, 0.45f), 0.03f);
  c.Fill(Circle(0.5f, 0.5f, 0.45f), Hex(0xffffff));
  // The red disc is 0.07 smaller than the white one below it, which leaves a white rim of about 7
  // pixels at 96.
  c.Fill(Circle(0.5f, 0.5f, 0.38f), Vertical(Hex(0xff6b5e), Hex(0xd32f2f), 0.12f, 0.88f));
  float w = 0.07f, l = 0.19f;
  auto bar = [=](float s) {
    return Poly({{0.5f - l + s * 0, 0.5f - l - w},
                 {0.5f + l + w, 0.5f + l},
                 {0.5f + l, 0.5f + l + w},
                 {0.5f - l - w, 0.5f - l}});
  };
  Inside a = bar(0);
  // The second stroke is the first one mirrored about x = 0.5. Joining the two with Or fills the
  // cross in one go.
  Inside b = [a](float x, float y) { return a(1 - x, y); };
  c.Fill(Or(a, b), Hex(0xffffff));
}
// White whose alpha falls from 1 at the centre to 0 at the edge. The power of 1.6 makes it drop
// faster than a straight line: halfway out it is 0.5^1.6 = 0.33.
void Glow(Canvas& c) {  // 128x128: a soft light behind an icon
  c.Fill([](float x, float y) { return (x - .5f) * (x - .5f) + (y - .5f) * (y - .5f) < .25f; },
         [](float x, float y) {
           float d = std::sqrt((x - .5f) * (x - .5f) + (y - .5f) * (y - .5f)) / .5f;
           // A pixel on the rim can have its centre just outside the circle while some samples
           // fall inside. Without the max, pow would get a negative base there and return NaN.
           return Rgba{1, 1, 1, std::pow(std::max(0.f, 1 - d), 1.6f)};
         });
}
void Rays(Canvas& c) {  // 256x256: the sunburst behind a reward
  Inside rays = [](float x, float y) {
    // atan2 gives -pi to pi, and fmod keeps the sign of its input, so 10 pi is added to make the
    // angle positive. That is 60 whole periods of pi/6 and does not shift the pattern. Half of
    // each 30-degree period is lit: 12 rays, 15 degrees wide.
    float a = std::atan2(y - .5f, x - .5f);
    return std::fmod(a + 10 * float(M_PI), float(M_PI) / 6) < float(M_PI) / 12;
  };
  c.Fill(And(rays, Circle(.5f, .5f, .5f)), [](float x, float y) {
    float d = std::sqrt((x - .5f) * (x - .5f) + (y - .5f) * (y - .5f)) / .5f;
    return Rgba{1, 1, 1, 0.55f * std::max(0.f, 1 - d)};
  });
}

// --- reward icons, by reward kind: coins, keys, hoverboards, head starts, score boosters ---

void Coin(Canvas& c) {
  Shadow(c, Circle(.5f, .5f, .42f));
  c.Fill(Circle(.5f, .5f, .42f), Vertical(Hex(0xffe27a), Hex(0xe09a12), .08f, .92f));
  // The inner disc's gradient runs the other way, darker at the top, so the face looks sunk into
  // the rim.
  c.Fill(Circle(.5f, .5f, .33f), Vertical(Hex(0xf5b82a), Hex(0xffd95a), .17f, .83f));
  c.Fill(Poly(Star(.5f, .52f, .09f, .22f, 5)), Hex(0xfff3b0));
  // The shine circle reaches 0.244 + 0.2 = 0.444 from the coin's centre, past the coin's 0.42, so
  // it is clipped to the coin.
  c.Fill(And(Circle(.5f, .5f, .42f), Circle(.36f, .3f, .2f)), Hex(0xffffff, .25f));
}
// The web game's home-screen icon (192 and 512): full bleed, so a launcher may crop it to its
// shape; what matters keeps to the middle 80 %. Three lanes running away under a coin.
void AppIcon(Canvas& c) {
  c.Fill([](float, float) { return true; }, Vertical(Hex(0x2b6fd6), Hex(0x0f2a4a), 0, 1));
  // The road goes to 1.01, just past the bottom edge, so the last row of pixels is fully covered.
  Inside road = Poly({{.44f, .36f}, {.56f, .36f}, {.92f, 1.01f}, {.08f, 1.01f}});
  c.Fill(road, Vertical(Hex(0x4a5566), Hex(0x2a303a), .36f, 1));
  for (float side : {-1.f, 1.f}) {  // the lane lines, narrowing into the distance
    // The lines split the road into equal thirds. At the bottom it spans .08 to .92, and the lines
    // land on .36 and .64; at the top it spans .44 to .56, and they head for .48 and .52.
    float top = .5f + side * .02f, bottom = .5f + side * .14f;
    c.Fill(Poly({{top - .004f, .38f}, {top + .004f, .38f}, {bottom + .012f, 1.01f}, {bottom - .012f, 1.01f}}),
           Hex(0xffffff, .8f));
  }
  // The coin covers y from .16 to .56 and x from .3 to .7, inside the middle 80 % that must
  // survive cropping.
  Shadow(c, Circle(.5f, .36f, .2f), .03f);
  c.Fill(Circle(.5f, .36f, .2f), Vertical(Hex(0xffe27a), Hex(0xe09a12), .16f, .56f));
  c.Fill(Circle(.5f, .36f, .155f), Vertical(Hex(0xf5b82a), Hex(0xffd95a), .2f, .52f));
  c.Fill(Poly(Star(.5f, .37f, .045f, .105f, 5)), Hex(0xfff3b0));
  c.Fill(And(Circle(.5f, .36f, .2f), Circle(.43f, .26f, .1f)), Hex(0xffffff, .25f));
}
void Key(Canvas& c) {
  Inside bow = And(Circle(.33f, .38f, .2f), Not(Circle(.33f, .38f, .08f)));
  Inside shaft = Poly({{.42f, .46f}, {.49f, .39f}, {.86f, .76f}, {.79f, .83f}});
  Inside bit1 = Poly({{.62f, .68f}, {.69f, .61f}, {.78f, .70f}, {.71f, .77f}});
  Inside bit2 = Poly({{.72f, .58f}, {.77f, .53f}, {.84f, .60f}, {.79f, .65f}});
  // The parts become one shape before anything is painted. The translucent shadow then goes down
  // once, with no darker patches where parts overlap, and one gradient runs through the whole key.
  // Offset places the teeth: the first corner of bit1 moves from (.62, .68) to (.67, .56).
  Inside key = Or(Or(bow, shaft), Or(Offset(bit1, .05f, -.12f), Offset(bit2, .04f, -.08f)));
  Shadow(c, key);
  c.Fill(key, Vertical(Hex(0xffe9a0), Hex(0xd88c10), .15f, .85f));
  // Clipping to the bow keeps the shine out of the hole.
  c.Fill(And(bow, Circle(.26f, .3f, .12f)), Hex(0xffffff, .35f));
}
void Hoverboard(Canvas& c) {
  std::vector<Pt> board;
  // An ellipse as a 40-sided polygon, each corner turned about the centre. As y points down, the
  // negative angle lifts the right end: (.92, .5) goes to about (.88, .32).
  for (int i = 0; i < 40; ++i) {
    float a = 2 * float(M_PI) * i / 40;
    float x = .5f + .42f * std::cos(a), y = .5f + .16f * std::sin(a);
    // Tilted a little, like it is flying.
    float t = -0.45f;
    board.push_back({.5f + (x - .5f) * std::cos(t) - (y - .5f) * std::sin(t),
                     .5f + (x - .5f) * std::sin(t) + (y - .5f) * std::cos(t)});
  }
  Inside b = Poly(board);
  Shadow(c, b, .05f);
  c.Fill(b, Vertical(Hex(0xff7ac8), Hex(0xc2186b), .25f, .8f));
  Inside stripe = [](float x, float y) {
    // u measures distance along the slanted stripe direction. Adding 10 keeps fmod's input
    // positive, so the pattern does not mirror at the centre. Stripes repeat every .16 of u and
    // are .05 wide.
    float u = (x - .5f) * 0.9f + (y - .5f) * 0.44f;
    return std::fabs(std::fmod(u + 10, .16f) - .08f) < .025f;
  };
  c.Fill(And(b, stripe), Hex(0xfff06a));
  c.Fill(Circle(.3f, .72f, .05f), Hex(0x6ee7ff));
  c.Fill(Circle(.68f, .52f, .05f), Hex(0x6ee7ff));
}
void HeadStart(Canvas& c) {  // a rocket, drawn a size up: it is narrow
  const float g = 1.22f;
  // The same scaling Grow applies, for a single y. Vertical works in picture coordinates, so the
  // gradient ends have to be moved along with the grown shapes: .66 becomes .5 + .16 * 1.22 =
  // .695.
  auto grow = [g](float y) { return .5f + (y - .5f) * g; };
  Inside body = Grow(Poly({{.5f, .08f}, {.64f, .26f}, {.64f, .66f}, {.36f, .66f}, {.36f, .26f}}), g);
  Inside finL = Grow(Poly({{.36f, .46f}, {.22f, .72f}, {.36f, .66f}}), g);
  Inside finR = Grow(Poly({{.64f, .46f}, {.78f, .72f}, {.64f, .66f}}), g);
  Inside flame = Grow(Poly({{.40f, .68f}, {.5f, .90f}, {.60f, .68f}}), g);
  Shadow(c, Or(body, Or(finL, finR)));
  c.Fill(flame, Vertical(Hex(0xfff176), Hex(0xff5722), grow(.68f), grow(.9f)));
  c.Fill(Or(finL, finR), Hex(0xe53935));
  // The body is painted over the fins, and the nose below reuses the body's top three corners, so
  // it fits the tip exactly. Change those points in both places.
  c.Fill(body, Vertical(Hex(0xffffff), Hex(0xb0bec5), grow(.1f), grow(.66f)));
  c.Fill(Grow(Circle(.5f, .36f, .07f), g), Hex(0x1e88e5));
  c.Fill(Grow(Poly({{.5f, .08f}, {.64f, .26f}, {.36f, .26f}}), g), Hex(0xe53935));
}
void ScoreBooster(Canvas& c) {  // a green disc with an arrow going up
  Shadow(c, Circle(.5f, .5f, .42f));
  c.Fill(Circle(.5f, .5f, .42f), Vertical(Hex(0x9cff7a), Hex(0x2e9e2e), .08f, .92f));
  c.Fill(Circle(.5f, .5f, .34f), Vertical(Hex(0x3fbf3f), Hex(0x7be36b), .16f, .84f));
  c.Fill(Poly({{.5f, .2f}, {.74f, .46f}, {.59f, .46f}, {.59f, .78f}, {.41f, .78f}, {.41f, .46f}, {.26f, .46f}}),
         Hex(0xffffff));
}

void MysteryBox(Canvas& c) {  // the track's box: purple, a gold ribbon round it and a bow on the lid
  Inside body = RoundRect(.2f, .46f, .8f, .88f, .04f);
  Inside lid = RoundRect(.14f, .33f, .86f, .49f, .04f);
  // Each loop is a triangle with a small round hole. The right one is the left mirrored about x =
  // .5.
  Inside loopL = And(Poly({{.5f, .33f}, {.26f, .14f}, {.24f, .30f}}), Not(Circle(.33f, .26f, .03f)));
  Inside loopR = And(Poly({{.5f, .33f}, {.74f, .14f}, {.76f, .30f}}), Not(Circle(.67f, .26f, .03f)));
  Inside bow = Or(Or(loopL, loopR), Circle(.5f, .31f, .06f));
  Shadow(c, Or(Or(body, lid), bow));
  c.Fill(body, Vertical(Hex(0x9a5cf0), Hex(0x5b2aa6), .46f, .88f));
  c.Fill(lid, Vertical(Hex(0xc08cff), Hex(0x7c44d8), .33f, .49f));
  c.Fill(And(body, RoundRect(.2f, .46f, .8f, .52f, 0)), Hex(0x000000, .18f));  // the lid's shadow on the body
  Rgba gold0 = Hex(0xfff0a0), gold1 = Hex(0xe09a12);
  // The ribbon is a straight band made longer than needed and clipped to body and lid separately,
  // so it ends exactly at their outlines.
  c.Fill(Or(And(body, RoundRect(.44f, .4f, .56f, .9f, 0)), And(lid, RoundRect(.44f, .3f, .56f, .5f, 0))),
         Vertical(gold0, gold1, .33f, .88f));
  c.Fill(bow, Vertical(gold0, gold1, .14f, .37f));
  c.Fill(And(lid, RoundRect(.14f, .33f, .86f, .38f, .04f)), Hex(0xffffff, .25f));
}

// --- power-up icons of the countdown panels: board, sneakers, magnet, jetpack, multiplier, hoverbike ---

void PowerSneaker(Canvas& c) {  // a high-top with a wing
  Inside shoe = Or(RoundRect(.18f, .52f, .86f, .74f, .1f), RoundRect(.22f, .26f, .52f, .66f, .1f));
  Shadow(c, shoe);
  c.Fill(shoe, Vertical(Hex(0x6ee7ff), Hex(0x1e6fd6), .26f, .74f));
  // The sole spans .7 to .8 and is painted after the shoe, hiding the shoe's rounded bottom, which
  // ends at .74.
  c.Fill(RoundRect(.16f, .7f, .88f, .8f, .05f), Hex(0xffffff));
  c.Fill(Poly({{.52f, .34f}, {.84f, .22f}, {.74f, .34f}, {.88f, .34f}, {.56f, .46f}}), Hex(0xfff06a));
  c.Fill(RoundRect(.3f, .4f, .46f, .44f, .02f), Hex(0xffffff));
  c.Fill(RoundRect(.3f, .5f, .46f, .54f, .02f), Hex(0xffffff));
}
void PowerMagnet(Canvas& c) {  // a red horseshoe with silver tips
  Inside ring = And(Circle(.5f, .46f, .34f), Not(Circle(.5f, .46f, .16f)));
  // The upper half of the ring joined to two legs at y = .46. The legs are as wide as the ring is
  // thick: .5 - .34 = .16 and .5 - .16 = .34. Changing either radius means moving the legs too.
  Inside u = Or(And(ring, [](float, float y) { return y < .46f; }),
                Or(RoundRect(.16f, .46f, .34f, .82f, .02f), RoundRect(.66f, .46f, .84f, .82f, .02f)));
  Shadow(c, u);
  c.Fill(u, Vertical(Hex(0xff6b5e), Hex(0xc62828), .12f, .82f));
  c.Fill(RoundRect(.16f, .68f, .34f, .84f, .02f), Hex(0xe0e6ee));
  c.Fill(RoundRect(.66f, .68f, .84f, .84f, .02f), Hex(0xe0e6ee));
}
void PowerJetpack(Canvas& c) {  // two tanks and their flames
  Inside tanks = Or(RoundRect(.22f, .16f, .46f, .7f, .12f), RoundRect(.54f, .16f, .78f, .7f, .12f));
  Shadow(c, tanks);
  c.Fill(Poly({{.26f, .7f}, {.34f, .92f}, {.42f, .7f}}), Vertical(Hex(0xfff176), Hex(0xff5722), .7f, .92f));
  c.Fill(Poly({{.58f, .7f}, {.66f, .92f}, {.74f, .7f}}), Vertical(Hex(0xfff176), Hex(0xff5722), .7f, .92f));
  c.Fill(tanks, Vertical(Hex(0xffe27a), Hex(0xf08c00), .16f, .7f));
  // The strap overlaps each tank by .02, so no gap shows between them.
  c.Fill(RoundRect(.44f, .3f, .56f, .5f, .02f), Hex(0x5d6b7a));
  c.Fill(RoundRect(.26f, .22f, .34f, .5f, .04f), Hex(0xffffff, .35f));
}
void PowerMultiplier(Canvas& c) {  // a purple star with a cross: "times"
  Inside s = Poly(Star(.5f, .52f, .26f, .44f, 8, .2f));
  Shadow(c, s);
  c.Fill(s, Vertical(Hex(0xd59bff), Hex(0x7b3fe4), .08f, .96f));
  // One twelve-corner outline, symmetric about (.5, .52), the centre of the star behind it. Move
  // both together.
  c.Fill(Poly({{.36f, .34f},
               {.5f, .46f},
               {.64f, .34f},
               {.68f, .38f},
               {.54f, .52f},
               {.68f, .66f},
               {.64f, .7f},
               {.5f, .58f},
               {.36f, .7f},
               {.32f, .66f},
               {.46f, .52f},
               {.32f, .38f}}),
         Hex(0xffffff));
}
void PowerBalloon(Canvas& c) {  // the track's hot-air balloon: a striped envelope, ropes and a basket
  Inside envelope = Or(Circle(.5f, .36f, .28f), Poly({{.26f, .5f}, {.5f, .72f}, {.74f, .5f}}));
  Inside basket = RoundRect(.4f, .76f, .6f, .9f, .03f);
  Shadow(c, Or(envelope, basket));
  // The ropes come before the envelope, basket and basket rim, which then cover their ends.
  c.Fill(RoundRect(.405f, .62f, .425f, .78f, .0f), Hex(0x5b4636));
  c.Fill(RoundRect(.575f, .62f, .595f, .78f, .0f), Hex(0x5b4636));
  c.Fill(envelope, Vertical(Hex(0xff6b5e), Hex(0xc62828), .08f, .72f));
  c.Fill(And(envelope, RoundRect(.42f, .04f, .58f, .72f, .0f)), Vertical(Hex(0xffe27a), Hex(0xf0a800), .08f, .72f));
  c.Fill(basket, Hex(0xa0744a));
  c.Fill(RoundRect(.38f, .74f, .62f, .78f, .02f), Hex(0x6b4a2c));
  c.Fill(Circle(.38f, .26f, .07f), Hex(0xffffff, .35f));
}
void PowerHoverbike(Canvas& c) {  // the track's hoverbike from the side: fairing and screen, seat, fin, two hover pads
  Inside body = RoundRect(.1f, .46f, .86f, .68f, .11f);
  Inside fairing = Circle(.74f, .52f, .15f);
  Inside screen = Poly({{.7f, .38f}, {.78f, .2f}, {.85f, .23f}, {.81f, .41f}});
  Inside fin = Poly({{.12f, .5f}, {.05f, .28f}, {.15f, .28f}, {.26f, .48f}});
  Inside pads = Or(RoundRect(.16f, .66f, .42f, .78f, .05f), RoundRect(.56f, .66f, .82f, .78f, .05f));
  // All solid parts share one shadow. The pale strips under the pads are left out of it, as they
  // are drawn as light.
  Shadow(c, Or(Or(body, fairing), Or(Or(screen, fin), pads)));
  c.Fill(RoundRect(.16f, .78f, .42f, .86f, .04f), Hex(0x6ee7ff, .85f));
  c.Fill(RoundRect(.56f, .78f, .82f, .86f, .04f), Hex(0x6ee7ff, .85f));
  c.Fill(fin, Hex(0xff5fa2));
  c.Fill(pads, Hex(0x23262c));
  // The order matters from here: the body covers the tops of the pads and the foot of the fin, and
  // the fairing covers the body's front.
  c.Fill(body, Vertical(Hex(0x8fd3ff), Hex(0x2457c5), .46f, .68f));
  c.Fill(fairing, Vertical(Hex(0xa8dcff), Hex(0x3d7be0), .37f, .67f));
  c.Fill(screen, Hex(0x9be8ff, .9f));
  c.Fill(Poly({{.64f, .42f}, {.68f, .26f}, {.72f, .27f}, {.68f, .44f}}), Hex(0xc9d1db));
  c.Fill(RoundRect(.3f, .38f, .6f, .48f, .05f), Hex(0x23262c));
  c.Fill(Circle(.9f, .56f, .04f), Hex(0xfff6c0));
}

// --- mission items, by item kind ---

void ItemStar(Canvas& c) {
  // A five-pointed star reaches its full radius upwards but only cos 36 = .81 of it downwards.
  // With the centre at .54 and a radius of .44 it spans .10 to about .90, so it looks centred.
  Inside s = Poly(Star(.5f, .54f, .2f, .44f, 5));
  Shadow(c, s);
  c.Fill(s, Vertical(Hex(0xfff59d), Hex(0xffa000), .1f, .95f));
  c.Fill(Poly(Star(.5f, .54f, .1f, .22f, 5)), Hex(0xffffff, .45f));
}
void ItemGem(Canvas& c) {
  Inside gem = Poly({{.28f, .18f}, {.72f, .18f}, {.9f, .38f}, {.5f, .88f}, {.1f, .38f}});
  Shadow(c, gem);
  c.Fill(gem, Vertical(Hex(0x84ffff), Hex(0x0288d1), .18f, .88f));
  // Three translucent facets let the gem's gradient show through. The right-hand facet is not
  // painted, so the bare gradient stands there as the darker side.
  c.Fill(Poly({{.28f, .18f}, {.72f, .18f}, {.62f, .38f}, {.38f, .38f}}), Hex(0xe0ffff, .8f));
  c.Fill(Poly({{.38f, .38f}, {.62f, .38f}, {.5f, .88f}}), Hex(0x4dd0e1, .7f));
  c.Fill(Poly({{.1f, .38f}, {.28f, .18f}, {.38f, .38f}}), Hex(0xb2ffff, .7f));
}
void ItemHeart(Canvas& c) {
  Inside heart = [](float x, float y) {
    // v is flipped so that up is positive, as the formula expects. At (.5, .52) both are 0, a is
    // -1 and the result is -1, so the middle counts as inside.
    float u = (x - .5f) / .4f, v = (.52f - y) / .4f;  // the classic heart curve
    float a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
  };
  Shadow(c, heart);
  c.Fill(heart, Vertical(Hex(0xff8a80), Hex(0xc62828), .1f, .9f));
  c.Fill(And(heart, Circle(.33f, .35f, .1f)), Hex(0xffffff, .45f));
}
void ItemBolt(Canvas& c) {
  Inside bolt = Poly({{.58f, .06f}, {.22f, .56f}, {.46f, .56f}, {.38f, .94f}, {.78f, .40f}, {.54f, .40f}});
  Shadow(c, bolt);
  c.Fill(bolt, Vertical(Hex(0xea80fc), Hex(0x6a1b9a), .06f, .94f));
  c.Fill(Poly({{.56f, .14f}, {.32f, .5f}, {.42f, .5f}}), Hex(0xffffff, .4f));
}

// --- menu and HUD icons: white shapes on a transparent ground, set on a round button ---

void RoundButton(Canvas& c) {  // 128x128: a glossy disc, tinted by the image colour
  // The dark disc sits .03 lower than the white one of the same size, so a thin crescent of it
  // shows below as a shadow.
  c.Fill(Circle(.5f, .53f, .46f), Hex(0x000000, .3f));
  c.Fill(Circle(.5f, .5f, .46f), Hex(0xffffff));
  c.Fill(Circle(.5f, .5f, .40f), Vertical(Hex(0xf4f4f4), Hex(0xbdbdbd), .1f, .9f));
  c.Fill(And(Circle(.5f, .5f, .40f), Circle(.5f, .2f, .3f)), Hex(0xffffff, .45f));
}
void Ring(Canvas& c) {  // 128x128: the countdown ring, filled radially by the scene
  c.Fill(And(Circle(.5f, .5f, .48f), Not(Circle(.5f, .5f, .38f))), Hex(0xffffff));
}
void IconMissions(Canvas& c) {  // a clipboard with ticks
  c.Fill(RoundRect(.22f, .16f, .78f, .9f, .08f), Hex(0xffffff));
  c.Fill(RoundRect(.36f, .1f, .64f, .22f, .04f), Hex(0xffd54f));
  for (int i = 0; i < 3; ++i) {
    // The three rows sit at .36, .53 and .70, and each tick and its line are placed relative to y.
    float y = .36f + i * .17f;
    c.Fill(Poly({{.30f, y}, {.35f, y + .05f}, {.44f, y - .05f}, {.46f, y - .02f}, {.35f, y + .09f}, {.28f, y + .03f}}),
           Hex(0x43a047));
    c.Fill(RoundRect(.50f, y - .02f, .70f, y + .04f, .02f), Hex(0x90a4ae));
  }
}
void IconChallenge(Canvas& c) {  // a trophy
  c.Fill(Poly({{.26f, .14f}, {.74f, .14f}, {.70f, .44f}, {.58f, .56f}, {.42f, .56f}, {.30f, .44f}}), Hex(0xffd54f));
  c.Fill(And(Circle(.24f, .3f, .12f), Not(Circle(.24f, .3f, .06f))), Hex(0xffd54f));
  c.Fill(And(Circle(.76f, .3f, .12f), Not(Circle(.76f, .3f, .06f))), Hex(0xffd54f));
  c.Fill(RoundRect(.44f, .54f, .56f, .74f, .02f), Hex(0xffb300));
  c.Fill(RoundRect(.30f, .74f, .70f, .86f, .03f), Hex(0xffb300));
  c.Fill(Poly({{.36f, .18f}, {.46f, .18f}, {.40f, .44f}}), Hex(0xffffff, .5f));
}
void IconTopRun(Canvas& c) {  // a podium with a crown
  // The steps share their base at .88 and differ in their tops: middle highest at .44, left at
  // .58, right at .66.
  c.Fill(RoundRect(.38f, .44f, .62f, .88f, .02f), Hex(0xffffff));
  c.Fill(RoundRect(.14f, .58f, .38f, .88f, .02f), Hex(0xe0e0e0));
  c.Fill(RoundRect(.62f, .66f, .86f, .88f, .02f), Hex(0xbdbdbd));
  c.Fill(Poly({{.36f, .38f}, {.36f, .18f}, {.43f, .28f}, {.5f, .14f}, {.57f, .28f}, {.64f, .18f}, {.64f, .38f}}),
         Hex(0xffd54f));
}
void IconHero(Canvas& c) {  // a runner's bust with a cap
  c.Fill(Circle(.5f, .36f, .17f), Hex(0xffffff));
  c.Fill(Poly({{.33f, .3f}, {.5f, .16f}, {.67f, .3f}, {.8f, .33f}, {.35f, .33f}}), Hex(0xff7043));
  // The shoulders are a large circle cut flat at y = .88, so the bust has a straight base.
  c.Fill(And(Circle(.5f, .92f, .34f), [](float, float y) { return y < .88f; }), Hex(0xffffff));
}
void IconShop(Canvas& c) {  // a cart
  c.Fill(Poly({{.12f, .22f},
               {.26f, .22f},
               {.34f, .62f},
               {.80f, .62f},
               {.88f, .32f},
               {.30f, .32f},
               {.28f, .26f},
               {.24f, .3f},
               {.32f, .70f},
               {.84f, .70f},
               {.84f, .62f}}),
         Hex(0xffffff));
  // The outline above crosses itself, so the even-odd rule decides which parts of it are filled.
  // Painting the basket as its own polygon makes it solid either way, and the shared white hides
  // the joins.
  c.Fill(Poly({{.30f, .32f}, {.88f, .32f}, {.80f, .62f}, {.34f, .62f}}), Hex(0xffffff));
  c.Fill(Circle(.38f, .80f, .07f), Hex(0xffffff));
  c.Fill(Circle(.74f, .80f, .07f), Hex(0xffffff));
}
void IconOnline(Canvas& c) {  // a globe
  Inside globe = Circle(.5f, .5f, .36f);
  c.Fill(globe, Hex(0xffffff));
  Inside lines = [](float x, float y) {
    float dx = x - .5f, dy = y - .5f;
    bool lat = std::fabs(dy) < .02f || std::fabs(dy - .17f) < .018f || std::fabs(dy + .17f) < .018f;
    // e is the sideways distance measured in half-widths of the globe at this height; .13 is close
    // to .36 squared. Lines at e = .55 and -.55 therefore bend in towards the poles like
    // meridians. At the equator they lie .2 from the middle. The floor of .05 avoids dividing by
    // zero near the poles.
    float e = dx / std::max(.05f, std::sqrt(std::max(0.f, .13f - dy * dy)));
    bool lon = std::fabs(dx) < .02f || std::fabs(e - .55f) < .07f || std::fabs(e + .55f) < .07f;
    return lat || lon;
  };
  c.Fill(And(globe, lines), Hex(0x1e88e5));
}
void IconShare(Canvas& c) {  // three linked dots
  Inside link = [](float x, float y) {
    auto seg = [&](float ax, float ay, float bx, float by) {
      // t is the nearest point along the segment, held between its two ends, so each link is a bar
      // with round ends and a half-width of .035. The two ends must differ, or the division is by
      // zero.
      float vx = bx - ax, vy = by - ay, t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
      float dx = x - ax - t * vx, dy = y - ay - t * vy;
      return dx * dx + dy * dy < .035f * .035f;
    };
    return seg(.3f, .5f, .7f, .28f) || seg(.3f, .5f, .7f, .72f);
  };
  c.Fill(link, Hex(0xffffff));
  c.Fill(Circle(.3f, .5f, .13f), Hex(0xffffff));
  c.Fill(Circle(.7f, .28f, .13f), Hex(0xffffff));
  c.Fill(Circle(.7f, .72f, .13f), Hex(0xffffff));
}
void IconInvite(Canvas& c) {  // an envelope
  c.Fill(RoundRect(.16f, .28f, .84f, .72f, .04f), Hex(0xffffff));
  Inside flap = [](float x, float y) {
    // A V-shaped fold: the line is at y = .60 in the middle and rises to .30 at x = .16 and .84,
    // the envelope's top corners. The x limits keep it just inside the paper's sides.
    return std::fabs(y - (.30f + .30f * (1 - std::fabs(x - .5f) / .34f))) < .035f && x > .17f && x < .83f;
  };
  c.Fill(flap, Hex(0xe64a8a));
}
void IconFriends(Canvas& c) {  // two busts
  // The friend behind is painted first, at 0.8 opacity. Its head ends at .51 and its shoulders
  // start at .60, so the translucent parts do not overlap and darken.
  c.Fill(Circle(.36f, .38f, .13f), Hex(0xffffff, .8f));
  c.Fill(And(Circle(.36f, .86f, .26f), [](float, float y) { return y < .80f; }), Hex(0xffffff, .8f));
  c.Fill(Circle(.62f, .40f, .15f), Hex(0xffffff));
  c.Fill(And(Circle(.62f, .92f, .30f), [](float, float y) { return y < .84f; }), Hex(0xffffff));
}
void IconSettings(Canvas& c) {  // a gear
  Inside teeth = [](float x, float y) {
    float a = std::atan2(y - .5f, x - .5f), r = std::sqrt((x - .5f) * (x - .5f) + (y - .5f) * (y - .5f));
    // The outer limit switches between .40 and .30 every 22.5 degrees, which makes eight teeth.
    // The added 10 pi is 40 whole periods and keeps fmod's input positive.
    float t = std::fmod(a + 10 * float(M_PI), float(M_PI) / 4) < float(M_PI) / 8 ? .40f : .30f;
    return r < t;
  };
  c.Fill(And(teeth, Not(Circle(.5f, .5f, .12f))), Hex(0xffffff));
}
void IconPause(Canvas& c) {
  c.Fill(Circle(.5f, .5f, .46f), Hex(0x000000, .35f));
  c.Fill(RoundRect(.32f, .26f, .44f, .74f, .03f), Hex(0xffffff));
  c.Fill(RoundRect(.56f, .26f, .68f, .74f, .03f), Hex(0xffffff));
}
void AvatarNull(Canvas& c) {  // a player without a picture
  c.Fill(Circle(.5f, .5f, .5f), Vertical(Hex(0x90caf9), Hex(0x1e88e5), 0, 1));
  c.Fill(Circle(.5f, .4f, .17f), Hex(0xffffff));
  // The shoulders' circle reaches far below the picture, so it is clipped to the disc.
  c.Fill(And(Circle(.5f, .5f, .5f), Circle(.5f, .98f, .34f)), Hex(0xffffff));
}
void Arrow(Canvas& c) {  // the tutorial's arrow, pointing left
  c.Fill(Poly({{.08f, .5f}, {.44f, .16f}, {.44f, .36f}, {.92f, .36f}, {.92f, .64f}, {.44f, .64f}, {.44f, .84f}}),
         Hex(0xffffff));
}
void CrackGlass(Canvas& c) {  // 256x256: cracks running out from a hit near the centre
  Inside cracks = [](float x, float y) {
    float dx = x - .46f, dy = y - .42f, r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
    // a * 7 / pi runs from -7 to 7, so its fractional part goes through 14 cycles round the
    // circle, one crack in each. The jump where atan2 wraps is a whole 14 and leaves no seam. The
    // 20 keeps fmod's input positive, and the sine of r makes the cracks waver on their way out.
    float k = std::fmod(a * 7 / float(M_PI) + 20 + 0.3f * std::sin(r * 30), 1.f);
    // The crack's share of its sector shrinks with distance, from .15 at the hit to about .054 at
    // r = .5.
    bool ray = k < .05f + .02f / (r * 10 + .2f);
    // Ring cracks sit near r = .08, .24 and .40. The sine has a whole 5 waves round the circle, so
    // each ring closes on itself.
    bool rings = std::fabs(std::fmod(r + .03f * std::sin(a * 5), .16f) - .08f) < .006f && r < .45f;
    return (ray && r < .7f) || rings || r < .02f;
  };
  c.Fill(cracks, Hex(0xffffff, .85f));
}

// --- language flags (3:2, in the language lists), by short code ---

constexpr float kFlagH = 2.0f / 3.0f;  // the flags are 3:2
// The cloth: rounded corners and a thin dark rim, so white flags still show their edge.
Inside Cloth() { return RoundRect(0.012f, 0.012f, 0.988f, kFlagH - 0.012f, 0.05f); }
// Paints the full outline in translucent dark. The cloth is set in by 0.012, about one pixel at
// 96, so what stays visible of this is the rim. It has to come before any Put.
void FlagBase(Canvas& c) { c.Fill(RoundRect(0, 0, 1, kFlagH, 0.06f), Hex(0x000000, 0.35f)); }
// Clips every flag part to the cloth, so flags may pass shapes that overshoot, such as full-width
// rectangles and endless bands, without spoiling the corners or the rim.
void Put(Canvas& c, const Inside& shape, Rgba colour) { c.Fill(And(Cloth(), shape), colour); }
// The right and bottom edges are left out, so a sample on a line shared by two rectangles belongs
// to one of them.
Inside Rect(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
// A shape turned by `angle` radians about (cx, cy).
Inside Turn(Inside a, float cx, float cy, float angle) {
  // The sample is turned back by the angle, which turns the shape forward. As y points down, a
  // positive angle is clockwise on screen.
  const float c = std::cos(angle), s = std::sin(angle);
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
  };
}
// Within half-width w of the line through (x0, y0) and (x1, y1).
Inside Band(float x0, float y0, float x1, float y1, float w) {
  // The cross product divided by the length is the distance to the line. The line is endless and
  // the two points do not limit it; they must differ, or len is 0.
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  return [=](float x, float y) { return std::fabs((x - x0) * dy - (y - y0) * dx) / len <= w; };
}
// An inner radius of 0.382 of the outer one makes the edges of opposite tips line up, as in a
// regular five-pointed star.
Inside Star5(float cx, float cy, float r, float turn = 0) { return Poly(Star(cx, cy, r * 0.382f, r, 5, turn)); }
// Each part is a relative width and a colour. With across the stripes lie one under another,
// otherwise side by side. Weights 1, 2, 1 add up to 4 and put the borders at .25 and .75.
void Stripes(Canvas& c, bool across, std::initializer_list<std::pair<float, unsigned>> parts) {
  float total = 0, at = 0;
  for (auto& p : parts) total += p.first;
  for (auto& p : parts) {
    const float a = at / total, b = (at + p.first) / total;
    // Each stripe runs 0.001 into the next, which is then painted over it. The last one's excess
    // is trimmed by Put.
    Put(c, across ? Rect(0, a * kFlagH, 1, b * kFlagH + 0.001f) : Rect(a, 0, b + 0.001f, kFlagH), Hex(p.second));
    at += p.first;
  }
}

void FlagEN(Canvas& c) {  // the crosses of the United Kingdom
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0x012169));
  // Four layers, each over the last: a white diagonal cross, a narrower red one, then the upright
  // cross in white and in red. The upright cross must come last, as it covers the middle of the
  // diagonals.
  Inside saltire = Or(Band(0, 0, 1, kFlagH, 0.065f), Band(0, kFlagH, 1, 0, 0.065f));
  Put(c, saltire, Hex(0xffffff));
  Put(c, Or(Band(0, 0, 1, kFlagH, 0.022f), Band(0, kFlagH, 1, 0, 0.022f)), Hex(0xc8102e));
  Put(c, Or(Rect(0.43f, 0, 0.57f, kFlagH), Rect(0, kFlagH / 2 - 0.07f, 1, kFlagH / 2 + 0.07f)), Hex(0xffffff));
  Put(c, Or(Rect(0.46f, 0, 0.54f, kFlagH), Rect(0, kFlagH / 2 - 0.04f, 1, kFlagH / 2 + 0.04f)), Hex(0xc8102e));
}
void FlagRU(Canvas& c) {
  FlagBase(c);
  Stripes(c, true, {{1, 0xffffff}, {1, 0x0039a6}, {1, 0xd52b1e}});
}
void FlagFR(Canvas& c) {
  FlagBase(c);
  Stripes(c, false, {{1, 0x0055a4}, {1, 0xffffff}, {1, 0xef4135}});
}
void FlagDE(Canvas& c) {
  FlagBase(c);
  Stripes(c, true, {{1, 0x000000}, {1, 0xdd0000}, {1, 0xffce00}});
}
void FlagES(Canvas& c) {
  FlagBase(c);
  Stripes(c, true, {{1, 0xaa151b}, {2, 0xf1bf00}, {1, 0xaa151b}});
  // The arms, reduced to a crowned shield.
  Put(c, RoundRect(0.22f, 0.27f, 0.34f, 0.43f, 0.03f), Hex(0xaa151b));
  // The yellow is set in by .02, which leaves the red shield as a border, and at 0.8 opacity it
  // takes on a little of that red.
  Put(c, RoundRect(0.24f, 0.29f, 0.32f, 0.41f, 0.02f), Hex(0xf1bf00, 0.8f));
  Put(c, Rect(0.23f, 0.23f, 0.33f, 0.26f), Hex(0xaa151b));
}
void FlagPT(Canvas& c) {
  FlagBase(c);
  Stripes(c, false, {{2, 0x006600}, {3, 0xff0000}});
  // The stripes' weights 2 and 3 put the colour border at 2/5 = 0.4, so cx centres the arms on it.
  // Change the two together.
  const float cx = 0.4f, cy = kFlagH / 2;
  Put(c, And(Circle(cx, cy, 0.17f), Not(Circle(cx, cy, 0.13f))), Hex(0xffe000));
  Put(c, Band(cx - 0.17f, cy, cx + 0.17f, cy, 0.012f), Hex(0xffe000));
  Put(c, RoundRect(cx - 0.075f, cy - 0.09f, cx + 0.075f, cy + 0.09f, 0.05f), Hex(0xffffff));
  Put(c, RoundRect(cx - 0.055f, cy - 0.07f, cx + 0.055f, cy + 0.07f, 0.04f), Hex(0xff0000));
  Put(c, RoundRect(cx - 0.025f, cy - 0.035f, cx + 0.025f, cy + 0.035f, 0.015f), Hex(0xffffff));
}
void FlagSA(Canvas& c) {  // green, a line of script over a sword
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0x006c35));
  Inside script = [](float x, float y) {
    if (x < 0.2f || x > 0.8f) return false;
    // The writing is suggested by a wavy line around y = .26, made of two sines so that it does
    // not repeat evenly. The second condition below adds thin upright strokes, one every 2.3 / 40
    // = .0575 of the width, rising .08 above the line.
    const float mid = 0.26f + 0.035f * std::sin(x * 48) + 0.02f * std::sin(x * 17 + 1);
    return std::fabs(y - mid) < 0.018f || (std::fmod(x * 40, 2.3f) < 0.35f && y > mid - 0.08f && y < mid);
  };
  Put(c, script, Hex(0xffffff));
  Put(c, Poly({{0.24f, 0.455f}, {0.74f, 0.455f}, {0.78f, 0.475f}, {0.24f, 0.485f}}), Hex(0xffffff));
  Put(c, Rect(0.74f, 0.43f, 0.755f, 0.51f), Hex(0xffffff));
  Put(c, Rect(0.755f, 0.46f, 0.80f, 0.478f), Hex(0xffffff));
}
void FlagJP(Canvas& c) {
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0xffffff));
  // The radius is 0.3 of the height, so the disc is three fifths of the flag's height across.
  Put(c, Circle(0.5f, kFlagH / 2, kFlagH * 0.3f), Hex(0xbc002d));
}
void FlagKR(Canvas& c) {  // the red and blue circle and four trigrams
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0xffffff));
  const float cx = 0.5f, cy = kFlagH / 2, r = kFlagH / 4;
  const float tilt = std::atan2(2.0f, 3.0f);  // along the flag's diagonal
  // The red part is the upper half disc plus a small disc on the left, minus one on the right
  // taken away below; that gives the S-shaped border. It is built level and turned as a whole when
  // painted over the full blue disc.
  Inside red = Or(And(Circle(cx, cy, r), [=](float, float y) { return y < cy; }), Circle(cx - r / 2, cy, r / 2));
  red = And(red, Not(Circle(cx + r / 2, cy, r / 2)));
  Put(c, Circle(cx, cy, r), Hex(0x003478));
  Put(c, Turn(red, cx, cy, tilt), Hex(0xcd2e3a));
  // Trigrams: three bars, some broken in the middle, across the diagonal through each corner.
  auto trigram = [&](float tx, float ty, float angle, std::array<bool, 3> broken) {
    const float len = 0.105f, th = 0.018f, gap = 0.03f;
    // Starts from a shape that contains nothing, so the loop can add one bar after another with
    // Or.
    Inside bars = [](float, float) { return false; };
    for (int i = 0; i < 3; ++i) {
      // The bars are centred .03 apart and .018 thick, which leaves .012 between them. A broken
      // bar loses .016 from its middle.
      const float y0 = ty + (i - 1) * gap - th / 2;
      Inside bar = Rect(tx - len / 2, y0, tx + len / 2, y0 + th);
      if (broken[static_cast<size_t>(i)]) bar = And(bar, Not(Rect(tx - 0.008f, y0, tx + 0.008f, y0 + th)));
      bars = Or(bars, bar);
    }
    Put(c, Turn(bars, tx, ty, angle), Hex(0x000000));
  };
  // The trigrams' centres lie 1.65 radii from the middle, (.167 * 1.65) = .275. Along the diagonal
  // that is about .229 sideways and .153 up or down.
  const float d = r * 1.65f;
  const float ux = std::cos(tilt), uy = std::sin(tilt);
  // The extra quarter turn sets the bars across the diagonal. Every pattern here reads the same
  // from either side, so it makes no difference which bar ends up nearest the centre.
  trigram(cx - d * ux, cy - d * uy, tilt + float(M_PI) / 2, {false, false, false});
  trigram(cx + d * ux, cy + d * uy, tilt + float(M_PI) / 2, {true, true, true});
  trigram(cx + d * ux, cy - d * uy, -tilt + float(M_PI) / 2, {true, false, true});
  trigram(cx - d * ux, cy + d * uy, -tilt + float(M_PI) / 2, {false, true, false});
}
void FlagCN(Canvas& c) {  // a large star and four small ones turned towards it
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0xde2910));
  // Positions are in thirtieths of the width, a grid of 30 by 20 over the flag. The large star is
  // centred at (5, 5) with radius 3.
  const float u = 1.0f / 30;
  Put(c, Star5(5 * u, 5 * u, 3 * u), Hex(0xffde00));
  for (auto [x, y] : {std::pair{10.f, 2.f}, {12.f, 4.f}, {12.f, 7.f}, {10.f, 9.f}}) {
    // One point aims at the large star's centre.
    const float aim = std::atan2(5 - y, 5 - x) + float(M_PI) / 2;
    // Star puts its first tip at -pi/2 when turn is 0, so the quarter turn added in aim cancels
    // that and leaves the tip pointing along the atan2 direction.
    Put(c, Star5(x * u, y * u, u, aim), Hex(0xffde00));
  }
}
void FlagVN(Canvas& c) {
  FlagBase(c);
  Put(c, Rect(0, 0, 1, kFlagH), Hex(0xda251d));
  // The star reaches .207 above its centre but only about .167 below it; lowering the centre by
  // 0.01 makes up part of the difference.
  Put(c, Star5(0.5f, kFlagH / 2 + 0.01f, kFlagH * 0.31f), Hex(0xffff00));
}

// --- the character page's tile pictures, in the colours tools/chargen gives each model ---

unsigned HexOf(const std::string& s) { return static_cast<unsigned>(std::stoul(s.substr(s[0] == '#'), nullptr, 16)); }

// 96 x 128: the runner's bust from the front: shoulders in its top, its face, hair and headwear.
void Portrait(Canvas& c, const std::vector<std::string>& col) {
  // The colours come by position: skin, top, hair, headwear, eyes. There is no length check here,
  // so col must hold at least five; main sees to that. Each is hex with or without a leading #,
  // and std::stoul throws on a word that is not.
  const Rgba skin = Hex(HexOf(col[0])), top = Hex(HexOf(col[1])), hair = Hex(HexOf(col[2])), worn = Hex(HexOf(col[3])),
             eyes = Hex(HexOf(col[4]));
  const float h = 128.f / 96.f;                               // the height in widths
  c.Fill(Circle(.5f, h * .54f, .44f), Hex(0xffffff, 0.16f));  // a light behind the head
  // The shape goes on to h * 1.2, below the picture's bottom edge at h, so only its upper corners
  // show as rounded.
  auto shoulders = RoundRect(.1f, h * .74f, .9f, h * 1.2f, .2f);
  Shadow(c, shoulders);
  c.Fill(shoulders, Vertical(Mix(top, Hex(0xffffff), .15f), Mix(top, Hex(0x000000), .3f), h * .74f, h));
  c.Fill(RoundRect(.4f, h * .62f, .6f, h * .78f, .05f), Mix(skin, Hex(0x000000), .15f));  // the neck
  auto head = Circle(.5f, h * .47f, .27f);
  // Order matters here: the head's shadow falls on the neck and shoulders already painted, and the
  // head then covers the neck's top and the inner halves of the ears.
  Shadow(c, head, .02f);
  c.Fill(Circle(.22f, h * .5f, .07f), skin);  // ears
  c.Fill(Circle(.78f, h * .5f, .07f), skin);
  c.Fill(head, Vertical(Mix(skin, Hex(0xffffff), .12f), Mix(skin, Hex(0x000000), .12f), h * .3f, h * .65f));
  // Both caps are circles a little wider than the head, cut off level. The headwear stops at h *
  // .3 and the hair at h * .36, so a band of hair shows under the headwear.
  c.Fill(And(Circle(.5f, h * .45f, .29f), [h](float, float y) { return y < h * .36f; }), hair);
  c.Fill(And(Circle(.5f, h * .42f, .3f), [h](float, float y) { return y < h * .3f; }), worn);  // cap, hat or hair
  for (float x : {.4f, .6f}) {
    c.Fill(Circle(x, h * .48f, .055f), Hex(0xffffff));
    // The irises sit slightly right of and below the whites' centres.
    c.Fill(Circle(x + .01f, h * .485f, .03f), eyes);
  }
  // The lower slice of a circle, cut level at h * .57, gives the open mouth.
  c.Fill(And(Circle(.5f, h * .55f, .1f), [h](float, float y) { return y > h * .57f; }), Hex(0x8a2432));  // a grin
}

// 96 x 128: the board seen from above at a slant, deck and rim in its colours, an accent stripe.
void BoardPicture(Canvas& c, const std::vector<std::string>& col) {
  // Needs at least three colours, in the order deck, rim, accent; main checks the count.
  const Rgba deck = Hex(HexOf(col[0])), rim = Hex(HexOf(col[1])), accent = Hex(HexOf(col[2]));
  const float h = 128.f / 96.f;
  c.Fill(Circle(.5f, h * .5f, .44f), Hex(0xffffff, 0.16f));
  // Works like Turn, clockwise on screen, about the middle of this taller picture. The deck and
  // its stripe both go through it, which keeps them aligned.
  auto Slant = [h](Inside a) {  // turned 30 degrees about the middle
    return [a, h](float x, float y) {
      const float dx = x - .5f, dy = y - h * .5f, ca = std::cos(.52f), sa = std::sin(.52f);
      return a(.5f + dx * ca + dy * sa, h * .5f - dx * sa + dy * ca);
    };
  };
  auto body = Slant(RoundRect(.36f, h * .08f, .64f, h * .92f, .14f));
  Shadow(c, body, .04f);
  // The rim is the same outline moved down by .025. The deck then covers all but its lower edge,
  // which reads as the board's thickness.
  c.Fill(Offset(body, 0, .025f), rim);
  c.Fill(body, Vertical(Mix(deck, Hex(0xffffff), .2f), Mix(deck, Hex(0x000000), .2f), h * .1f, h * .9f));
  c.Fill(Slant(RoundRect(.47f, h * .16f, .53f, h * .84f, .03f)), accent);
}

// One row of the tables in main: the file name, the size in pixels and the function that paints
// it. A new picture needs such a function and a row.
struct Icon {
  const char* name;
  int w, h;
  void (*draw)(Canvas&);
};

}  // namespace

// Paints the fixed tables first, then the optional tiles. Returns 2 for a wrong argument count, 1
// at the first file it cannot read or write, and 0 when done. Files written before a failure stay
// on disk.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: quorvane_icongen ICONDIR FLAGDIR [PORTRAITS]\n");
    return 2;
  }
  // A directory that already exists is fine; if one cannot be created, this overload throws.
  std::filesystem::create_directories(argv[1]);
  std::filesystem::create_directories(argv[2]);
  // Drawing functions measure in widths, so one function can serve several sizes, as AppIcon does
  // for 192 and 512.
  const Icon icons[] = {
      {"panel.png", 128, 128, Panel},
      {"panel_shade.png", 128, 128, PanelShade},
      {"button.png", 128, 128, Button},
      {"button_close.png", 96, 96, CloseButton},
      {"glow.png", 128, 128, Glow},
      {"rays.png", 256, 256, Rays},
      {"bonus_coin.png", 128, 128, Coin},
      {"bonus_key.png", 128, 128, Key},
      {"bonus_hoverboard.png", 128, 128, Hoverboard},
      {"bonus_headstart.png", 128, 128, HeadStart},
      {"bonus_scorebooster.png", 128, 128, ScoreBooster},
      {"bonus_box.png", 128, 128, MysteryBox},
      {"item_star.png", 128, 128, ItemStar},
      {"item_gem.png", 128, 128, ItemGem},
      {"item_heart.png", 128, 128, ItemHeart},
      {"item_bolt.png", 128, 128, ItemBolt},
      {"button_round.png", 128, 128, RoundButton},
      {"ring.png", 128, 128, Ring},
      {"icon_missions.png", 128, 128, IconMissions},
      {"icon_challenge.png", 128, 128, IconChallenge},
      {"icon_toprun.png", 128, 128, IconTopRun},
      {"icon_hero.png", 128, 128, IconHero},
      {"icon_shop.png", 128, 128, IconShop},
      {"icon_online.png", 128, 128, IconOnline},
      {"icon_settings.png", 128, 128, IconSettings},
      {"icon_pause.png", 128, 128, IconPause},
      {"icon_share.png", 128, 128, IconShare},
      {"icon_invite.png", 128, 128, IconInvite},
      {"icon_friends.png", 128, 128, IconFriends},
      {"avatar_null.png", 128, 128, AvatarNull},
      {"arrow.png", 128, 128, Arrow},
      {"crack_glass.png", 256, 256, CrackGlass},
      {"power_sneaker.png", 128, 128, PowerSneaker},
      {"power_magnet.png", 128, 128, PowerMagnet},
      {"power_jetpack.png", 128, 128, PowerJetpack},
      {"power_multiplier.png", 128, 128, PowerMultiplier},
      {"power_hoverbike.png", 128, 128, PowerHoverbike},
      {"app_192.png", 192, 192, AppIcon},
      {"app_512.png", 512, 512, AppIcon},
      {"power_balloon.png", 128, 128, PowerBalloon},
  };
  // One per language, named by the language's short code as the language table names them.
  const Icon flags[] = {
      {"EN.png", 96, 64, FlagEN}, {"RU.png", 96, 64, FlagRU}, {"FR.png", 96, 64, FlagFR}, {"DE.png", 96, 64, FlagDE},
      {"ES.png", 96, 64, FlagES}, {"PT.png", 96, 64, FlagPT}, {"SA.png", 96, 64, FlagSA}, {"JP.png", 96, 64, FlagJP},
      {"KR.png", 96, 64, FlagKR}, {"CN.png", 96, 64, FlagCN}, {"VN.png", 96, 64, FlagVN},
  };
  // Holds pointers into the two arrays above, which live until main returns. Joining both tables
  // here lets one loop handle drawing and errors.
  std::vector<std::pair<const Icon*, std::string>> out;
  for (const Icon& i : icons) out.emplace_back(&i, std::string(argv[1]) + "/" + i.name);
  for (const Icon& i : flags) out.emplace_back(&i, std::string(argv[2]) + "/" + i.name);
  for (const auto& [icon, path] : out) {
    const Icon& i = *icon;
    // A fresh canvas for each picture, so nothing carries over from the one before.
    Canvas c(i.w, i.h);
    i.draw(c);
    if (!c.Save(path)) {
      std::fprintf(stderr, "quorvane_icongen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  // The tiles' pictures: "hero CODE skin top hair headwear eyes" and "board CODE deck rim accent".
  if (argc == 4) {
    std::ifstream in(argv[3]);
    if (!in) {
      std::fprintf(stderr, "quorvane_icongen: cannot read %s\n", argv[3]);
      return 1;
    }
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind, code;
      std::vector<std::string> col;
      words >> kind >> code;
      for (std::string w; words >> w;) col.push_back(w);
      // Colours beyond the five or three needed are ignored. A blank line, an unknown kind or too
      // few colours makes both flags false, and the line is skipped without a message.
      const bool hero = kind == "hero" && col.size() >= 5, board = kind == "board" && col.size() >= 3;
      if (!hero && !board) continue;
      // The size is tied to the 128/96 ratio written into Portrait and BoardPicture; change all
      // three together.
      Canvas c(96, 128);
      (hero ? Portrait : BoardPicture)(c, col);
      // The tiles go into the icon directory, named by kind and code. A second line with the same
      // pair overwrites the first one's picture.
      const std::string path = std::string(argv[1]) + "/" + kind + "_" + code + ".png";
      if (!c.Save(path)) {
        std::fprintf(stderr, "quorvane_icongen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
