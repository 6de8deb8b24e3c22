/*
 * Builds each sound as a list of doubles from the settings in a ParamFile, scales it to 16-bit
 * samples, and separately writes such samples as a WAV file. The synth functions share one course:
 * check the rate, read settings, sum sines or filtered noise, normalise, then call finish. That
 * last call must follow all the reads, peak_db in normalise included, because it rejects settings
 * nobody has asked for. Levels inside a synth are only relative; the final scaling sets the
 * loudness.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "Rng.h"

namespace makeassets {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reading the rate also marks it as used, so finish accepts the line.
void checkRate(ParamFile& params) {
    if (params.integer("rate") != kSampleRate) {
        params.one("rate").fail("the game's sounds are 44100 Hz");
    }
}

// Scales to the requested peak and rounds to 16 bits.
std::vector<std::int16_t> normalise(const std::vector<double>& signal, ParamFile& params) {
    const double peakDb = params.real("peak_db");
    if (peakDb > -1.0) {
        params.one("peak_db").fail("peaks must stay at or under -1 dBFS");
    }
    double peak = 0.0;
    for (const double s : signal) {
        peak = std::max(peak, std::abs(s));
    }
    // A zero peak would make the division below yield NaN.
    if (peak == 0.0) {
        throw SourceError(params.name() + ": the sound is silent");
    }
    // floor, not round, so the loudest sample never exceeds the target
    const double target = std::floor(32767.0 * std::pow(10.0, peakDb / 20.0));
    // With peak_db at -1 the target is floor(32767 * 0.89125) = 29203, so samples stay within
    // -29203..29203 and fit 16 bits.
    std::vector<std::int16_t> out;
    out.reserve(signal.size());
    for (const double s : signal) {
        out.push_back(static_cast<std::int16_t>(std::lround(s / peak * target)));
    }
    return out;
}

// A linear fade over the last `seconds`, so a one-shot ends on silence.
void fadeOut(std::vector<double>& signal, double seconds) {
    // The minimum keeps a fade longer than the sound from indexing before its first sample.
    const auto n = std::min(signal.size(), static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        // Counts back from the end: with n = 4 the last sample is multiplied by 0, the ones before
        // it by 0.25, 0.5 and 0.75.
        signal[signal.size() - 1 - i] *= static_cast<double>(i) / n;
    }
}

std::size_t samplesFor(const SourceLine& line, double seconds) {
    if (seconds <= 0.0 || seconds > 5.0) {
        line.fail("a duration must be more than 0 and at most 5 seconds");
    }
    // Rounding keeps a product that lands a hair under a whole number from losing a sample; 0.5 s
    // gives 22050.
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

std::vector<std::pair<double, double>> partials(ParamFile& params) {
    // partials <ratio> <amplitude> ...
    const SourceLine& line = params.one("partials");
    // The key itself is a word, so complete pairs make the count odd: "partials 1 1 2 0.5" has
    // five words and gives two pairs.
    if (line.words.size() < 3 || line.words.size() % 2 == 0) {
        line.fail("partials come in pairs: ratio amplitude");
    }
    std::vector<std::pair<double, double>> out;
    for (std::size_t i = 1; i + 1 < line.words.size(); i += 2) {
        out.emplace_back(line.real(i), line.real(i + 1));
    }
    return out;
}

}  // namespace

std::vector<std::int16_t> synthSiren(ParamFile& params) {
    checkRate(params);
    const auto harmonics = partials(params);
    // A tone holds whole cycles of its base frequency, and only whole multiples of that frequency
    // are sure to complete whole cycles in the same samples.
    for (const auto& harmonic : harmonics) {
        const double ratio = harmonic.first;
        if (ratio != std::floor(ratio) || ratio < 1) {
            params.one("partials")
                .fail("siren partials must be whole harmonics to keep whole cycles");
        }
    }
    std::vector<double> signal;
    for (const SourceLine& tone : params.all("tone")) {
        const int freq = tone.integer(1);
        // The cycle check uses the rounded sample count. Over 22050 samples 440 Hz makes exactly
        // 220 cycles and passes, while 441 Hz makes 220.5 and fails.
        const std::size_t n = samplesFor(tone, tone.real(2));
        // whole cycles: freq * n / rate is a whole number
        if ((static_cast<long long>(freq) * static_cast<long long>(n)) % kSampleRate != 0) {
            tone.fail("a " + std::to_string(freq) + " Hz tone over " + std::to_string(n) +
                      " samples is not a whole number of cycles");
        }
        for (std::size_t i = 0; i < n; ++i) {
            // the phase from the integer sample count, so it cannot drift
            const long long cycle =
                (static_cast<long long>(freq) * static_cast<long long>(i)) % kSampleRate;
            // Dropping the completed cycles is harmless to the harmonics too, because a whole
            // ratio times a whole cycle is still a whole cycle.
            const double phase = 2.0 * kPi * static_cast<double>(cycle) / kSampleRate;
            double s = 0.0;
            for (const auto& [ratio, amp] : harmonics) {
                s += amp * std::sin(ratio * phase);
            }
            signal.push_back(s);
        }
    }
    // all() returns an empty list for a missing key instead of failing, so the absence is caught
    // here, before normalise would call the sound silent.
    if (signal.empty()) {
        throw SourceError(params.name() + ": the siren needs at least one 'tone'");
    }
    auto out = normalise(signal, params);
    params.finish();
    return out;
}

std::vector<std::int16_t> synthChime(ParamFile& params) {
    checkRate(params);
    const SourceLine& lengthLine = params.one("length");
    const std::size_t n = samplesFor(lengthLine, lengthLine.real(1));
    const double attack = params.real("attack");
    const auto parts = partials(params);
    std::vector<double> signal(n, 0.0);
    for (const SourceLine& note : params.all("note")) {
        // note <start s> <frequency Hz> <decay s>
        const double start = note.real(1);
        const double freq = note.real(2);
        const double decay = note.real(3);
        const auto first = static_cast<std::size_t>(start * kSampleRate);
        // A note that starts at or after the end of the sound adds nothing, as the loop is never
        // entered.
        for (std::size_t i = first; i < n; ++i) {
            const double t = static_cast<double>(i - first) / kSampleRate;
            // Rises in a straight line to full level over attack seconds while the exponential
            // decay already runs.
            const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
            double s = 0.0;
            for (const auto& [ratio, amp] : parts) {
                // higher partials die faster, which keeps the tail sweet
                s += amp * std::exp(-t * ratio / (decay * 2.0)) *
                     std::sin(2.0 * kPi * freq * ratio * t);
            }
            // Added, not assigned, so that a note can ring on under the next one.
            signal[i] += env * s;
        }
    }
    // The fade comes before normalise, so the peak is measured on the samples that are really
    // written.
    fadeOut(signal, params.real("fade"));
    auto out = normalise(signal, params);
    params.finish();
    return out;
}

std::vector<std::int16_t> synthBoom(ParamFile& params) {
    checkRate(params);
    const SourceLine& lengthLine = params.one("length");
    const std::size_t n = samplesFor(lengthLine, lengthLine.real(1));
    // The seed fixes the whole noise sequence, so an unchanged parameter file repeats the same
    // noise.
    Rng rng(static_cast<std::uint32_t>(params.integer("seed")));
    const double attack = params.real("attack");
    const double fastDecay = params.real("noise_decay", 1);
    const double slowDecay = params.real("noise_decay", 2);
    const double slowShare = params.real("noise_decay", 3);
    const double cutFrom = params.real("cutoff", 1);
    const double cutTo = params.real("cutoff", 2);
    const double thumpFrom = params.real("thump", 1);
    const double thumpTo = params.real("thump", 2);
    const double thumpDecay = params.real("thump", 3);
    const double thumpMix = params.real("thump", 4);

    std::vector<double> signal(n, 0.0);
    double low1 = 0.0;
    double low2 = 0.0;
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Progress through the sound, from 0 to just under 1; both the cut-off and the thump's
        // pitch glide along it.
        const double k = static_cast<double>(i) / n;
        // the rumble darkens as it dies away: the low-pass cut-off falls exponentially
        const double cutoff = cutFrom * std::pow(cutTo / cutFrom, k);
        // Smoothing factor of a one-pole low-pass: a cut-off of 1000 Hz gives 1 - exp(-0.1425),
        // about 0.133.
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
        // Two such stages in series cut the highs more steeply than one. Both carry their state
        // from sample to sample, and each sample draws exactly one random number.
        low1 += a * (rng.signedUnit() - low1);
        low2 += a * (low1 - low2);
        // Blends a fast and a slow decay whose weights add up to 1, so slowShare decides how much
        // of the noise lingers.
        const double env =
            std::min(1.0, t / attack) *
            ((1.0 - slowShare) * std::exp(-t / fastDecay) + slowShare * std::exp(-t / slowDecay));
        const double thumpFreq = thumpFrom * std::pow(thumpTo / thumpFrom, k);
        // The phase is summed step by step because the frequency changes with each sample;
        // computing it as frequency times time would bend the pitch glide.
        thumpPhase += 2.0 * kPi * thumpFreq / kSampleRate;
        const double thump = thumpMix * std::exp(-t / thumpDecay) * std::sin(thumpPhase);
        // The thump shares the attack ramp but has its own decay. The factor 3.0 only shifts the
        // balance towards the noise, as normalise resets the overall level.
        signal[i] = env * low2 * 3.0 + std::min(1.0, t / attack) * thump;
    }
    fadeOut(signal, params.real("fade"));
    auto out = normalise(signal, params);
    params.finish();
    return out;
}

void saveWav(const std::vector<std::int16_t>& samples, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    // Shifting out the low byte first gives the little-endian order WAV requires, whatever the
    // byte order of the machine.
    const auto put32 = [&out](std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    const auto put16 = [&out](std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. One second of sound has 88200 data bytes, so 88236 is stored.
    put32(36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(16);
    put16(1);  // PCM
    put16(kChannels);
    put32(kSampleRate);
    // Bytes per second, 88200 here; the next field is the bytes per sample frame, 2.
    put32(kSampleRate * kChannels * kBits / 8);
    put16(kChannels * kBits / 8);
    put16(kBits);
    out.write("data", 4);
    put32(dataBytes);
    for (const std::int16_t s : samples) {
        put16(static_cast<std::uint16_t>(s));
    }
    // A failed write leaves the stream in its error state, so one check here covers the writes
    // above.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace makeassets
