/*
 * Synthesises short effects and music loops as 16-bit samples. A sound function sizes a Track in
 * seconds, adds tones and noise to its float buffer, and ends with Finish, which scales and
 * converts the sum. SynthesizeByName maps a name to its function, and SoundNames lists the same
 * names, so the two must change together. Noise seeds are constants, so repeated calls give the
 * same samples.
 */
#include "art/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Mixing happens in float; the final pass limits and converts once.
struct Track {
  std::vector<float> s;
  explicit Track(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}

  // A note: `partials` are frequency ratios with their amplitudes; exponential decay.
  void Tone(float start, float length, float freq, float amp, float decay,
            std::initializer_list<std::pair<float, float>> partials = {{1, 1}},
            float attack = 0.004f, bool wrap = false) {
    size_t n = static_cast<size_t>(length * kRate);
    size_t first = static_cast<size_t>(start * kRate);
    for (size_t i = 0; i < n; ++i) {
      size_t at = first + i;
      if (at >= s.size()) {
        if (!wrap) break;
        // In BackgroundTrack the last pad starts at 14 s of a 16 s track and lasts 2.2 s, so its
        // final 0.2 s is mixed into the opening.
        at %= s.size();  // loops carry their tails round to the start
      }
      float t = i / float(kRate);
      float env = std::min(t / attack, 1.0f) * std::exp(-decay * t);
      float tail = std::min((length - t) / 0.01f, 1.0f);  // no click at the cut
      float v = 0;
      // A partial's ratio multiplies the base pitch: 2.76 on a 440 Hz note adds a sine at 1214.4
      // Hz.
      for (auto [ratio, a] : partials) v += a * std::sin(kTau * freq * ratio * t);
      s[at] += amp * env * tail * v;
    }
  }

  void Noise(float start, float length, float amp, float decay, uint32_t seed) {
    size_t first = static_cast<size_t>(start * kRate);
    float low = 0;
    for (size_t i = 0; i < static_cast<size_t>(length * kRate) && first + i < s.size(); ++i) {
      // A linear congruential step that relies on 32-bit unsigned wrap-around. The upper 23 bits
      // are then mapped to the range -1 to 1.
      seed = seed * 1664525u + 1013904223u;
      float white = ((seed >> 9) / float(1 << 23)) * 2 - 1;
      // A one-pole low-pass: moving only 35% of the way to each new value takes the edge off the
      // hiss.
      low += 0.35f * (white - low);
      s[first + i] += amp * std::exp(-decay * i / float(kRate)) * low;
    }
  }

  Pcm Finish(bool loops = false) const {
    Pcm out;
    out.sampleRate = kRate;
    out.loops = loops;
    // Starting above zero keeps the division below valid for a silent track.
    float peak = 1e-6f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // Loud mixes are turned down and quiet ones left alone: a peak of 1.8 gives a gain of 0.5. The
    // largest sample is then about 0.9 * 32767 = 29490, which fits int16_t.
    float gain = std::min(1.0f, 0.9f / peak);
    out.samples.reserve(s.size());
    for (float v : s) out.samples.push_back(static_cast<int16_t>(std::lround(v * gain * 32767)));
    return out;
  }
};

// Twelve semitones double the pitch: Note(0) is 440 Hz, Note(-12) is 220 Hz and Note(3) is about
// 523 Hz, a C.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// Bell partials are not whole multiples of the base, which sounds metallic; the warm set below
// uses plain harmonics.
const std::initializer_list<std::pair<float, float>> kBell = {{1, 1}, {2.76f, 0.4f}, {5.4f, 0.2f}};
const std::initializer_list<std::pair<float, float>> kWarm = {{1, 1}, {2, 0.35f}, {3, 0.15f}};

}  // namespace

Pcm ClickSound() {
  Track t(0.06f);
  t.Noise(0, 0.01f, 0.5f, 400, 7);
  t.Tone(0, 0.05f, 1800, 0.6f, 90, {{1, 1}, {2.3f, 0.3f}}, 0.0005f);
  return t.Finish();
}

Pcm ReelStopSound() {
  Track t(0.18f);
  // A falling thump: the pitch glide is written out sample by sample.
  float phase = 0;
  for (size_t i = 0; i < t.s.size(); ++i) {
    float time = i / float(kRate);
    float freq = 70 + 110 * std::exp(-time * 30);
    // Summing the phase keeps the wave continuous while the pitch falls from 180 Hz towards 70 Hz.
    phase += kTau * freq / kRate;
    t.s[i] += 0.9f * std::exp(-time * 22) * std::sin(phase);
  }
  t.Noise(0, 0.03f, 0.5f, 120, 11);
  return t.Finish();
}

Pcm CoinDropSound() {
  Track t(0.6f);
  const float pings[][2] = {{0.0f, 2400}, {0.07f, 2700}, {0.13f, 2250}, {0.21f, 2900}};
  for (auto [at, f] : pings) {
    t.Tone(at, 0.35f, f, 0.5f, 14, {{1, 1}, {1.48f, 0.6f}, {2.31f, 0.35f}}, 0.0008f);
  }
  t.Noise(0, 0.02f, 0.3f, 200, 3);
  return t.Finish();
}

