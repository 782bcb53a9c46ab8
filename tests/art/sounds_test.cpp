#include "art/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace art {
namespace {

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / std::max<size_t>(to - from, 1));
}

TEST(Sounds, EveryNamedSoundIsAudibleAndShapedForItsUse) {
  for (const std::string& name : SoundNames()) {
    auto pcm = SynthesizeByName(name);
    ASSERT_TRUE(pcm) << name;
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_GT(Rms(pcm->samples, 0, pcm->samples.size()), 500) << name;
    bool music = name == "win_loop" || name == "freegame_music" || name == "background";
    EXPECT_EQ(pcm->loops, music) << name;
    if (music) {
      EXPECT_GT(pcm->Seconds(), 1.5f) << name;
    } else {
      EXPECT_LT(pcm->Seconds(), 2.0f) << name;
      // One-shots fade out instead of stopping on a loud sample (an audible click).
      EXPECT_LT(std::abs(pcm->samples.back()), 600) << name;
    }
  }
  EXPECT_FALSE(SynthesizeByName("applause"));
}

TEST(Sounds, ClickIsShortAndFrontLoaded) {
  Pcm click = ClickSound();
  EXPECT_LT(click.Seconds(), 0.1f);
  size_t quarter = click.samples.size() / 4;
  EXPECT_GT(Rms(click.samples, 0, quarter), 4 * Rms(click.samples, 3 * quarter, click.samples.size()));
}

TEST(Sounds, SynthesisIsDeterministic) {
  EXPECT_EQ(CoinDropSound().samples, CoinDropSound().samples);
}

}  // namespace
}  // namespace art
