/*
 * Draws a scene and its 2D canvas with GLES 3. Render first does the CPU work: Gather culls
 * objects into items and sorts two index lists, and the layers fill the canvas. It then draws
 * opaque items, sky, blended items, particles and lastly the 2D quads, and copies the result to
 * the window when a separate target was used. GPU copies of meshes and textures are made on demand
 * and refreshed when their revision changes. Init must succeed first, and a current GL context is
 * needed from then until Shutdown. Drawing functions lean on GL state set by Render, so their
 * order matters.
 */
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace engine::render {
namespace {

// ---------- shaders ----------

// The bend is applied in view space by depth, after the camera: the whole world drops away and
// swings sideways the further it is, while what is near the runner stays true.
const char* kBendGlsl = R"(
uniform vec4 uBend;  // bendX, bendY, biasX, biasY
vec4 Bend(vec4 v) {
  float d = -v.z;
  float ex = max(0.0, d - uBend.z), ey = max(0.0, d - uBend.w);
  v.x += uBend.x * ex * ex;
  v.y -= uBend.y * ey * ey;
  return v;
}
)";

// Lighting and fog are worked out per vertex: faces are flat and long shapes are cut into
// cells, so this looks the same as per pixel, and the fragment stage (the cost on a software
// rasteriser, and on a phone's fill rate) is a multiply-add, or a copy without a texture.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec3 iInvScale2;  // 1 / scale^2 per axis: normals of a scaled shape
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iEmission;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uLightDir;  // toward the light
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;  // black for additive blending
uniform vec4 uFog;   // start, end, on
uniform vec2 uMode;  // lit, double-sided
out vec4 vMul;  // times the texture
#ifdef TEXTURED
out vec3 vAdd;  // plus emission and fog
out vec2 vUV;
#endif
void main() {
  vec4 world = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vec4 v = uView * world;
  gl_Position = uProj * Bend(v);
  vec3 n = normalize(mat3(iM0.xyz, iM1.xyz, iM2.xyz) * (aNormal * iInvScale2));
  float ndl = dot(n, uLightDir);
  ndl = uMode.y > 0.5 ? abs(ndl) : max(ndl, 0.0);
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  // A touch of contact darkening near the ground grounds objects without real shadows.
  float ground = mix(0.82, 1.0, clamp(world.y * 1.6 + 0.15, 0.0, 1.0));
  vec3 light = uMode.x > 0.5 ? (amb + uLightColor * ndl) * ground : vec3(1.0);
  vec4 c = aColor * iColor;
  float dist = length(v.xyz);
  float f = uFog.z > 0.5 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) : 1.0;
  vec3 add = iEmission.rgb * f + uFogColor * (1.0 - f);
#ifdef TEXTURED
  vMul = vec4(c.rgb * light * f, c.a);
  vAdd = add;
  vUV = aUV;
#else
  // Without a texture the sum is all the fragment needs: one value to interpolate, not three.
  vMul = vec4(c.rgb * light * f + add, c.a);
#endif
}
)";

// Emission and fog are added before blending, so under a source-alpha blend they fade with the
// surface's alpha as its own colour does.
const char* kLitFs = R"(
precision mediump float;
in vec4 vMul;
#ifdef TEXTURED
in vec3 vAdd;
in vec2 vUV;
uniform sampler2D uTex;
#endif
out vec4 oColor;
void main() {
#ifdef TEXTURED
  vec4 t = texture(uTex, vUV);
  oColor = vec4(t.rgb * vMul.rgb + vAdd, t.a * vMul.a);
#else
  oColor = vMul;
#endif
}
)";

// The sky is a dome of directions around the camera, drawn behind everything. Its gradient and
// the sun's glow are worked out per vertex (the dome is fine enough for them); each pixel only
// looks up the clouds.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;  // rotation only
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSun;  // toward the light
uniform vec3 uSunColor;
uniform vec4 uCloud;  // unused, cos and sin of the turn, horizon drop
out vec3 vColor;
out vec2 vUV;
out float vCloud;
void main() {
  vec3 d = aDir;
  // The bend pulls the far ground below the horizon; the sky's horizon comes down to meet it.
  float h = d.y + uCloud.w;
  float t = clamp(h * 1.6, 0.0, 1.0);
  t = t * (2.0 - t);
  vec3 col = h > 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, clamp(-h * 4.0, 0.0, 1.0));
  float s = max(dot(d, uSun), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
  vColor = col + uSunColor * (s8 * s4 * 0.22 + s8 * s8 * s8 * s8 * 0.3);
  vec2 xz = vec2(uCloud.y * d.x - uCloud.z * d.z, uCloud.z * d.x + uCloud.y * d.z);
  vUV = xz / (max(h, 0.0) + 0.12) * 0.18;
  vCloud = clamp(h * 4.0, 0.0, 1.0);
  gl_Position = (uViewProj * vec4(d, 1.0)).xyww;  // on the far plane
}
)";

// uCloud is marked highp because the vertex stage declares it too, at that stage's highp default,
// and a uniform shared by both stages must have one precision. Cover goes from none to full over 1
// / 4.5, about 0.22, of noise above the threshold: at a threshold of 0.51, noise of 0.62 gives
// about half.
const char* kSkyFs = R"(
precision mediump float;
in vec3 vColor;
in vec2 vUV;
in float vCloud;
uniform highp vec4 uCloud;  // coverage threshold (> 1 = none)
uniform vec3 uCloudColor;
uniform sampler2D uClouds;  // tiling cloud noise, made once
out vec4 oColor;
void main() {
  // No lookup below the horizon or in a clear sky, where no cloud shows: a software rasteriser
  // skips it for a whole block.
  vec3 col = vColor;
  if (vCloud > 0.0 && uCloud.x <= 1.0) {
    float n = textureLod(uClouds, vUV, 0.0).r;  // level 0 is all the filter reads
    float cov = clamp((n - uCloud.x) * 4.5, 0.0, 1.0) * vCloud;
    col = mix(vColor, uCloudColor, cov * 0.85);
  }
  oColor = vec4(col, 1.0);
}
)";

// Fog per corner, as for meshes: a billboard is small, and a phone's mediump fragment maths
// would overflow squaring distances of a few hundred units.
const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uFog;  // start, end, on, additive
out vec2 vUV;
out vec4 vColor;
out float vFog;
void main() {
  vec4 v = uView * vec4(aPos, 1.0);
  gl_Position = uProj * Bend(v);
  vUV = aUV;
  vColor = aColor;
  float dist = length(v.xyz);
  vFog = uFog.z > 0.5 ? clamp((uFog.y - dist) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0) : 1.0;
}
)";

const char* kParticleFs = R"(
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform highp vec4 uFog;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  // Additive glows fade out into the fog; blended ones take on its colour.
  if (uFog.w > 0.5) c *= vFog;
  else c.rgb = mix(uFogColor, c.rgb, vFog);
  oColor = c;
}
)";

// Maps pixels to clip space with the origin at the bottom left: on a drawable 480 wide, x = 0
// gives -1, 240 gives 0 and 480 gives 1. No flip is needed because the canvas has y pointing up as
// well.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uSize;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos / uSize * 2.0 - 1.0, 0.0, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";

const char* kUiFs = R"(
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUV) * vColor; }
)";

