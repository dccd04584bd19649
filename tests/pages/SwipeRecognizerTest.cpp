// Finger movements to moves: thresholds scaled to the screen, the sensitivity's offset, the
// diagonal, one move per touch and the double tap's radius.
#include <gtest/gtest.h>

#include "pages/PageMainGame.h"

using qv::SwipeRecognizer;
using Move = SwipeRecognizer::Move;

TEST(SwipeRecognizer, ThresholdsScaleWithTheScreenAndTheDiagonalIsVertical) {
  struct Case {
    engine::Vec2 screen;
    float threshold;
    engine::Vec2 delta;
    Move expected;
  } cases[] = {
      // 1080 wide, threshold 48: a horizontal swipe needs more than 108 pixels.
      {{1080, 1920}, 48, {108, 0}, Move::none},
      {{1080, 1920}, 48, {109, 0}, Move::right},
      {{1080, 1920}, 48, {-109, 10}, Move::left},
      // Vertical thresholds scale by the height: 48 * 1920 / 800 = 115.2.
      {{1080, 1920}, 48, {0, 115}, Move::none},
      {{1080, 1920}, 48, {0, 116}, Move::up},
      {{1080, 1920}, 48, {0, -116}, Move::down},
      // |dx| = |dy| counts as vertical.
      {{480, 800}, 50, {60, 60}, Move::up},
      {{480, 800}, 50, {-60, -60}, Move::down},
      {{480, 800}, 50, {61, -60}, Move::right},
      // The reference screen: the threshold itself does not fire.
      {{480, 800}, 50, {50, 0}, Move::none},
      {{480, 800}, 40, {41, 0}, Move::right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta.x << "," << c.delta.y << " on " << c.screen.x);
    SwipeRecognizer s;
    s.screen = c.screen;
    s.minSwipeDistX = s.minSwipeDistY = c.threshold;
    engine::Vec2 start(300, 400);
    EXPECT_EQ(s.Down(start), Move::none);
    EXPECT_EQ(s.Stay(start + c.delta), c.expected);
  }
}

TEST(SwipeRecognizer, OneMovePerTouchUntilTheFingerLifts) {
  SwipeRecognizer s;
  s.Down({100, 100});
  bool first = false;
  EXPECT_EQ(s.Stay({200, 100}, &first), Move::right);
  EXPECT_TRUE(first);
  // The finger goes on, even the other way: nothing more.
  EXPECT_EQ(s.Stay({400, 100}), Move::none);
  EXPECT_EQ(s.Stay({100, 300}), Move::none);
  s.Up();
  EXPECT_EQ(s.Stay({600, 100}), Move::none) << "a lifted finger moves nothing";
  s.ResetDoubleTap();
  s.Down({100, 100});
  EXPECT_EQ(s.Stay({100, 10}), Move::down);
}

TEST(SwipeRecognizer, DoubleTapWithinTenReferencePixelsOfTheLastTap) {
  struct Case {
    engine::Vec2 screen, second;
    bool reset;  // the 0.25 s after the first tap ran out
    Move expected;
  } cases[] = {
      {{480, 800}, {105, 105}, false, Move::doubleTap},
      {{480, 800}, {112, 100}, false, Move::none},
      {{960, 1600}, {119, 100}, false, Move::doubleTap},  // the radius grows with the width
      {{480, 800}, {100, 100}, true, Move::none},
  };
  for (const Case& c : cases) {
    SwipeRecognizer s;
    s.screen = c.screen;
    s.Down({100, 100});
    s.Up();
    if (c.reset) s.ResetDoubleTap();
    EXPECT_EQ(s.Down(c.second), c.expected) << c.second.x;
  }
  // After a double tap the next tap starts afresh.
  SwipeRecognizer s;
  s.Down({100, 100});
  EXPECT_EQ(s.Down({100, 100}), Move::doubleTap);
  EXPECT_EQ(s.Down({100, 100}), Move::none);
}
