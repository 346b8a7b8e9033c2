// The display tests of the player: the fake audio sink of GStreamer (no sound device needed)
// and a lesson file written by the test itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Files.h"

namespace mediatest {

// Makes the fake sink the automatic audio sink; runs before GStreamer starts.
inline bool UseFakeAudioSink() {
  setenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX", 1);
  return true;
}

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A tone of the given seconds as 16-bit mono PCM at 8000 samples a second.
inline std::string ToneWav(int seconds) {
  const std::uint32_t rate = 8000, samples = rate * static_cast<std::uint32_t>(seconds);
  std::string data;
  data.reserve(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
    PutLe(data, static_cast<std::uint16_t>(v), 2);
  }
  std::string wav = "RIFF";
  PutLe(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
  wav += "WAVEfmt ";
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, rate, 4);
  PutLe(wav, rate * 2, 4);
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  wav += "data";
  PutLe(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

// lesson.wav (4 seconds) in the folder; its path.
inline std::string WriteLesson(const std::string& folder, const char* name = "lesson.wav") {
  const std::string path = plat::JoinPath(folder, name);
  plat::WriteFileAtomic(path, ToneWav(4));
  return path;
}

}  // namespace mediatest