// Returns 0 on failure, with the driver's log in error, cut to what the buffer holds. GL copies
// the source text, so src need not outlive the call.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Program(const char* vs, const char* fs, bool bend, std::string& error, const char* defines = "") {
  // The version directive has to come before everything else in the source, so the defines and the
  // shared bend function are put after it.
  std::string head = std::string("#version 300 es\n") + defines;
  std::string vsrc = head + (bend ? kBendGlsl : "") + vs, fsrc = head + fs;
  GLuint v = Compile(GL_VERTEX_SHADER, vsrc, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fsrc, error);
  if (!f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; it goes away together with the program, so a single
  // glDeleteProgram later is enough.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A name the linked program does not use gets location -1, and GL ignores writes to -1. That is
// why SetFrameUniforms can set uTex on the untextured program without a test.
struct Uniforms {
  GLint view, proj, bend, tex, lightDir, lightColor, ambSky, ambGround, fogColor, fog, mode;
};
struct SkyUniforms {
  GLint viewProj, top, horizon, bottom, sun, sunColor, cloud, clouds, cloudColor;
};
struct ParticleUniforms {
  GLint view, proj, bend, tex, fogColor, fog;
};
Uniforms gLit[2];  // untextured, textured
SkyUniforms gSky;
ParticleUniforms gPart;
GLint gUiSize, gUiTex;

// These bits form the top byte of an item's sort key, so items that need the same blend, cull and
// light state end up side by side.
constexpr uint8_t kFlagTransparent = 1, kFlagUnlit = 2, kFlagDoubleSided = 4, kFlagAdditive = 8;

// Tiling value noise in three octaves for the sky's clouds (wrapping lattices tile seamlessly).
std::vector<uint8_t> CloudNoise(int n) {
  // Mixes the cell and the seed into 16 bits and scales them to 0..1. The arithmetic is unsigned,
  // so overflow simply wraps, and the same cell gives the same value on each call.
  auto hash = [](int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  // Blends the four lattice values around the point with smoothed weights, which hides the cell
  // edges. Indices wrap at cells, so column 6 of 6 is column 0 again and the right edge meets the
  // left. The double remainder also handles negatives: -1 % 6 is -1, plus 6 is 5.
  auto noise = [&](float x, float y, int cells, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  };
  std::vector<uint8_t> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      // Each scale must be the same whole number as its cell count, or that octave would show a
      // seam where the picture repeats. The weights 0.55, 0.3 and 0.15 add up to 1, so the sum
      // stays in 0..1.
      float f = noise(u * 6, v * 6, 6, 1) * 0.55f + noise(u * 14, v * 14, 14, 2) * 0.3f +
                noise(u * 32, v * 32, 32, 3) * 0.15f;
      px[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return px;
}

// glm stores a matrix column after column, which is how the shader reads iM0 to iM3.
void SetInstance(GlRenderer*, float* dst, const Mat4& m) { std::memcpy(dst, &m[0][0], sizeof(float) * 16); }

}  // namespace

GlRenderer::GlRenderer() {
  items_.reserve(4096);
  opaque_.reserve(4096);
  transparent_.reserve(1024);
  upload_.reserve(4096);
  runs_.reserve(256);
  particleVerts_.reserve(4 * 2048);
  particleRuns_.reserve(64);
  uiGroups_.reserve(256);
  uiGroupOf_.reserve(256);
  uiIndices_.reserve(6 * 4096);
  uiVerts_.reserve(4 * 4096);
}

// Deletes GL objects, so the context they were made in must still be current.
GlRenderer::~GlRenderer() { Shutdown(); }

// Needs a current context. On failure error names the shader that failed and ready_ stays false,
// which makes Render and ReadFrame return at once.
bool GlRenderer::Init(int samples, std::string& error) {
  // Slot 0 is the program without a texture and slot 1 the one with it. gLit uses the same
  // indices, and DrawItems picks between them for each run.
  for (int t = 0; t < 2; ++t) {
    litProgram_[t] = Program(kLitVs, kLitFs, true, error, t ? "#define TEXTURED 1\n" : "");
    if (!litProgram_[t]) return error = "lit shader: " + error, false;
  }
  skyProgram_ = Program(kSkyVs, kSkyFs, false, error);
  if (!skyProgram_) return error = "sky shader: " + error, false;
  particleProgram_ = Program(kParticleVs, kParticleFs, true, error);
  if (!particleProgram_) return error = "particle shader: " + error, false;
  uiProgram_ = Program(kUiVs, kUiFs, false, error);
  if (!uiProgram_) return error = "2D shader: " + error, false;

  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  for (int t = 0; t < 2; ++t) {
    GLuint p = litProgram_[t];
    gLit[t] = {u(p, "uView"),     u(p, "uProj"),       u(p, "uBend"),   u(p, "uTex"),
               u(p, "uLightDir"), u(p, "uLightColor"), u(p, "uAmbSky"), u(p, "uAmbGround"),
               u(p, "uFogColor"), u(p, "uFog"),        u(p, "uMode")};
  }
  gSky = {u(skyProgram_, "uViewProj"), u(skyProgram_, "uTop"),    u(skyProgram_, "uHorizon"),
          u(skyProgram_, "uBottom"),   u(skyProgram_, "uSun"),    u(skyProgram_, "uSunColor"),
          u(skyProgram_, "uCloud"),    u(skyProgram_, "uClouds"), u(skyProgram_, "uCloudColor")};
  gPart = {u(particleProgram_, "uView"), u(particleProgram_, "uProj"),     u(particleProgram_, "uBend"),
           u(particleProgram_, "uTex"),  u(particleProgram_, "uFogColor"), u(particleProgram_, "uFog")};
  gUiSize = u(uiProgram_, "uSize");
  gUiTex = u(uiProgram_, "uTex");

  glGenBuffers(2, instanceVbo_);
  glGenVertexArrays(1, &skyVao_);
  {
    // Rings packed toward the horizon, where the gradient and the clouds change fastest, and a
    // skirt below it for where the bent world drops away. Further down the sky is all its
    // bottom colour, which the frame is cleared to: no need to draw it (it is mostly hidden).
    std::vector<float> dirs;
    std::vector<uint32_t> idx;
    const int seg = 28;
    std::vector<float> elev;
    // The skirt's rings are close enough that the bands below the dropped horizon can be left out.
    for (float e : {-40.0f, -30.0f, -23.0f, -18.0f}) elev.push_back(e);
    elev.push_back(-14);
    elev.push_back(-5);
    // The power packs rings near the horizon: i = 1 lies at about 2.3 degrees, i = 5 at about 30
    // and i = 10 at 90. With the six rings below, that makes 17 rings and 16 bands.
    for (int i = 0; i <= 10; ++i) elev.push_back(90.0f * std::pow(i / 10.0f, 1.6f));
    skyRings_.clear();
    // Kept in radians and from the lowest ring up. FirstSkyBand walks them in this order and
    // DrawSky turns its answer into an index offset, so rings and bands must stay in step.
    for (float e : elev) skyRings_.push_back(glm::radians(e));
    skyRingIndices_ = seg * 6;
    // Each ring has seg + 1 points, the last one in the same direction as the first, so the ring
    // closes without wrapping indices.
    for (float e : elev)
      for (int j = 0; j <= seg; ++j) {
        float a = 6.2831853f * j / seg, er = glm::radians(e);
        dirs.insert(dirs.end(), {std::cos(er) * std::cos(a), std::sin(er), std::cos(er) * std::sin(a)});
      }
    // Bands are written from the bottom up, seg * 6 = 168 indices each. Skipping the lowest n
    // bands is then just a start 168 * n indices further into the buffer.
    for (size_t r = 0; r + 1 < elev.size(); ++r)
      for (int j = 0; j < seg; ++j) {
        uint32_t k = static_cast<uint32_t>(r * (seg + 1) + j), up = k + seg + 1;
        idx.insert(idx.end(), {k, up, k + 1, k + 1, up, up + 1});
      }
    skyIndexCount_ = static_cast<int>(idx.size());
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The index buffer binding is part of the vertex array object, so it must be made while
    // skyVao_ is bound. Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
  }
  {
    const int n = 256;
    std::vector<uint8_t> clouds = CloudNoise(n);
    glGenTextures(1, &cloudTex_);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    // One byte a texel, so rows are declared as packed with no padding whatever n is; the setting
    // goes back to 4 for the RGBA uploads elsewhere.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, clouds.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &quadIbo_);
  // The vertex array remembers these pointers together with the buffers bound now. Later frames
  // refill the same buffer objects, so this setup is done once. quadIbo_ is still empty here;
  // EnsureQuadIndices fills it.
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes arrive in the shader as 0..1, undoing Canvas2D::Pack.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex),
                        reinterpret_cast<void*>(offsetof(ParticleVertex, rgba)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                        reinterpret_cast<void*>(offsetof(Vertex2D, rgba)));
  // The 2D layer has its own index buffer because Draw2D reorders and drops quads, so the fixed
  // pattern in quadIbo_ would not do.
  glGenBuffers(1, &uiIbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBindVertexArray(0);
  EnsureQuadIndices(4096);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Zero is a real setting: the frame is then drawn without the multisampled targets. Requests
  // above the driver's limit are lowered instead of failing.
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  ready_ = true;
  return true;
}

// Clearing ready_ first makes a second call, such as the destructor's after an explicit one, do
// nothing.
void GlRenderer::Shutdown() {
  if (!ready_) return;
  ready_ = false;
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& t : textures_)
    if (t.tex) glDeleteTextures(1, &t.tex);
  glDeleteTextures(1, &cloudTex_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
  atlasTex_ = 0;
  atlasSlots_.clear();
  atlasShelfX_ = atlasShelfY_ = atlasShelfH_ = 0;
  textures_.clear();
  GLuint bufs[] = {instanceVbo_[0], instanceVbo_[1], particleVbo_, uiVbo_, uiIbo_, quadIbo_, skyVbo_, skyIbo_};
  glDeleteBuffers(8, bufs);
  GLuint vaos[] = {skyVao_, particleVao_, uiVao_};
  glDeleteVertexArrays(3, vaos);
  for (GLuint p : {litProgram_[0], litProgram_[1], skyProgram_, particleProgram_, uiProgram_}) glDeleteProgram(p);
  // Targets are made only when first needed, so some of these names may still be 0. The glDelete
  // calls ignore zeros.
  GLuint fbos[] = {msFbo_, fbo_, sceneMsFbo_, sceneFbo_};
  glDeleteFramebuffers(4, fbos);
  GLuint rbs[] = {msColor_, msDepth_, color_, depth_, sceneMsColor_, sceneMsDepth_, sceneColor_, sceneDepth_};
  glDeleteRenderbuffers(8, rbs);
}

namespace {
// Makes the GL names on first use, and on a later size change only gives them new storage, so the
// framebuffer numbers held elsewhere stay good. Samples of 0 means a plain, single-sample target.
// The new framebuffer is left bound, so callers must bind the one they want afterwards.
void MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int samples, int w, int h) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (!color) glGenRenderbuffers(1, &color);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  if (!depth) glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("frame target %dx%d (%d samples) is incomplete", w, h, samples);
}
}  // namespace

void GlRenderer::EnsureTarget(int w, int h) {
  if (w == width_ && h == height_ && (msFbo_ || samples_ == 0)) return;
  // The size is recorded even when no target is made, because ReadFrame takes its dimensions from
  // here.
  width_ = w;
  height_ = h;
  // Without multisampling the frame goes straight to the window's framebuffer. With it, the
  // samples are resolved into a plain target of the same format (a resolve into the window
  // fails where its format differs), which is then copied to the window and read by screenshots.
  if (samples_ > 0) {
    MakeTarget(msFbo_, msColor_, msDepth_, samples_, w, h);
    MakeTarget(fbo_, color_, depth_, 0, w, h);
  }
}

void GlRenderer::EnsureSceneTarget(int w, int h) {
  if (w == sceneW_ && h == sceneH_ && sceneFbo_ && (sceneMsFbo_ || samples_ == 0)) return;
  sceneW_ = w;
  sceneH_ = h;
  if (samples_ > 0) MakeTarget(sceneMsFbo_, sceneMsColor_, sceneMsDepth_, samples_, w, h);
  // The plain target is needed with multisampling as well: GLES 3 cannot stretch a multisampled
  // picture in a blit, so Render resolves it here at equal size and scales it up in a second step.
  MakeTarget(sceneFbo_, sceneColor_, sceneDepth_, 0, w, h);
}

// A setting that is not above zero asks for an automatic scale. Pixel count goes with the square
// of the scale, hence the root: a drawable with four times kAutoPixels gets 0.5, unless
// kMinAutoScale is higher. An explicit setting has its own lower limit, and neither way goes above
// full size.
float GlRenderer::EffectiveRenderScale(float setting, int w, int h) {
  if (!(setting > 0)) {
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    const float s = pixels > kAutoPixels ? static_cast<float>(std::sqrt(kAutoPixels / pixels)) : 1.0f;
    return std::clamp(s, kMinAutoScale, 1.0f);
  }
  return std::clamp(setting, kMinRenderScale, 1.0f);
}

// Returns the GPU copy of a mesh, refilling its buffers only when the mesh's revision has moved
// on. An upload changes the bound vertex array and array buffer and ends with vertex array 0, so
// callers bind their own state after this call.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh* mesh) {
  GpuMesh& g = meshes_[mesh->id()];
  if (g.vao && g.revision == mesh->revision()) return g;
  ++stats_.meshUploads;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // Per-instance attributes come from the instance buffers, pointed at per batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_[0]);
  // A divisor of 1 steps these attributes once per instance instead of once per vertex. The
  // numbers match the locations of iM0 to iM3, iInvScale2, iColor and iEmission in the lit vertex
  // shader.
  for (GLuint a : {4u, 5u, 6u, 7u, 8u, 11u, 12u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(mesh->indices.size());
  g.revision = mesh->revision();
  return g;
}

// Uploads the scene's meshes, the simpler shapes used further away and all live textures in one
// go, so that their first appearance later does not stall a frame. Pictures that qualify also get
// their place in the 2D atlas, besides a texture of their own that meshes and particles can use.
void GlRenderer::Prewarm(Scene& scene) {
  std::vector<MeshRenderer*> renderers;
  for (GameObject* root : scene.roots()) root->GetComponentsInChildren<MeshRenderer>(renderers, true);
  size_t meshes = meshes_.size();
  for (MeshRenderer* r : renderers) {
    if (const Mesh* mesh = r->resolvedMesh(); mesh && !mesh->indices.empty()) Upload(mesh);
    for (int level = 0; level < 2; ++level)  // round shapes far away
      if (const Mesh* far = r->farMesh(level); far && !far->indices.empty()) Upload(far);
  }
  meshes_.reserve(meshes_.size() + 64);  // room for the few made later (a particle, a shadow)
  // The handles are listed before any is used, because AtlasPlace calls White, which can itself
  // add a texture.
  std::vector<TextureHandle> live;
  Textures::ForEach([&](TextureHandle h, uint32_t) { live.push_back(h); });
  int inAtlas = 0;
  for (TextureHandle h : live) {
    Texture(h);
    inAtlas += AtlasPlace(h) != nullptr;
  }
  Log::Info("renderer: %d pictures in the 2D atlas, filled to row %d of %d", inAtlas, atlasShelfY_ + atlasShelfH_,
            kAtlasSize);
  atlasSlots_.reserve(atlasSlots_.size() + 64);  // pictures made later (avatars) without a new table
  Log::Info("renderer: pre-warmed %zu meshes and %zu textures", meshes_.size() - meshes, live.size());
}

void GlRenderer::WarmDrawStates() {
  // A software rasteriser builds its pixel code per program, blend and depth state and per kind
  // of texture (filter, power-of-two sides): one texture of each kind stands for all of them.
  std::vector<TextureHandle> kinds;
  std::vector<int> seen;
  auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  Textures::ForEach([&](TextureHandle h, uint32_t) {
    // Three yes-or-no facts make a number from 0 to 7: a linear 64 x 64 picture is 3, the 1 x 1
    // white one with its nearest filter is 7. At most eight textures are therefore drawn with
    // below.
    const int kind = (Textures::Filter(h) == TextureFilter::nearest ? 4 : 0) + (pow2(Textures::Width(h)) ? 2 : 0) +
                     (pow2(Textures::Height(h)) ? 1 : 0);
    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) return;
    seen.push_back(kind);
    kinds.push_back(h);
  });
  if (kinds.empty()) return;
  // The camera, the counters and the gathered lists are borrowed for the warm-up and put back at
  // the end. Render has already gathered this frame by now, so losing them would leave it empty.
  const Mat4 view = view_, proj = proj_;
  const FrameStats stats = stats_;
  view_ = proj_ = Mat4(1.0f);
  // The frame's gathered objects wait aside.
  std::vector<Item> items;
  std::vector<uint32_t> opaque, transparent;
  items.swap(items_), opaque.swap(opaque_), transparent.swap(transparent_);
  // A speck at the centre: every state is drawn once, then the frame is cleared.
  const Mesh* plane = Mesh::Get(Primitive::plane);
  // The plane lies flat in x and z. Seen through identity matrices it would be edge-on and cover
  // nothing, so it is turned a quarter about x and shrunk to a speck.
  const Mat4 m = glm::rotate(glm::scale(Mat4(1.0f), Vec3(1e-3f)), 1.5707964f, Vec3(1, 0, 0));
  items_.clear();
  opaque_.clear();
  transparent_.clear();
  for (int pass = 0; pass < 3; ++pass)
    for (TextureHandle t : kinds)
      for (int lit = 0; lit < 2; ++lit) {
        Item it{};
        it.mesh = plane;
        it.texture = t;
        // Pass 0 is opaque, 1 blended and 2 additive, each once lit with culling and once unlit
        // and double-sided. With eight kinds that makes 3 * 8 * 2 = 48 items.
        it.flags = static_cast<uint8_t>((pass ? kFlagTransparent : 0) | (pass == 2 ? kFlagAdditive : 0) |
                                        (lit ? 0 : kFlagUnlit) | (lit ? 0 : kFlagDoubleSided));
        // Same layout as in Gather. The flags or the texture differ between any two items of a
        // pass, so DrawItems cannot merge them and each state gets a draw of its own.
        it.key = (static_cast<uint64_t>(it.flags) << 56) | (static_cast<uint64_t>(t.id & 0xffffff) << 32) | plane->id();
        SetInstance(this, it.inst.model, m);
        for (float& v : it.inst.invScale2) v = 1;
        for (float& v : it.inst.color) v = 1;
        const uint32_t index = static_cast<uint32_t>(items_.size());
        items_.push_back(it);
        (pass ? transparent_ : opaque_).push_back(index);
      }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  DrawItems(opaque_, false);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  DrawItems(transparent_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Particles: blended and additive.
  const ParticleVertex quad[4] = {{{-1e-3f, -1e-3f, 0}, {0, 1}, 0xffffffffu},
                                  {{1e-3f, -1e-3f, 0}, {1, 1}, 0xffffffffu},
                                  {{1e-3f, 1e-3f, 0}, {1, 0}, 0xffffffffu},
                                  {{-1e-3f, 1e-3f, 0}, {0, 0}, 0xffffffffu}};
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // The buffer is allocated at the recorded capacity, not at the size of the quad, so
  // particleCapacity_ keeps matching the real storage.
  particleCapacity_ = std::max(particleCapacity_, sizeof quad);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(gPart.view, 1, GL_FALSE, &view_[0][0]);
  glUniformMatrix4fv(gPart.proj, 1, GL_FALSE, &proj_[0][0]);
  glUniform4fv(gPart.bend, 1, &bend_[0]);
  glUniform1i(gPart.tex, 0);
  glDisable(GL_CULL_FACE);
  for (TextureHandle t : kinds)
    for (int add = 0; add < 2; ++add) {
      glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, Texture(t));
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
  glBindVertexArray(0);
  // Depth writes must be on again before Render clears the frame, since glClear skips the depth
  // buffer while they are masked.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  view_ = view, proj_ = proj;
  stats_ = stats;
  items.swap(items_), opaque.swap(opaque_), transparent.swap(transparent_);
}

// Returns the GL texture for a handle after bringing it up to date; a handle that is none or
// destroyed gives White. A copy at the current revision is returned as it is, one behind by known
// rows gets those rows, and the rest get the whole picture. The texture is left bound only when
// something was uploaded, so callers bind the result themselves.
uint32_t GlRenderer::Texture(TextureHandle h) {
  if (!Textures::Valid(h)) h = Textures::White();
  // The table may move when it grows, so the reference below is taken after this line.
  if (textures_.size() <= h.id) textures_.resize(h.id + 1);
  GpuTexture& g = textures_[h.id];
  uint32_t rev = Textures::Revision(h);
  if (g.tex && g.revision == rev) return g.tex;
  ++stats_.textureUploads;
  const int w = Textures::Width(h), ht = Textures::Height(h);
  int y0 = 0, y1 = -1;
  // A glyph put in an atlas page changes a few rows: send those, not the whole page again.
  if (g.tex && g.width == w && g.height == ht && Textures::ChangedRows(h, g.revision, y0, y1)) {
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Whole rows are sent, so the source needs no stride. In a page 512 wide, rows 10..19 start at
    // byte 10 * 512 * 4 = 20480 and make a block of 512 x 10 texels.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, y1 - y0 + 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    Textures::Pixels(h) + static_cast<size_t>(y0) * static_cast<size_t>(w) * 4);
    g.revision = rev;
    Textures::ChangesTaken(h);
    return g.tex;
  }
  if (!g.tex) glGenTextures(1, &g.tex);
  glBindTexture(GL_TEXTURE_2D, g.tex);
  // Filter and wrapping are set only on a full upload. That also covers a reused handle number:
  // its new texture starts at a newer revision than the cached copy, so ChangedRows answers false
  // and the code comes here.
  GLint filter = Textures::Filter(h) == TextureFilter::nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, ht, 0, GL_RGBA, GL_UNSIGNED_BYTE, Textures::Pixels(h));
  g.revision = rev;
  g.width = w, g.height = ht;
  // Row collecting restarts from the revision just sent. Without this the next small Update would
  // still be reported along with the rows already uploaded.
  Textures::ChangesTaken(h);
  return g.tex;
}

// Grows the shared pattern at least twofold, so a slowly rising particle count does not rebuild it
// each frame. Quad q uses vertices 4q to 4q + 3; quad 1 is written as 4, 5, 6, 4, 6, 7.
void GlRenderer::EnsureQuadIndices(size_t quads) {
  if (quads <= quadIndexQuads_) return;
  size_t n = std::max(quads, quadIndexQuads_ * 2);
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = static_cast<uint32_t>(q * 4);
    uint32_t* o = &idx[q * 6];
    o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
  }
  // With a vertex array bound, the next line would replace that array's index buffer. Unbinding
  // first prevents this, and particleVao_ still sees the new contents because the buffer object is
  // the same.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  quadIndexQuads_ = n;
}

