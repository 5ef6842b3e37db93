/*
 * Checks the effect conversions and the rule for changing a set through tables of cases, each run
 * in a loop that compares one call with its expected value. A helper renders sets as text so that
 * a failed comparison shows its input. No window or running drag is needed, since the functions
 * work on plain values.
 */
#include "shell/DropEffects.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

using enum TQelDropEffect;

std::string DropEffectsText(TQelDropEffects effects) {
  std::string text;
  // The walk has a fixed order, so {deMove, deCopy} and {deCopy, deMove} give the same text; the
  // empty set gives "[]".
  for (const auto effect : {deDefault, deCopy, deMove, deLink, deNone})
    if (effects.Contains(effect)) text += (text.empty() ? "" : ",") + EnumToString(effect);
  return "[" + text + "]";
}

TEST(DropEffects, SingleEffectsMapBothWays) {
  struct TCase {
    DROPEFFECT Effect;
    TQelDropEffect Expected;
  };
  // The switch compares the whole value and tests no bits, so 1 + 2 = 3 matches no case and falls
  // to deDefault, just as the unknown bit 8 does.
  const TCase cases[] = {
      {DROPEFFECT_NONE, deNone},
      {DROPEFFECT_COPY, deCopy},
      {DROPEFFECT_MOVE, deMove},
      {DROPEFFECT_LINK, deLink},
      {DROPEFFECT_COPY | DROPEFFECT_MOVE, deDefault},
      {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, deDefault},
      {3 + 4, deDefault},
      {8, deDefault},
      {0x80000000u, deDefault},  // the scroll bit of the system's drop effects
  };
  for (const TCase& test : cases)
    EXPECT_EQ(DropEffectToQelDropEffect(test.Effect), test.Expected) << test.Effect;

  struct TBackCase {
    TQelDropEffect Effect;
    DROPEFFECT Expected;
  };
  // The way back needs its own table because it is no strict inverse: deDefault and deCopy share
  // one bit.
  const TBackCase back[] = {
      {deDefault, DROPEFFECT_COPY}, {deCopy, DROPEFFECT_COPY}, {deMove, DROPEFFECT_MOVE},
      {deLink, DROPEFFECT_LINK},    {deNone, DROPEFFECT_NONE},
  };
  for (const TBackCase& test : back)
    EXPECT_EQ(QelDropEffectToDropEffect(test.Effect), test.Expected) << EnumToString(test.Effect);
}

TEST(DropEffects, SetsGiveMasks) {
  struct TCase {
    TQelDropEffects Effects;
    DROPEFFECT Expected;
  };
  // The masks are written as plain numbers, so a changed constant shows up here: copy 1 + move 2 =
  // 3, and link 4 makes 7.
  const TCase cases[] = {
      {{}, 0},
      {{deCopy}, 1},
      {{deCopy, deMove}, 3},
      {{deCopy, deMove, deLink}, 7},
      {{deLink}, 4},
      {{deDefault}, 7},
      {{deDefault, deNone}, 7},  // deDefault wins over deNone
      {{deLink, deNone}, 0},
      {{deNone}, 0},
  };
  for (const TCase& test : cases)
    EXPECT_EQ(QelDropEffectsToDropEffect(test.Effects), test.Expected) << DropEffectsText(test.Effects);
}

TEST(DropEffects, NoneAndDefaultExcludeTheOthers) {
  struct TCase {
    TQelDropEffects Current;
    TQelDropEffects New;
    TQelDropEffects Expected;
  };
  // New is the whole requested set, not just the addition: {deNone} to {deNone, deMove} stands for
  // adding deMove. Passing {deNone} again drops the held effect and leaves the set empty.
  const TCase cases[] = {
      {{deCopy}, {deCopy, deMove}, {deCopy, deMove}},
      {{deCopy}, {deCopy, deNone}, {deNone}},
      {{deNone}, {deNone, deMove}, {deMove}},
      {{deNone}, {deNone}, {}},
      {{deCopy}, {deCopy, deDefault}, {deDefault}},
      {{deDefault}, {deDefault, deLink}, {deLink}},
      {{deDefault}, {deDefault}, {}},
      // deNone is settled first and leaves no deDefault behind.
      {{deCopy}, {deDefault, deNone}, {deNone}},
      // Held deNone is dropped, then the newly added deDefault takes the set.
      {{deNone}, {deNone, deDefault, deCopy}, {deDefault}},
      {{deNone, deDefault}, {deNone, deDefault, deMove}, {deMove}},
      {{}, {}, {}},
  };
  for (const TCase& test : cases) {
    // SetDropEffects overwrites its first argument, so it gets a copy and the old set can still be
    // printed on failure.
    TQelDropEffects current = test.Current;
    SetDropEffects(current, test.New);
    EXPECT_EQ(current, test.Expected) << DropEffectsText(test.Current) << " + " << DropEffectsText(test.New)
                                      << " gave " << DropEffectsText(current);
  }
}

}  // namespace
}  // namespace qel
