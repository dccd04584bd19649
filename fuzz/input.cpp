// The --input script: parsed, then played to its end as the game's frames would feed it.
#include "engine/Input.h"
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Init();
  engine::ScriptedInput script;
  std::string error;
  if (!script.Parse(qvfuzz::Text(data, size), error)) return 0;
  engine::Input::Reset();
  double now = 0;
  // Ten seconds of frames, then a clock far past every event so the rest comes due at once.
  for (int frame = 0; frame < 1200 && !script.finished(); ++frame) {
    engine::Input::BeginFrame();
    script.Feed(now);
    now = frame < 600 ? now + 1.0 / 60 : 1e300;
  }
  return 0;
}