// ---------- gathering ----------

void GlRenderer::Gather(Scene& scene, const Mat4& view, float tanX, float tanY, float nearClip, float farClip,
                        float pixelsPerUnit) {
  // Leaves items_ in the order found and sorts only the two lists of indices into it, so the large
  // items do not move.
  items_.clear();
  opaque_.clear();
  transparent_.clear();
  // A sphere clears a slanted side plane only when its centre is r times the secant outside it,
  // measured sideways. With a tangent of 1, a sphere of radius 1 at depth 10 counts as visible up
  // to x = 10 + 1.41.
  const float secX = std::sqrt(1 + tanX * tanX), secY = std::sqrt(1 + tanY * tanY);
  // Whole objects are culled against the view as bent: a far box that the bend lifts into
  // view (or drops out of it) is judged where it is drawn.
  auto visible = [&](const Vec3& c, float r, float& depth) {
    Vec4 v = view * Vec4(c, 1);
    float d = -v.z;
    depth = d;
    if (d + r < nearClip || d - r > farClip) return false;
    float x = v.x, y = v.y, grow = 0;
    if (bend_ != Vec4(0.0f)) {
      float ex = std::max(0.0f, d - bend_.z), ey = std::max(0.0f, d - bend_.w);
      x += bend_.x * ex * ex;
      y -= bend_.y * ey * ey;
      // The bend moves the near and far ends of the sphere by different amounts. For ex = 10 and r
      // = 1, 11 squared less 10 squared is 21, which is 2 * ex * r + r * r; times the bend
      // strength, that is how much the sphere is widened.
      grow = 2 * (std::abs(bend_.x) * ex + std::abs(bend_.y) * ey) * r + std::abs(bend_.x) * r * r +
             std::abs(bend_.y) * r * r;
    }
    float rr = r + grow;
    return std::abs(x) <= d * tanX + rr * secX && std::abs(y) <= d * tanY + rr * secY;
  };
  auto push = [&](const Mesh* mesh, const Mat4& m, const Material& mat, const Color& color, float depth, float radius,
                  bool blended) {
    Item it;
    it.mesh = mesh;
    it.texture = mat.textureHandle();
    it.flags = (blended ? kFlagTransparent : 0) | (mat.unlit ? kFlagUnlit : 0) |
               (mat.doubleSided ? kFlagDoubleSided : 0) | (blended && mat.additive ? kFlagAdditive : 0);
    it.depth = depth;
    it.radius = radius;
    // Flags take bits 56 to 63, the texture id bits 32 to 55 and the mesh id the low end. Flags 1,
    // texture 5 and mesh 7 give 0x0100000500000007. Equal keys are what lets DrawItems put items
    // into one instanced draw.
    it.key =
        (static_cast<uint64_t>(it.flags) << 56) | (static_cast<uint64_t>(it.texture.id & 0xffffff) << 32) | mesh->id();
    SetInstance(this, it.inst.model, m);
    // Rotation times scale: the normal goes through the same matrix with the scale divided out
    // twice, which needs three numbers instead of an inverse-transpose.
    for (int a = 0; a < 3; ++a) {
      // For an axis scaled by 2 this gives 0.25; the matrix multiplies by 2 again, leaving the 0.5
      // that a normal needs. An axis squashed to nothing gives 0 instead of a division by zero.
      float len2 = glm::dot(Vec3(m[a]), Vec3(m[a]));
      it.inst.invScale2[a] = len2 > 1e-12f ? 1.0f / len2 : 0.0f;
    }
    std::memcpy(it.inst.color, &color[0], sizeof(float) * 4);
    std::memcpy(it.inst.emission, &mat.emission[0], sizeof(float) * 4);
    uint32_t index = static_cast<uint32_t>(items_.size());
    items_.push_back(it);
    (blended ? transparent_ : opaque_).push_back(index);
  };

  for (MeshRenderer* r : LiveSet<MeshRenderer>::all()) {
    if (r->gameObject()->scene() != &scene) continue;
    const Mesh* mesh = r->resolvedMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const Material& mat = r->material();
    // A blended object with no alpha would cost a draw and change nothing on screen. It is passed
    // over without being counted as culled.
    if (mat.transparent && mat.color.a <= 0.0f) continue;
    Mat4 m = r->ShapeMatrix();
    // The sphere reaches from the middle of the mesh's box to its corners. Scaling it by the
    // longest axis of the matrix keeps it large enough when the scale is uneven.
    Vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    float lr = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f;
    float s = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    float depth;
    // visible fills in depth before the distance test reads it, so the two must stay in this
    // order. The distance is taken to the near side of the sphere, so a large object goes only
    // once all of it is beyond the limit.
    if (!visible(Vec3(m * Vec4(lc, 1)), lr * s, depth) || (r->cullDistance > 0 && depth - lr * s > r->cullDistance)) {
      ++stats_.culled;
      continue;
    }
    // Fewer segments where a round shape is small, fewer cells where the bend allows.
    mesh = r->MeshAt(m, depth, pixelsPerUnit, std::abs(bend_.x) + std::abs(bend_.y), lr * s);
    push(mesh, m, mat, mat.color, depth, lr * s, !DrawnOpaque(mat, *mesh));
  }

  static Material shadowMat = [] {
    Material m;
    m.unlit = true;
    m.transparent = true;
    return m;
  }();
  const Mesh* plane = Mesh::Get(Primitive::plane);
  for (BlobShadow* b : LiveSet<BlobShadow>::all()) {
    if (b->gameObject()->scene() != &scene) continue;
    Vec3 c;
    float diameter, alpha;
    b->Current(c, diameter, alpha);
    if (alpha <= 0.005f || diameter <= 0) continue;
    float depth;
    // 0.71 of the side is just over half the diagonal of a square, so the sphere covers the
    // shadow's corners.
    if (!visible(c, diameter * 0.71f, depth)) continue;
    Mat4 m = glm::scale(glm::translate(Mat4(1.0f), c), Vec3(diameter, 1, diameter));
    push(plane, m, shadowMat, Color(0, 0, 0, alpha), depth, diameter, true);
    // The soft disc is made in code, not loaded from a file: give the item its texture here.
    Item& last = items_.back();
    last.texture = Textures::SoftDisc();
    // The key has to follow the texture. With the old one these items could join a run of plain
    // planes, and DrawItems takes the texture from the first item of a run.
    last.key = (static_cast<uint64_t>(last.flags) << 56) | (static_cast<uint64_t>(last.texture.id & 0xffffff) << 32) |
               plane->id();
  }

  std::sort(opaque_.begin(), opaque_.end(), [this](uint32_t a, uint32_t b) {
    if (items_[a].key != items_[b].key) return items_[a].key < items_[b].key;
    return items_[a].depth < items_[b].depth;  // front to back inside a batch
  });
  // Blended items go strictly from far to near, whatever their key, because each is mixed with
  // what already lies behind it. They still share a draw where neighbours in that order happen to
  // have equal keys.
  std::sort(transparent_.begin(), transparent_.end(),
            [this](uint32_t a, uint32_t b) { return items_[a].depth > items_[b].depth; });
}

