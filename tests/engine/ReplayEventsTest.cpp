// A recording's input events survive encoding whole, typed text included (kept beside the events).
#include <gtest/gtest.h>

#include "engine/Replay.h"

namespace {

using engine::Replay;

TEST(ReplayEvents, TouchesKeysAndTypedTextComeBackInOrder) {
  Replay::Data d;
  d.steps = {{3, Replay::kVirtualTicks}};
  // A null text leaves e.text at its default. Otherwise the index is taken before the string is
  // appended, which makes it the slot the string is about to fill: "Mika" gets 0 and the next text
  // 1.
  auto add = [&](uint32_t frame, Replay::EventKind kind, int16_t x, int16_t y, uint8_t extra, const char* text) {
    Replay::Event e;
    e.frame = frame, e.kind = kind, e.x = x, e.y = y, e.extra = extra;
    if (text) {
      e.text = static_cast<uint32_t>(d.texts.size());
      d.texts.emplace_back(text);
    }
    d.events.push_back(e);
  };
  add(0, Replay::EventKind::down, 100, 200, 2, nullptr);
  add(0, Replay::EventKind::text, 0, 0, 0, "Mika");
  add(1, Replay::EventKind::move, 140, 180, 0, nullptr);
  add(1, Replay::EventKind::keyDown, 0, 0, 3, nullptr);
  add(2, Replay::EventKind::text, 0, 0, 0, "ランナー 7");
  add(2, Replay::EventKind::up, 150, 170, 0, nullptr);

  Replay::Data back;
  std::string error;
  ASSERT_TRUE(Replay::Decode(Replay::Encode(d), back, error)) << error;
  // Stops here on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(back.events.size(), d.events.size());
  for (size_t i = 0; i < d.events.size(); ++i) {
    SCOPED_TRACE(i);
    const Replay::Event &a = d.events[i], &b = back.events[i];
    EXPECT_EQ(b.frame, a.frame);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.extra, a.extra);
    // Compares the strings rather than the stored indices, so the decoder may number its texts
    // differently.
    EXPECT_EQ(back.TextOf(b), d.TextOf(a));
  }
  // Checked against the literal as well, since the loop would miss a mistake that both TextOf
  // calls share.
  EXPECT_EQ(back.TextOf(back.events[4]), "ランナー 7");
  EXPECT_EQ(back.TextOf(back.events[0]), "") << "an event that typed nothing has no text";
}

}  // namespace
