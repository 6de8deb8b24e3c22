#pragma once
// The game's three sound effects, synthesised from parameter files and written as 16-bit PCM
// mono WAV at 44.1 kHz. Every sound is normalised to the peak its file asks for (never above
// -1 dBFS), so the loudest sample is known exactly.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "SourceText.h"

namespace makeassets {

inline constexpr int kSampleRate = 44100;

// siren.txt: tones of whole cycles each, so the loop point and every change of tone fall on a
// rising zero crossing and the looped sound has no click.
std::vector<std::int16_t> synthSiren(ParamFile& params);
// chime.txt: a short bright two-note pick-up.
std::vector<std::int16_t> synthChime(ParamFile& params);
// boom.txt: low-passed noise from a fixed seed plus a falling thump, both decaying.
std::vector<std::int16_t> synthBoom(ParamFile& params);

void saveWav(const std::vector<std::int16_t>& samples, const std::filesystem::path& path);

}  // namespace makeassets