// Tells whether a material marked transparent would cover its pixels fully anyway. Such an object
// can go in the opaque pass, where it writes depth and hides what is behind it. The checks on
// plain fields come first and the scan of the picture's alpha after them; no texture and White
// need no scan.
bool GlRenderer::DrawnOpaque(const Material& mat, const Mesh& mesh) {
  if (!mat.transparent) return true;
  if (mat.additive || mat.color.a < 1.0f) return false;
  const TextureHandle t = mat.textureHandle();
  if (t && t != Textures::White() && !Textures::Opaque(t)) return false;
  return mesh.OpaqueColors();
}

// glUniform writes to the program in use, so litProgram_[prog] must be current. Each program keeps
// its own values, and both need them every frame.
void GlRenderer::SetFrameUniforms(int prog) {
  const Uniforms& U = gLit[prog];
  glUniformMatrix4fv(U.view, 1, GL_FALSE, &view_[0][0]);
  glUniformMatrix4fv(U.proj, 1, GL_FALSE, &proj_[0][0]);
  glUniform4fv(U.bend, 1, &bend_[0]);
  glUniform1i(U.tex, 0);
  glUniform3fv(U.lightDir, 1, &light_.dir[0]);
  glUniform3fv(U.lightColor, 1, &light_.color[0]);
  glUniform3fv(U.ambSky, 1, &light_.ambSky[0]);
  glUniform3fv(U.ambGround, 1, &light_.ambGround[0]);
  Vec4 fog(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f, 0.0f);
  glUniform4fv(U.fog, 1, &fog[0]);
}

