#pragma once
// Every sound the client plays, synthesised from oscillators and noise. Deterministic.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

// Mono 16-bit PCM.
struct Pcm {
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  bool loops = false;  // written to loop seamlessly (music, win loop)
  float Seconds() const { return samples.empty() ? 0.0f : samples.size() / float(sampleRate); }
};

Pcm ClickSound();
Pcm ReelStopSound();
Pcm CoinDropSound();
Pcm ScatterSound();
Pcm WinLoopSound();
Pcm EndWinSound();
Pcm BuffaloSound();
Pcm FreeGameMusic();
Pcm BackgroundTrack();

// "click", "reel_stop", "coin_drop", "scatter", "win_loop", "end_win", "buffalo",
// "freegame_music", "background"; nullopt for any other name.
std::optional<Pcm> SynthesizeByName(std::string_view name);
std::vector<std::string> SoundNames();

}  // namespace art
