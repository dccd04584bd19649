// The web libraries' proof: a GLES3 triangle, a line of text from SDL_ttf and a Bullet body, drawn
// each frame. Once a frame is drawn it reads its own pixels back and says what it saw in the
// console and in the page's title, so a headless browser can wait for it.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <emscripten.h>
#include <hb.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 360;

// GLSL ES wants the version directive first in the text, so the raw string begins with it and not
// with a line break. Positions are already in clip space, so no matrix is needed.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
out vec2 v_uv;
void main() { v_uv = uv; gl_Position = vec4(pos, 0.0, 1.0); })";

// One program serves both draws: the textured flag picks the text's texture or the flat colour of
// the triangle.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D tex;
uniform vec4 colour;
uniform bool textured;
out vec4 frag;
void main() { frag = textured ? texture(tex, v_uv) : colour; })";

// A failure is printed and the shader is returned all the same. The program then does not link,
// nothing is drawn with it, and Check reports the triangle as missing.
GLuint Compile(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::printf("webprobe: shader failed: %s\n", log);
  }
  return s;
}

struct Probe {
  SDL_Window* window = nullptr;
  GLuint program = 0, vao[2] = {}, vbo[2] = {}, text_tex = 0;
  int text_w = 0, text_h = 0;
  int frames = 0;
  // Bullet: a ball dropped onto the ground; where it rests goes into the text.
  btDefaultCollisionConfiguration config;
  // Members are initialised in the order they are declared, so the configuration, dispatcher,
  // broadphase and solver must stay above the world that takes their addresses.
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btStaticPlaneShape ground{btVector3(0, 1, 0), 0};
  btSphereShape ball{0.5f};
  std::unique_ptr<btRigidBody> ground_body, ball_body;
  std::unique_ptr<btDefaultMotionState> ball_motion;
};

// The browser's frame callback takes no arguments, so it finds its state here. The object is never
// deleted, which keeps the bodies and the world that points to them alive together.
Probe* probe;

float DropBall(Probe& p) {
  // A mass of zero makes the body static in Bullet, so the ground does not fall too.
  p.ground_body = std::make_unique<btRigidBody>(0.f, nullptr, &p.ground);
  p.world.addRigidBody(p.ground_body.get());
  btVector3 inertia;
  p.ball.calculateLocalInertia(1.f, inertia);
  p.ball_motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, 5, 0)));
  p.ball_body = std::make_unique<btRigidBody>(1.f, p.ball_motion.get(), &p.ball, inertia);
  p.world.addRigidBody(p.ball_body.get());
  for (int i = 0; i < 240; ++i) p.world.stepSimulation(1.f / 60.f, 1, 1.f / 60.f);
  return p.ball_body->getWorldTransform().getOrigin().y();
}

// On failure text_tex stays 0, so Frame skips the text and Check reports it as missing. On success
// the text's size is kept for the quad in main and for Check.
bool MakeText(Probe& p, const std::string& line) {
  TTF_Font* font = TTF_OpenFont("/probe.ttf", 16);
  if (!font) return false;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!s) return false;
  // On a little-endian machine this format lies in memory as R, G, B, A, the byte order the upload
  // below declares.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return false;
  p.text_w = rgba->w;
  p.text_h = rgba->h;
  glGenTextures(1, &p.text_tex);
  glBindTexture(GL_TEXTURE_2D, p.text_tex);
  // A surface row may be padded beyond its width, so GL is told the row length in pixels, the
  // pitch divided by 4 bytes. It is set back to 0 afterwards so that later uploads are not
  // affected.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The default minifying filter expects mipmaps; with none uploaded the texture would be
  // incomplete and the text would not show.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  SDL_FreeSurface(rgba);
  return true;
}

// A vertex is four floats, x, y, u, v: the stride is 16 bytes and the texture coordinates begin at
// byte 8. Attributes 0 and 1 match the locations in the vertex shader, and the vertex array
// remembers the layout for Frame.
void Upload(GLuint vao, GLuint vbo, const float* data, size_t bytes) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
}