void GlRenderer::DrawItems(const std::vector<uint32_t>& order, bool transparent) {
  // The list must arrive sorted, as runs are found only among neighbours with equal keys.
  if (order.empty()) return;
  // Runs of one mesh and material become one instanced draw.
  runs_.clear();
  for (size_t start = 0; start < order.size();) {
    size_t end = start + 1;
    float radius = items_[order[start]].radius;
    while (end < order.size() && items_[order[end]].key == items_[order[start]].key)
      radius += items_[order[end++]].radius;
    radius /= static_cast<float>(end - start);
    // Sizes are grouped by powers of two of the run's mean radius: 3 falls in class 1 and 5 in
    // class 2. The floor of 0.001 keeps the logarithm finite for a radius of zero.
    const int sizeClass = static_cast<int>(std::floor(std::log2(std::max(radius, 1e-3f))));
    runs_.push_back(
        {static_cast<uint32_t>(start), static_cast<uint32_t>(end), radius, items_[order[start]].depth, sizeClass, 0});
    start = end;
  }
  // Opaque runs go small shapes first: details lie on top of the big surfaces they sit on
  // (sleepers on ballast, windows on walls), so the depth test throws the hidden part away.
  // Among shapes of a size (within a power of two), the nearer first, for the same reason.
  if (!transparent)
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
      return a.sizeClass != b.sizeClass ? a.sizeClass < b.sizeClass : a.nearest < b.nearest;
    });
  // Instances are copied in the final order of the runs, so each run is one unbroken block in the
  // buffer, starting at uploadAt.
  upload_.clear();
  for (Run& r : runs_) {
    r.uploadAt = static_cast<uint32_t>(upload_.size());
    for (uint32_t k = r.begin; k < r.end; ++k) upload_.push_back(items_[order[k]].inst);
  }
  // Opaque and blended passes have a buffer each, so neither overwrites what the other still draws.
  uint32_t vbo = instanceVbo_[transparent ? 1 : 0];
  size_t& capacity = instanceCapacity_[transparent ? 1 : 0];
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  size_t bytes = upload_.size() * sizeof(Instance);
  // Storage at least doubles when it is too small and is otherwise reused, with only the used part
  // overwritten.
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

  // -1 matches no flags and no program, so the first run sets all its state. A program switch
  // resets lastFlags too, because uMode and uFogColor belong to a program and the other one may
  // hold old values.
  int lastFlags = -1, lastProgram = -1;
  for (const Run& run : runs_) {
    const Item& first = items_[order[run.begin]];
    const size_t start = run.uploadAt, end = run.uploadAt + (run.end - run.begin);
    int prog = (first.texture && first.texture != Textures::White()) ? 1 : 0;
    const Uniforms& U = gLit[prog];
    if (prog != lastProgram) {
      lastProgram = prog;
      lastFlags = -1;
      glUseProgram(litProgram_[prog]);
      SetFrameUniforms(prog);
    }
    if (first.flags != lastFlags) {
      lastFlags = first.flags;
      glUniform2f(U.mode, (first.flags & kFlagUnlit) ? 0.0f : 1.0f, (first.flags & kFlagDoubleSided) ? 1.0f : 0.0f);
      if (first.flags & kFlagDoubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      bool add = first.flags & kFlagAdditive;
      if (transparent) glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      // Additive surfaces add to what is behind them, so a fog colour would make distant ones
      // brighten the picture. With black they only fade out.
      Vec3 fogColor = add ? Vec3(0.0f) : Vec3(RenderSettings::fogColor);
      glUniform3fv(U.fogColor, 1, &fogColor[0]);
    }
    // Upload and Texture can both change bindings, so they run before the vertex array, the
    // instance buffer and its pointers are set for the draw.
    GpuMesh& g = Upload(first.mesh);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(first.texture));
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(Instance);
    // GLES 3 has no draw call that starts at a given instance, so the attribute pointers are moved
    // to the run's first instance instead. Run start 10 means an offset of 10 * sizeof(Instance)
    // bytes.
    const size_t base = start * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, invScale2)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
    ++stats_.drawCalls;
    stats_.objects += static_cast<int>(end - start);
    stats_.triangles += g.indexCount / 3 * static_cast<int>(end - start);
  }
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
}

