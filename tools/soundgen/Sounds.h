#pragma once
// Every sound the game plays, synthesised at build time into generated/sounds/NAME.wav
// (16-bit PCM mono, 44.1 kHz). Scene data names them as "sounds/NAME.wav".
//
//   NAME              heard when                                  scene field
//   music_main        menu and run music, 8 bars loop (15 s)      audioBackgrond
//   music_bonus       bonus-road music, 8 bars loop (13.7 s)      audioRoadBonus
//   button            any interface button                        audioButton
//   tap_play          tap to play / play buttons                  audioTapPlay
//   box_open          mystery box opens (fanfare)                 audioOpenBox
//   swipe_side        lane change whoosh                          audioSwipeMove
//   swipe_up          jump whoosh                                 audioSwipeUp
//   swipe_down        roll whoosh                                 audioSwipeDown
//   hoverboard_up     hoverboard called up ("zip")                audioUpSkis
//   stumble           side hit / stumble thud                     audioCollider
//   crash             front crash: thud, clang, debris            audioColliderDie
//   start_surprise    start sequence (slide whistle and pop)      audioSurprise
//   dialog_open       a dialog pops open                          audioShowMessage
//   jetpack           jetpack ignition and roar                   audioRocket
//   hoverbike         hoverbike engine rev                        audioCable
//   trampoline        trampoline "boing"                          audioTrapoline
//   glass_break       cracked screen                              audioBrokenGlass
//   revive            save-me revival shimmer                     audioParReborn
//   hoverboard_crash  crash survived on the board (board breaks)  audioParColSkis
//   bonus_banner      banner text sting                           audioBonusText
//   bonus_box         bonus-road chest taken                      audioEatBonusBox
//   chaser_start      chaser's whistle as the run starts          audioPoStart
//   chaser_near       chaser closes in (two sharp blasts)         audioPoNear
//   chaser_far        chaser falls back (falling blast)           audioPoFar
//   coin              coin pickup: soft pop and chime (0.75-0.95) coin pickup effect
//   pickup            power-up / item pickup sparkle              item pickup effect
//   key               key pickup jingle                           key pickup effect
//   magnet            magnet hum                                  magnet pickup effect
//   train_horn        approaching train's horn                    audioHorn of moving barriers
//   race_win          race result: win jingle                     audioEffect (win)
//   race_lose         race result: lose jingle                    audioEffect (lose)
//   celebrate         new best, mission done, challenge letter    audioBurst (RunFeedback)
//   voice_001..006    a character picked on its page ('hey!')     audioHero of the character page
#include <vector>

#include "Dsp.h"

namespace soundgen {

struct Sound {
  const char* name;
  Buffer (*make)();
  float peak;  // output peak, linear: sets the balance between sounds
  bool loop;   // music: written as is, no fades, so it loops seamlessly
};

const std::vector<Sound>& AllSounds();

// Effects.cpp
Buffer Coin();
Buffer Pickup();
Buffer Key();
Buffer Magnet();
Buffer Jetpack();
Buffer Hoverbike();
Buffer HoverboardUp();
Buffer Trampoline();
Buffer SwipeSide();
Buffer SwipeUp();
Buffer SwipeDown();
Buffer Stumble();
Buffer Crash();
Buffer GlassBreak();
Buffer HoverboardCrash();
Buffer Revive();
Buffer Button();
Buffer TapPlay();
Buffer DialogOpen();
Buffer BoxOpen();
Buffer StartSurprise();
Buffer BonusBanner();
Buffer BonusBox();
Buffer ChaserStart();
Buffer ChaserNear();
Buffer ChaserFar();
Buffer TrainHorn();
Buffer RaceWin();
Buffer RaceLose();
Buffer Celebrate();
Buffer Voice001();
Buffer Voice002();
Buffer Voice003();
Buffer Voice004();
Buffer Voice005();
Buffer Voice006();

// Music.cpp: seamless loops (the last sample runs straight into the first).
Buffer MusicMain();
Buffer MusicBonus();

}  // namespace soundgen