// Reads back the drawn frame: the triangle's middle must be its colour, the text's box must hold
// some white.
void Check(Probe& p) {
  unsigned char px[4];
  // GL counts rows from the bottom, so this is pixel (320, 200), a little above the centre and
  // inside the triangle. Its colour 1, 0.5, 0.1 reads back as about 255, 128, 26, and the limits
  // leave room for rounding.
  glReadPixels(kWidth / 2, kHeight / 2 + 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  bool triangle = px[0] > 200 && px[1] > 80 && px[1] < 180 && px[2] < 60;
  int white = 0;
  std::unique_ptr<unsigned char[]> row(new unsigned char[kWidth * 4]);
  for (int y = 0; y < p.text_h; ++y) {
    // The text's top edge is 16 px down, which is row 344 from the bottom, and the loop goes
    // downwards from there. Whole rows are read, but the orange triangle and the dark background
    // do not pass as white.
    glReadPixels(0, kHeight - 16 - y, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.get());
    for (int x = 0; x < kWidth; ++x)
      if (row[x * 4] > 200 && row[x * 4 + 1] > 200 && row[x * 4 + 2] > 200) ++white;
  }
  char title[128];
  std::snprintf(title, sizeof title, "webprobe: ready triangle=%s text=%s", triangle ? "ok" : "missing",
                white > 50 ? "ok" : "missing");
  std::printf("%s (white pixels %d)\n", title, white);
  // The title is built from fixed words without quotes, so it can stand inside the script's quoted
  // string as it is.
  emscripten_run_script((std::string("document.title='") + title + "'").c_str());
}

void Frame() {
  Probe& p = *probe;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.08f, 0.10f, 0.16f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(p.program);
  glUniform1i(glGetUniformLocation(p.program, "textured"), 0);
  glUniform4f(glGetUniformLocation(p.program, "colour"), 1.f, 0.5f, 0.1f, 1.f);
  glBindVertexArray(p.vao[0]);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (p.text_tex) {
    // The rendered text carries its shape in the alpha channel, so it is blended over the
    // background; without blending the glyphs would lose their outlines.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(glGetUniformLocation(p.program, "textured"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, p.text_tex);
    glUniform1i(glGetUniformLocation(p.program, "tex"), 0);
    glBindVertexArray(p.vao[1]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
  }
  // Runs once, and inside the frame callback, because the browser may clear the drawing buffer
  // after the callback returns.
  if (++p.frames == 2) Check(p);
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::printf("webprobe: init failed: %s\n", SDL_GetError());
    return 1;
  }
  // Context attributes take effect when the window and context are created, so they are set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  probe = new Probe;
  Probe& p = *probe;
  p.window = SDL_CreateWindow("webprobe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                              SDL_WINDOW_OPENGL);
  if (!p.window || !SDL_GL_CreateContext(p.window)) {
    std::printf("webprobe: no GLES3 context: %s\n", SDL_GetError());
    return 1;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  p.program = glCreateProgram();
  glAttachShader(p.program, vs);
  glAttachShader(p.program, fs);
  glLinkProgram(p.program);

  float rest = DropBall(p);
  SDL_version sdl, ttf;
  // This asks the linked library for its version, while SDL_TTF_VERSION below fills in the version
  // of the headers compiled against.
  SDL_GetVersion(&sdl);
  SDL_TTF_VERSION(&ttf);
  int ft[3] = {}, hb[3] = {};
  TTF_GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
  TTF_GetHarfBuzzVersion(&hb[0], &hb[1], &hb[2]);
  char line[200];
  // The separators are multi-byte characters, so the line has to go through the UTF-8 renderer in
  // MakeText. The resting height is printed with it, which is why the ball is dropped first.
  std::snprintf(line, sizeof line, "SDL %d.%d.%d · ttf %d.%d.%d · FreeType %d.%d.%d · HarfBuzz %s · ball at %.2f",
                sdl.major, sdl.minor, sdl.patch, ttf.major, ttf.minor, ttf.patch, ft[0], ft[1], ft[2],
                hb_version_string(), rest);
  std::printf("webprobe: %s\n", line);
  if (!MakeText(p, line)) std::printf("webprobe: text failed: %s\n", TTF_GetError());

  glGenVertexArrays(2, p.vao);
  glGenBuffers(2, p.vbo);
  const float tri[] = {-0.5f, -0.6f, 0, 0, 0.5f, -0.6f, 0, 0, 0.f, 0.6f, 0, 0};
  Upload(p.vao[0], p.vbo[0], tri, sizeof tri);
  // The text's quad, pixel for pixel, 16 px below the top-left corner.
  float x0 = -1.f + 16.f * 2 / kWidth, x1 = x0 + p.text_w * 2.f / kWidth;
  float y0 = 1.f - 16.f * 2 / kHeight, y1 = y0 - p.text_h * 2.f / kHeight;
  // The corners run in strip order: top left, top right, bottom left, bottom right. v is 0 at the
  // top because a surface's first row is its top one.
  const float quad[] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
  Upload(p.vao[1], p.vbo[1], quad, sizeof quad);

  // A rate of 0 leaves the timing to the browser's animation frames. The last argument makes the
  // call not return, so the state Frame needs is on the heap and not in main's locals.
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}