size_t GlRenderer::FirstSkyBand(float drop, const Vec3& sun, const Vec3& sunColor) const {
  // Mirrors the sky's vertex shader: below h = -0.25 the gradient is all bottom colour (below 0
  // already when the horizon has that colour too), and clouds start above h = 0. The sun's glow
  // still shows within about 60 degrees of it, so a band that near the sun is kept.
  Vec3 horizon(RenderSettings::skyHorizon), bottom(RenderSettings::skyBottom);
  // A difference under half an 8-bit step cannot be seen, so the horizon and bottom colours then
  // count as equal. Otherwise the gradient ends at h = -0.25, where the shader's -h * 4 reaches 1.
  const float cut = glm::all(glm::lessThan(glm::abs(horizon - bottom), Vec3(0.5f / 255))) ? 0.0f : -0.25f;
  const float sunElev = std::asin(std::clamp(sun.y, -1.0f, 1.0f));
  const bool glow = std::max({sunColor.x, sunColor.y, sunColor.z}) > 0.0f;
  size_t band = 0;
  // Bands are dropped from the bottom until one may show something. With a drop of 0.1 and no
  // glow, -30..-23 degrees goes, as sin(-23) + 0.1 is -0.29, while -23..-18 stays with -0.21, so
  // the result is 2. A result of the last ring means there is nothing to draw.
  for (; band + 1 < skyRings_.size(); ++band) {
    float lo = skyRings_[band], hi = skyRings_[band + 1];
    if (std::sin(hi) + drop > cut) break;
    // Nearest angle between the band and the sun; the glow is s^12 * 0.22, nil below s = 0.5.
    float gap = sunElev < lo ? lo - sunElev : (sunElev > hi ? sunElev - hi : 0.0f);
    if (glow && std::cos(gap) > 0.5f) break;
  }
  return band;
}

void GlRenderer::DrawSky(const Mat4& view, const Mat4& proj) {
  // Only the rotation of the view is kept, so the dome stays centred on the camera wherever it
  // moves.
  Mat4 vp = proj * Mat4(glm::mat3(view));
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(gSky.viewProj, 1, GL_FALSE, &vp[0][0]);
  Vec3 cloudColor = glm::mix(Vec3(1.0f), Vec3(RenderSettings::skyHorizon), 0.25f);
  glUniform3fv(gSky.cloudColor, 1, &cloudColor[0]);
  glUniform3fv(gSky.top, 1, &RenderSettings::skyTop[0]);
  glUniform3fv(gSky.horizon, 1, &RenderSettings::skyHorizon[0]);
  glUniform3fv(gSky.bottom, 1, &RenderSettings::skyBottom[0]);
  Light* light = Light::main();
  // The light's direction points away from it, and the shader wants the way toward the sun.
  // Without a light the glow colour is black, so the default direction has no effect.
  Vec3 sun = light ? -light->worldDirection() : Vec3(0, 1, 0);
  Vec3 sunColor = light ? Vec3(light->color) * light->intensity : Vec3(0.0f);
  glUniform3fv(gSky.sun, 1, &sun[0]);
  glUniform3fv(gSky.sunColor, 1, &sunColor[0]);
  float rotation =
      RenderSettings::skyRotation + (RenderSettings::skybox ? RenderSettings::skybox->GetFloat("_Rotation") : 0);
  float drop = 0;
  if (CurvedWorld* cw = CurvedWorld::active()) {
    float d = std::max(1.0f, RenderSettings::fogEndDistance);
    // The horizon drops by the slope of the bent ground at the far end of the fog: 30 units down
    // at a distance of 200 gives 0.15. A bend that lifts the ground gives no drop, and the lower
    // limit on d avoids a division by zero.
    drop = std::max(0.0f, -cw->OffsetAt(d).y) / d;
  }
  // More cloud means a lower threshold: an amount of 0.5 gives 0.51 and 1 gives 0.36. The value 2
  // is above any noise, and the fragment shader then skips the lookup.
  float threshold = RenderSettings::cloudAmount > 0 ? 0.66f - RenderSettings::cloudAmount * 0.3f : 2.0f;
  // Kept within what the dome's skirt covers (see Init).
  glUniform4f(gSky.cloud, threshold, std::cos(glm::radians(rotation)), std::sin(glm::radians(rotation)),
              std::min(drop, 0.3f));
  glUniform1i(gSky.clouds, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cloudTex_);
  // The dome lies exactly on the far plane, the depth the buffer was cleared to, so the test must
  // accept equal values. It then fills only pixels that no opaque object covered. Culling is off
  // because the dome is seen from inside.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  // Bands of the dome that come out all bottom colour, the colour the frame was cleared to, are
  // left out: below the (dropped) horizon that is most of the screen, and on a software
  // rasteriser every covered pixel costs even where the world hides it.
  size_t firstBand = FirstSkyBand(std::min(drop, 0.3f), sun, sunColor);
  glBindVertexArray(skyVao_);
  if (firstBand + 1 < skyRings_.size())
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(skyIndexCount_ - firstBand * skyRingIndices_), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstBand * skyRingIndices_ * sizeof(uint32_t)));
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

