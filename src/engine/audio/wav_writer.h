#pragma once

#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Writes the clip as a 16-bit mono PCM WAV file at 44100 Hz, for listening to and measuring the
/// synthesised sounds outside the game. Returns false (logged) when the file cannot be written.
bool WriteWav(const std::string& path, const AudioClip& clip);

} // namespace engine