Pcm ScatterSound() {
  Track t(1.0f);
  const int notes[] = {3, 7, 10, 15, 19};  // C E G C E, rising
  for (int i = 0; i < 5; ++i) t.Tone(i * 0.09f, 0.6f, Note(notes[i]), 0.45f, 6, kBell);
  return t.Finish();
}

Pcm WinLoopSound() {
  // Two bars of eighth notes at 140 beats a minute, so the loop length falls on a beat.
  const float eighth = 60.0f / 140 / 2;
  Track t(eighth * 16);
  const int arp[] = {3, 7, 10, 15, 10, 7, 3, 7, 5, 8, 12, 17, 12, 8, 5, 8};
  for (int i = 0; i < 16; ++i) {
    // A note lasts 0.3 s but an eighth only about 0.214 s, so the last one rings past the end and
    // needs the wrap.
    t.Tone(i * eighth, 0.3f, Note(arp[i]), 0.4f, 9, kBell, 0.003f, true);
  }
  for (int bar = 0; bar < 2; ++bar) {
    t.Tone(bar * eighth * 8, eighth * 8, Note(bar == 0 ? -21 : -19), 0.35f, 1.2f, kWarm, 0.01f, true);
  }
  return t.Finish(true);
}

Pcm EndWinSound() {
  Track t(1.3f);
  const int chord[] = {3, 7, 10, 15};
  for (int i = 0; i < 4; ++i) t.Tone(i * 0.06f, 1.1f, Note(chord[i]), 0.35f, 3, kWarm);
  t.Tone(0.3f, 1.0f, Note(22), 0.3f, 3.5f, kBell);
  return t.Finish();
}

Pcm BuffaloSound() {
  Track t(1.4f);
  // A bellow: a buzzy low voice with a slow vibrato, swelling then fading.
  float phase = 0;
  for (size_t i = 0; i < t.s.size(); ++i) {
    float time = i / float(kRate);
    float freq = 92 - 22 * time + 4 * std::sin(kTau * 5.5f * time);
    // Phase counts whole cycles here, not radians, so its fractional part gives the sawtooth
    // directly.
    phase += freq / kRate;
    float saw = 2 * (phase - std::floor(phase)) - 1;
    float env = std::sin(std::numbers::pi_v<float> * std::min(time / 1.4f, 1.0f));
    t.s[i] = 0.7f * env * (0.6f * saw + 0.4f * std::sin(kTau * phase * 2));
  }
  // Smooth the buzz so it reads as a throat, not a synthesiser.
  float low = 0;
  // Filters the buffer in place, each sample becoming the running low-pass value. The noise is
  // added afterwards and so keeps its brightness.
  for (float& v : t.s) v = low += 0.12f * (v - low);
  t.Noise(0, 1.2f, 0.08f, 2, 5);
  return t.Finish();
}

Pcm FreeGameMusic() {
  const float beat = 60.0f / 120;
  Track t(beat * 16);
  const int melody[] = {3, 5, 7, 10, 12, 10, 7, 5, 7, 10, 12, 15, 12, 10, 7, 5};
  for (int i = 0; i < 16; ++i) t.Tone(i * beat, beat * 0.9f, Note(melody[i]), 0.3f, 4, kBell, 0.005f, true);
  const int bass[] = {-21, -21, -16, -16};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      t.Tone((i * 4 + k) * beat, beat * 0.6f, Note(bass[i]), 0.35f, 6, kWarm, 0.005f, true);
    }
  }
  return t.Finish(true);
}

Pcm BackgroundTrack() {
  const float bar = 2.0f;
  Track t(bar * 8);
  // A minor, F, C, G as soft pads; each chord twice.
  const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}};
  for (int b = 0; b < 8; ++b) {
    // Integer division holds each chord for two bars: b = 0 and 1 give the first, 6 and 7 the
    // last.
    const int* c = chords[b / 2];
    for (int k = 0; k < 3; ++k) {
      t.Tone(b * bar, bar * 1.1f, Note(c[k] - 12), 0.12f, 0.8f, kWarm, 0.25f, true);
    }
    for (int k = 0; k < 4; ++k) {
      // k % 3 plays root, third, fifth and root again, one every half second, two octaves above
      // the pad.
      t.Tone(b * bar + k * bar / 4, 0.5f, Note(c[k % 3] + 12), 0.06f, 5, kBell, 0.01f, true);
    }
  }
  return t.Finish(true);
}

std::optional<Pcm> SynthesizeByName(std::string_view name) {
  if (name == "click") return ClickSound();
  if (name == "reel_stop") return ReelStopSound();
  if (name == "coin_drop") return CoinDropSound();
  if (name == "scatter") return ScatterSound();
  if (name == "win_loop") return WinLoopSound();
  if (name == "end_win") return EndWinSound();
  if (name == "buffalo") return BuffaloSound();
  if (name == "freegame_music") return FreeGameMusic();
  if (name == "background") return BackgroundTrack();
  return std::nullopt;
}

std::vector<std::string> SoundNames() {
  return {"click", "reel_stop", "coin_drop", "scatter", "win_loop",
          "end_win", "buffalo", "freegame_music", "background"};
}

}  // namespace art