void GlRenderer::DrawParticles(Scene& scene, const Mat4& view) {
  particleVerts_.clear();
  particleRuns_.clear();
  // Camera right and up in world space: the rows of the view's rotation.
  Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
  const Vec3 eye(glm::inverse(view)[3]);
  for (ParticleSystem* ps : LiveSet<ParticleSystem>::all()) {
    if (ps->gameObject()->scene() != &scene || ps->particleCount() == 0) continue;
    ParticleRun run;
    run.texture = ps->textureHandle();
    run.additive = ps->additive;
    // Each system is one run of quads and one draw. Only the runs are sorted by depth later, so
    // within a system the particles keep the order they are stored in.
    run.firstQuad = static_cast<uint32_t>(particleVerts_.size() / 4);
    Vec3 c = ps->transform()->position();
    run.depth = -(view * Vec4(c, 1)).z;
    const ParticleSystem::Particle* p = ps->particles();
    for (int i = 0; i < ps->particleCount(); ++i) {
      float t = p[i].age / p[i].life;
      Vec3 w = ps->ToWorld(p[i].position);
      float h = ps->SizeAt(t) * p[i].sizeScale * 0.5f;
      uint32_t rgba = Canvas2D::Pack(ps->ColorAt(t));
      // h is half the particle's size, so a and b reach from the middle to the sides. With no spin
      // they are simply right * h and up * h.
      float cs = std::cos(p[i].spin) * h, sn = std::sin(p[i].spin) * h;
      Vec3 a = right * cs + up * sn, b = -right * sn + up * cs;  // turned corners, no two alike
      if (ps->stretch > 0) {
        // A streak: from where the particle was `stretch` seconds ago to where it is, as wide as
        // its size, turned about its own line to face the eye.
        const Vec3 v = ps->worldSpace ? p[i].velocity : ps->transform()->TransformDirection(p[i].velocity);
        const Vec3 across = glm::cross(v, w - eye);
        const float n = glm::length(across);
        // A particle that stands still, or flies straight along the line of sight, gives a cross
        // product of zero and keeps its ordinary square.
        if (n > 1e-6f) {
          // b is half the streak and the centre moves back by the same amount. At 10 units a
          // second and a stretch of 0.1, b is 0.5 long and the streak runs from 1 unit behind the
          // particle up to it.
          b = v * (ps->stretch * 0.5f);
          a = across * (h / n);
          w -= b;
        }
      }
      // Corners go round from bottom left, which the shared index pattern expects. The texture's v
      // runs from the top, so the lower corners take v = 1.
      Vec3 q[4] = {w - a - b, w + a - b, w + a + b, w - a + b};
      const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (int k = 0; k < 4; ++k) particleVerts_.push_back({{q[k].x, q[k].y, q[k].z}, {uv[k][0], uv[k][1]}, rgba});
    }
    run.quadCount = static_cast<uint32_t>(particleVerts_.size() / 4) - run.firstQuad;
    particleRuns_.push_back(run);
  }
  if (particleRuns_.empty()) return;
  std::sort(particleRuns_.begin(), particleRuns_.end(),
            [](const ParticleRun& a, const ParticleRun& b) { return a.depth > b.depth; });
  size_t quads = particleVerts_.size() / 4;
  // This must come before the vertex array is bound, as it may unbind whatever is bound.
  EnsureQuadIndices(quads);
  stats_.particles += static_cast<int>(quads);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  size_t bytes = particleVerts_.size() * sizeof(ParticleVertex);
  if (bytes > particleCapacity_) particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
  // Asking for new storage each time lets the driver keep the old contents for draws still in
  // progress, instead of waiting for them to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleVerts_.data());
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(gPart.view, 1, GL_FALSE, &view_[0][0]);
  glUniformMatrix4fv(gPart.proj, 1, GL_FALSE, &proj_[0][0]);
  glUniform4fv(gPart.bend, 1, &bend_[0]);
  glUniform1i(gPart.tex, 0);
  glUniform3fv(gPart.fogColor, 1, &RenderSettings::fogColor[0]);
  glDisable(GL_CULL_FACE);
  // The runs go from far to near. Additive and blended ones are mixed freely in that order, so the
  // blend mode and the fog's last component are set for each.
  for (const ParticleRun& r : particleRuns_) {
    Vec4 fog(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fog ? 1.0f : 0.0f,
             r.additive ? 1.0f : 0.0f);
    glUniform4fv(gPart.fog, 1, &fog[0]);
    glBlendFunc(GL_SRC_ALPHA, r.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(r.texture));
    // The offset is in bytes: six indices a quad, four bytes each, so a run that starts at quad 3
    // begins at byte 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(r.firstQuad) * 6 * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Finds or makes a place for a kept picture in the shared 2D atlas; null means the caller must use
// the picture's own texture. The pointer leads into a vector that a later call may grow, so it
// must be used before the next call.
const GlRenderer::AtlasSlot* GlRenderer::AtlasPlace(TextureHandle h) {
  if (!Textures::Kept(h)) return nullptr;
  if (atlasSlots_.size() <= h.id) atlasSlots_.resize(h.id + 1);
  AtlasSlot& slot = atlasSlots_[h.id];
  const uint32_t rev = Textures::Revision(h);
  // A refusal is remembered in the same way as a place, so an unsuitable picture is not examined
  // again until it changes.
  if (slot.revision == rev) return slot.placed ? &slot : nullptr;
  slot.revision = rev;
  slot.placed = false;
  const int w = Textures::Width(h), ht = Textures::Height(h);
  // White is read at its texel's centre, which is exact under either filter.
  const bool white = h == Textures::White();
  if (w > kAtlasLargest || ht > kAtlasLargest || (!white && Textures::Filter(h) != TextureFilter::linear))
    return nullptr;
  // Pictures are laid left to right on shelves, and a new shelf starts below the tallest one of
  // the last. Each takes two extra texels a side length for its border: a 64 x 64 picture at the
  // start takes 66 x 66, and the next begins at x = 66.
  if (atlasShelfX_ + w + 2 > kAtlasSize) atlasShelfX_ = 0, atlasShelfY_ += atlasShelfH_, atlasShelfH_ = 0;
  if (atlasShelfY_ + ht + 2 > kAtlasSize) return nullptr;  // full: this one keeps its own picture
  if (!atlasTex_) {
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  // The border repeats the edge texels: filtering at an edge reads what clamping to it would.
  const int bw = w + 2, bh = ht + 2;
  atlasScratch_.resize(static_cast<size_t>(bw) * bh * 4);
  const uint8_t* px = Textures::Pixels(h);
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      // Clamping maps the outer ring of the block to the nearest texel inside, corners included.
      const int sx = std::clamp(x - 1, 0, w - 1), sy = std::clamp(y - 1, 0, ht - 1);
      std::memcpy(&atlasScratch_[(static_cast<size_t>(y) * bw + x) * 4], px + (static_cast<size_t>(sy) * w + sx) * 4,
                  4);
    }
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, atlasShelfX_, atlasShelfY_, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE,
                  atlasScratch_.data());
  ++stats_.textureUploads;
  slot.placed = true;
  // The slot points at the picture itself, one texel inside its border.
  slot.x = atlasShelfX_ + 1, slot.y = atlasShelfY_ + 1;
  atlasShelfX_ += bw;
  atlasShelfH_ = std::max(atlasShelfH_, bh);
  return &slot;
}

namespace {
bool SameClip(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// A quad whose four corners are all clear draws nothing.
template <class Vertex>
bool ClearQuad(const Vertex* v) {
  // OR-ing the four colours leaves the top byte zero only when all four alphas are zero.
  return ((v[0].rgba | v[1].rgba | v[2].rgba | v[3].rgba) >> 24) == 0;
}
}  // namespace

// Works in two passes over the canvas's batches: the first picks a texture and a group for each,
// the second writes the indices group by group. Vertices stay in their places; only the index
// order changes.
void GlRenderer::Draw2D(int w, int h) {
  const auto& verts = canvas_.vertices();
  const auto& batches = canvas_.batches();
  if (verts.empty()) return;
  // The canvas's runs change texture wherever widgets interleave pictures and text. A run joins an
  // earlier group of its texture and clip when nothing drawn between them overlaps it: the pixels
  // come out the same, in fewer draws. A quad clear in all four corners draws nothing and is left out.
  uiGroups_.clear();
  uiGroupOf_.clear();
  // A copy, because texture coordinates may be rewritten for the atlas while the canvas's own
  // vertices are read-only and still consulted below.
  uiVerts_.assign(verts.begin(), verts.end());
  size_t drawn = 0;
  for (const Batch2D& b : batches) {
    // A run whose picture is in the atlas and whose corners stay inside the picture reads it there.
    uint32_t glTexture = 0;
    if (const AtlasSlot* slot = AtlasPlace(b.texture)) {
      bool inside = true;
      // Coordinates beyond 0..1 would reach into a neighbouring picture in the atlas, whereas the
      // picture's own texture clamps them to its edge. One such corner sends the whole run to its
      // own texture.
      for (uint32_t v = b.firstVertex; v < b.firstVertex + b.vertexCount && inside; ++v)
        inside = verts[v].uv.x >= 0 && verts[v].uv.x <= 1 && verts[v].uv.y >= 0 && verts[v].uv.y <= 1;
      if (inside) {
        const float tw = static_cast<float>(Textures::Width(b.texture)),
                    th = static_cast<float>(Textures::Height(b.texture)), s = 1.0f / kAtlasSize;
        const bool white = b.texture == Textures::White();
        for (uint32_t v = b.firstVertex; v < b.firstVertex + b.vertexCount; ++v) {
          // Converts a fraction of the picture into a fraction of the atlas: for a picture 64 wide
          // with its slot at x = 67, u = 0.5 lands on texel 67 + 32 = 99, divided by kAtlasSize.
          Vec2& uv = uiVerts_[v].uv;
          uv = white ? Vec2((slot->x + 0.5f) * s, (slot->y + 0.5f) * s)
                     : Vec2((slot->x + uv.x * tw) * s, (slot->y + uv.y * th) * s);
        }
        glTexture = atlasTex_;
      }
    }
    if (!glTexture) glTexture = Texture(b.texture);
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    uint32_t quads = 0;
    for (uint32_t q = b.firstVertex; q + 3 < b.firstVertex + b.vertexCount; q += 4) {
      if (ClearQuad(&verts[q])) continue;
      ++quads;
      Vec2 qlo = verts[q].position, qhi = qlo;
      for (uint32_t k = 1; k < 4; ++k)
        qlo = glm::min(qlo, verts[q + k].position), qhi = glm::max(qhi, verts[q + k].position);
      lo = glm::min(lo, qlo), hi = glm::max(hi, qhi);
      // The cut to the screen serves only the pixel count. The box used for grouping stays whole.
      qlo = glm::max(qlo, Vec2(0.0f)), qhi = glm::min(qhi, Vec2(static_cast<float>(w), static_cast<float>(h)));
      if (qhi.x > qlo.x && qhi.y > qlo.y) stats_.pixels2d += (qhi.x - qlo.x) * (qhi.y - qlo.y);
    }
    if (quads == 0) {
      // Each batch gets an entry, even an invisible one, so that this list can be read by batch
      // number in the second pass.
      uiGroupOf_.push_back(kNoGroup);
      continue;
    }
    drawn += quads;
    uint32_t target = kNoGroup;
    // Joining an older group means being drawn before all groups after it, so the search goes back
    // from the newest and stops at the first that overlaps. Picture, text, picture gives two
    // groups if the second picture misses the text, and three if it covers it.
    for (size_t g = uiGroups_.size(); g-- > 0;) {
      UiGroup& u = uiGroups_[g];
      if (u.glTexture == glTexture && SameClip(u.clip, b.clip)) {
        target = static_cast<uint32_t>(g);
        break;
      }
      // Strictly inside: quads that only share an edge cover no pixel twice.
      if (lo.x < u.hi.x && u.lo.x < hi.x && lo.y < u.hi.y && u.lo.y < hi.y) break;
    }
    if (target == kNoGroup) {
      target = static_cast<uint32_t>(uiGroups_.size());
      uiGroups_.push_back({glTexture, b.clip, lo, hi, 0, 0});
    } else {
      // The group's box must take in the new run, or a later one could be moved past it although
      // they overlap.
      uiGroups_[target].lo = glm::min(uiGroups_[target].lo, lo);
      uiGroups_[target].hi = glm::max(uiGroups_[target].hi, hi);
    }
    uiGroups_[target].indexCount += quads * 6;
    uiGroupOf_.push_back(target);
  }
  if (drawn == 0) return;
  stats_.quads2d = static_cast<int>(drawn);
  uint32_t start = 0;
  // Turns counts into starting places: counts of 12, 6 and 18 give starts of 0, 12 and 18 and a
  // total of 36. The count is set back to zero to serve as the write position in the next loop,
  // which brings it to its old value.
  for (UiGroup& u : uiGroups_) u.indexStart = start, start += u.indexCount, u.indexCount = 0;
  uiIndices_.resize(start);
  // Going through the batches in canvas order keeps the quads of a group in the order they were
  // asked for, which matters where they overlap each other.
  for (size_t i = 0; i < batches.size(); ++i) {
    if (uiGroupOf_[i] == kNoGroup) continue;
    UiGroup& u = uiGroups_[uiGroupOf_[i]];
    uint32_t* out = uiIndices_.data() + u.indexStart + u.indexCount;
    const Batch2D& b = batches[i];
    for (uint32_t q = b.firstVertex; q + 3 < b.firstVertex + b.vertexCount; q += 4) {
      // The same test as in the first pass; the two must agree or the indices would run past the
      // group's share.
      if (ClearQuad(&verts[q])) continue;
      const uint32_t quad[6] = {q, q + 1, q + 2, q, q + 2, q + 3};
      std::memcpy(out, quad, sizeof quad);
      out += 6;
      u.indexCount += 6;
    }
  }
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  size_t bytes = verts.size() * sizeof(Vertex2D);
  if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  size_t ibytes = uiIndices_.size() * sizeof(uint32_t);
  if (ibytes > uiIndexCapacity_) uiIndexCapacity_ = std::max(ibytes, uiIndexCapacity_ * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), uiIndices_.data());
  glUseProgram(uiProgram_);
  glUniform2f(gUiSize, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(gUiTex, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that blending does not thin out the frame: half-clear over opaque
  // leaves 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bool scissor = false;
  for (const UiGroup& u : uiGroups_) {
    // A negative width is the canvas's mark for no clip. Both the canvas and glScissor count from
    // the bottom left, so the rectangle needs no flip.
    if (u.clip.w >= 0) {
      if (!scissor) glEnable(GL_SCISSOR_TEST), scissor = true;
      glScissor(static_cast<GLint>(std::floor(u.clip.x)), static_cast<GLint>(std::floor(u.clip.y)),
                static_cast<GLsizei>(std::ceil(u.clip.w)), static_cast<GLsizei>(std::ceil(u.clip.h)));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, u.glTexture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(u.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(u.indexStart) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.drawCalls2d;
  }
  // The scissor test also limits blits, so it has to be off before Render copies the frame to the
  // window.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// ---------- the frame ----------

namespace {
// Holds the counters of the last frame drawn by any renderer in the process, copied once the 2D
// layer is done.
FrameStats gLastStats;
}  // namespace

const FrameStats& GlRenderer::lastFrameStats() { return gLastStats; }

void GlRenderer::Render(Scene& scene, int w, int h) {
  if (!ready_ || w <= 0 || h <= 0) return;
  stats_ = FrameStats{};
  ++frame_;

  // Work on this thread alone first (culling, sorting, the 2D layer's layout): a software
  // rasteriser is still filling the last frame, and the first touch of the frame's buffer below
  // waits for it to finish.
  Camera* cam = Camera::main();
  // A main camera that belongs to another scene counts as none: only the 2D layers are then drawn,
  // over the cleared frame.
  if (cam && cam->gameObject()->scene() != &scene) cam = nullptr;
  // The 3D layer at a reduced size when asked; the 2D layer always at full size.
  const float scale = cam ? EffectiveRenderScale(renderScale_, w, h) : 1.0f;
  // Rounded to whole pixels and at least one each way: 1920 x 1080 at 0.75 becomes 1440 x 810. The
  // aspect ratio below still comes from the full size, so rounding does not skew the picture.
  const int sw = std::max(1, static_cast<int>(std::lround(w * scale))),
            sh = std::max(1, static_cast<int>(std::lround(h * scale)));
  const bool scaled = sw != w || sh != h;
  if (cam) {
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    view_ = cam->ViewMatrix();
    proj_ = cam->ProjectionMatrix(aspect);
    CurvedWorld* cw = CurvedWorld::active();
    bend_ = cw && cw->gameObject()->scene() == &scene ? Vec4(cw->bendX, cw->bendY, cw->biasX, cw->biasY) : Vec4(0.0f);
    float tanY = std::tan(glm::radians(std::clamp(cam->fov, 1.0f, 170.0f)) * 0.5f);
    // The last argument is how many pixels of the 3D target one unit covers at depth 1; dividing
    // it by the depth gives the size further away. The clamp on the field of view keeps the
    // tangent finite and above zero.
    Gather(scene, view_, tanY * aspect, tanY, cam->nearClip, cam->farClip, static_cast<float>(sh) * 0.5f / tanY);

    Light* light = Light::main();
    if (light && light->gameObject()->scene() != &scene) light = nullptr;
    // Without a light in this scene a fixed one from above is used, so objects are still shaded.
    light_.dir = light ? -light->worldDirection() : glm::normalize(Vec3(-0.3f, 1, -0.4f));
    light_.color = light ? Vec3(light->color) * light->intensity : Vec3(0.8f);
    light_.ambSky = light ? Vec3(light->ambient) : Vec3(0.5f);
    light_.ambGround = light ? Vec3(light->groundAmbient) : Vec3(0.3f);
  }
  canvas_.RunLayers(scene, Vec2(static_cast<float>(w), static_cast<float>(h)));

  const bool prewarm = TakeGpuPrewarmRequest();
  if (prewarm) Prewarm(scene);
  EnsureTarget(w, h);
  if (scaled) EnsureSceneTarget(sw, sh);
  // Where the full-size frame is put together (2D on top), and where the 3D layer is drawn.
  const GLuint frameFbo = samples_ > 0 ? (scaled ? fbo_ : msFbo_) : 0;
  const GLuint sceneFbo = scaled ? (samples_ > 0 ? sceneMsFbo_ : sceneFbo_) : frameFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, scaled ? sw : w, scaled ? sh : h);
  // glClear obeys both the depth mask and the scissor, so both are reset before it.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  if (prewarm) WarmDrawStates();  // into the frame about to be cleared
  // When the sky is drawn the clear colour has to be skyBottom: DrawSky leaves out the bands that
  // would come out in that colour.
  Color clear = cam && !cam->clearWithSky ? cam->clearColor : RenderSettings::skyBottom;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (cam) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see Camera::ViewMatrix
    glDisable(GL_BLEND);
    DrawItems(opaque_, false);
    // After the opaque items, so that it shades only the pixels they left free, and before the
    // blended ones, which need it behind them.
    if (cam->clearWithSky) DrawSky(view_, proj_);

    glEnable(GL_BLEND);
    // Blended surfaces are hidden by opaque ones but write no depth, so they do not cut holes into
    // each other or into the particles that follow.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);  // decals on the ground (blob shadows) win over what they lie on
    DrawItems(transparent_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawParticles(scene, view_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (scaled) {
    if (samples_ > 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneMsFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
      // Resolving samples needs equal rectangles on both sides, so it is done at the reduced size
      // before the stretch below.
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // One filtered pass up to the full size; the 2D layer goes on top of it, sharp.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blits bound the read and draw sides separately; this joins them again, and the viewport
    // returns to full size for the 2D layer.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, w, h);
  }
  Draw2D(w, h);
  gLastStats = stats_;

  if (samples_ > 0) {
    // In the scaled case the frame was put together in fbo_ and there is nothing left to resolve.
    if (!scaled) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Hand the whole frame over now: a software rasteriser fills it while this thread runs the next
  // simulation step. Flushing in parts instead made llvmpipe wait for each part on a
  // single-buffered surface (an offscreen one): frames took 1.4 times as long.
  glFlush();

  // Forget GPU copies of textures that were destroyed, now and then.
  if (frame_ % 120 == 0)
    for (size_t id = 1; id < textures_.size(); ++id)
      if (textures_[id].tex && !Textures::Valid(TextureHandle{static_cast<uint32_t>(id)})) {
        // Resetting the entry drops the dead GL name, so if the number is given to a new texture,
        // Texture starts from nothing. A number reused before this sweep keeps its GL texture and
        // just gets a full upload.
        glDeleteTextures(1, &textures_[id].tex);
        textures_[id] = GpuTexture{};
      }
}

// Copies the last frame's pixels out as RGBA8, with rows from the bottom up as GL delivers them.
// Fails before the first frame, when no size is known yet.
bool GlRenderer::ReadFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (!ready_ || width_ <= 0) return false;
  w = width_;
  h = height_;
  rgba.resize(static_cast<size_t>(w) * h * 4);
  // Errors left from earlier calls are taken out first, so that the check at the end speaks only
  // for the read-back.
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) Log::Warn("GL error 0x%x before the read-back", e);
  // With multisampling the resolved frame still lies in fbo_. Without it the window's framebuffer
  // is the only copy, so the call should come before the buffers are swapped.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, samples_ > 0 ? fbo_ : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine::render
