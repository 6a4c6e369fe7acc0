// Writes the game's sound content: short synthesised WAV clips (tones, chords, noise bursts,
// sweeps) and, for the sound effects, the one-object templates that hold their audio source.
// Everything is computed from fixed formulas and a fixed-seed noise source, so a rerun writes
// the same bytes.   Usage: synth-sounds [content/Resources]
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Builds sounds as buffers of doubles and stores them as mono 16-bit WAV files at this many
// samples a second. The Add functions mix into a buffer that Silence has sized, so layers sum
// freely and may pass 1.0, and WriteWav scales the result to a common peak before rounding. main
// runs the effect table, then the Shepard ladder, then the music pieces, and gathers every write's
// success into one exit code.
constexpr int c_rate = 22050;
constexpr double c_pi = 3.14159265358979323846;

using Samples = std::vector<double>;

// A linear congruential generator that relies on uint32_t wrapping around. The fixed seed makes
// each new instance give the same sequence.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    double Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat soonest in such a generator. The 24 bits left,
        // divided by 2^23, run from 0 to just under 2, so the result can be -1 but never quite 1.
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

// The length is rounded to the nearest sample: 0.035 s is 771.75 samples and gives 772.
Samples Silence(double seconds) { return Samples(size_t(std::lround(seconds * c_rate)), 0.0); }

// Equal temperament from note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 gives 880 and
// 57 gives 220.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Attack and exponential decay, as struck or plucked sounds have.
double Envelope(double t, double attack, double decay) {
    // Both branches meet at 1 when t equals attack, so there is no jump. After that the level
    // falls to about 37% every decay seconds; decay must not be zero.
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Adds to what the buffer already holds and drops whatever would run past its end. start and
// seconds must not be negative, since both are converted to size_t.
void AddTone(Samples& s, double start, double seconds, double hz, double amplitude, double attack, double decay) {
    size_t from = size_t(start * c_rate), n = size_t(seconds * c_rate);
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
        double t = double(i) / c_rate;
        // A little second harmonic makes the tones less bare.
        double v = std::sin(2 * c_pi * hz * t) + 0.3 * std::sin(4 * c_pi * hz * t);
        s[from + i] += amplitude * Envelope(t, attack, decay) * v;
    }
}

// Starts at the first sample of the buffer; to place a sweep later, render it into a buffer of its
// own and mix that in, as Music does.
void AddSweep(Samples& s, double seconds, double fromHz, double toHz, double amplitude) {
    double phase = 0;
    size_t n = std::min(s.size(), size_t(seconds * c_rate));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / n;
        // Sums the phase sample by sample, because the frequency changes. Multiplying the current
        // frequency by the elapsed time instead would make the pitch run past toHz.
        phase += 2 * c_pi * (fromHz + (toHz - fromHz) * t) / c_rate;
        // t runs from 0 to 1 here, not in seconds, so the half sine swells from silence and
        // returns to it without a click at either end.
        s[i] += amplitude * std::sin(phase) * std::sin(c_pi * t);
    }
}

// Noise through a one-pole low-pass whose corner moves from one frequency to another.
void AddNoise(Samples& s, double seconds, double fromHz, double toHz, double amplitude, double decay) {
    // A fresh generator per call keeps each burst independent of how many effects were made before
    // it.
    Noise noise;
    double y = 0;
    size_t n = std::min(s.size(), size_t(seconds * c_rate));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / c_rate;
        double hz = fromHz + (toHz - fromHz) * double(i) / n;
        // The share of the gap to the new noise value that y closes in one sample. A 600 Hz corner
        // gives about 0.16, a dull sound; 4000 Hz gives about 0.68, a brighter one.
        double a = 1 - std::exp(-2 * c_pi * hz / c_rate);
        y += a * (noise.Next() - y);
        s[i] += amplitude * y * Envelope(t, 0.005, decay);
    }
}

// A loop: whole cycles of every partial over its length, so the end meets the start.
Samples Drone(double seconds, const std::vector<double>& notes, double amplitude, double wobbleHz) {
    Samples s = Silence(seconds);
    for (double note : notes) {
        // Moves the pitch to the nearest whole number of cycles: note 52 is 164.81 Hz, or 329.6
        // cycles in 2 s, and becomes 330 cycles at 165 Hz.
        double hz = std::round(Midi(note) * seconds) / seconds;
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / c_rate;
            // The wobble is not rounded, so callers must pass a rate that makes whole cycles too,
            // such as 0.5 Hz over 2 s. It moves the level between 0.5 and 1.
            double wobble = 0.75 + 0.25 * std::sin(2 * c_pi * wobbleHz * t);
            s[i] += amplitude * wobble * std::sin(2 * c_pi * hz * t);
        }
    }
    return s;
}

// A Shepard tone: octaves under a fixed bell over pitch, so that a rising ladder seems endless.
Samples Shepard(int step) {
    Samples s = Silence(0.45);
    for (int octave = 0; octave < 6; ++octave) {
        double note = 36 + step + 12 * octave;
        // The bell is centred on note 66, the middle of the 36 to 96 range at step 0. There the
        // outermost octaves get a factor of about 0.004 and note 60 about 0.8, so notes enter and
        // leave at the edges unheard.
        double x = (note - 66) / 18.0;
        AddTone(s, 0, 0.45, Midi(note), 0.22 * std::exp(-x * x * 2), 0.01, 0.15);
    }
    return s;
}

// A short piece for the music fallbacks: a bass line and chords over a beat, looping.
Samples Music(double seconds, double bpm, const std::vector<std::vector<double>>& chords) {
    Samples s = Silence(seconds);
    double beat = 60.0 / bpm;
    int beats = int(seconds / beat);
    for (int b = 0; b < beats; ++b) {
        // Each chord holds for four beats and the list then repeats. At 120 bpm, 4 s has 8 beats,
        // so two chords get four each. Neither the list nor a chord may be empty.
        const auto& chord = chords[size_t(b / 4) % chords.size()];
        double at = b * beat;
        // The chord's first note serves as the bass, an octave down on every beat; the others
        // sound together for two beats at a time.
        AddTone(s, at, beat, Midi(chord[0] - 12), 0.3, 0.01, 0.25);
        if (b % 2 == 0)
            for (size_t k = 1; k < chord.size(); ++k) AddTone(s, at, 2 * beat, Midi(chord[k]), 0.12, 0.03, 0.5);
        Samples kick = Silence(0.12);
        AddSweep(kick, 0.12, 120, 45, 0.5);
        for (size_t i = 0; i < kick.size() && size_t(at * c_rate) + i < s.size(); ++i) s[size_t(at * c_rate) + i] += kick[i];
    }
    return s;
}

// Scales quiet clips up as well as loud ones down. An all-zero buffer is left alone, which avoids
// dividing by zero.
void Normalise(Samples& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : s) v *= peak / m;
}

// Takes the samples by value, so normalising leaves the caller's buffer unchanged.
bool WriteWav(const fs::path& file, Samples s) {
    Normalise(s, 0.8);
    std::vector<char> bytes;
    // Writes the low byte first, as WAV needs, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(char(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(char(v >> (8 * i))); };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    uint32_t dataBytes = uint32_t(s.size() * 2);
    // 36 is what follows the size field before the samples: 4 bytes for WAVE, 24 for the format
    // chunk and 8 for the data chunk's header.
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(c_rate); u32(c_rate * 2); u16(2); u16(16);
    tag("data"); u32(dataBytes);
    // The clamp keeps the rounded value within 16 bits; going through int16_t keeps negative
    // samples in two's complement.
    for (double v : s) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

struct Effect {
    const char* name;
    std::function<Samples()> make;
    bool loop;
    float spatialBlend;
    const char* group;
};

// Does not create the folder, so WriteWav for the same path has to run first. clipPath has no
// ending, and its last part becomes the object's name; e.name is not read.
bool WriteTemplate(const fs::path& file, const std::string& clipPath, const Effect& e) {
    nlohmann::json fields = {{"clip", clipPath},          {"loop", e.loop},
                             {"playOnAwake", false},      {"spatialBlend", e.spatialBlend},
                             {"minDistance", 20},         {"maxDistance", 300},
                             {"outputMixer", "Audio/MainMixer"}, {"outputGroup", e.group}};
    nlohmann::json doc = {{"name", fs::path(clipPath).filename().string()},
                          {"components", nlohmann::json::array({{{"type", "Platform.AudioSource"}, {"fields", fields}}})}};
    std::ofstream out(file);
    out << doc.dump(2) << "\n";
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("content/Resources");
    // Later notes start later but all end together: with four notes, 0.6 s and a stagger of 0.07,
    // the last starts at 0.21 and lasts 0.39. The last start must stay within seconds.
    auto chord = [](std::vector<double> notes, double seconds, double stagger) {
        Samples s = Silence(seconds);
        for (size_t i = 0; i < notes.size(); ++i)
            AddTone(s, double(i) * stagger, seconds - double(i) * stagger, Midi(notes[i]), 0.3, 0.01, seconds / 3);
        return s;
    };
    // Full amplitude is fine here because WriteWav rescales; levels matter only relative to layers
    // added on top.
    auto noise = [](double seconds, double fromHz, double toHz, double decay) {
        Samples s = Silence(seconds);
        AddNoise(s, seconds, fromHz, toHz, 1.0, decay);
        return s;
    };
    auto sweep = [](double seconds, double fromHz, double toHz) {
        Samples s = Silence(seconds);
        AddSweep(s, seconds, fromHz, toHz, 1.0);
        return s;
    };
    // The entries capture the helpers above by reference, so the table must not outlive them.
    const std::vector<Effect> effects = {
        {"SuccessSound", [&] { return chord({72, 76, 79, 84}, 0.6, 0.07); }, false, 0, "Effects"},
        {"ShootSuccessSound", [&] { return chord({79, 86}, 0.35, 0.06); }, false, 0, "Effects"},
        {"OffensiveAmbientSound", [] { return Drone(2.0, {45, 52, 57}, 0.3, 0.5); }, true, 0, "Effects"},
        {"SwipeSound", [&] { return noise(0.18, 600, 4000, 0.06); }, false, 0, "Effects"},
        {"TapDotTargetSound", [&] { return chord({91}, 0.09, 0); }, false, 0, "Effects"},
        {"LevelProgression", [&] { return chord({67, 71, 74}, 0.7, 0.0); }, false, 0, "Effects"},
        {"BeamLoop", [] { return Drone(1.0, {40, 47, 64}, 0.3, 8); }, true, 0.5f, "Effects"},
        {"InplaceBeamShot", [&] { return sweep(0.4, 1800, 200); }, false, 0.5f, "Effects"},
        {"EnemyShieldBurstAudio", [&] {
             Samples s = noise(0.4, 3000, 500, 0.1);
             AddTone(s, 0, 0.4, Midi(84), 0.4, 0.005, 0.1);
             return s;
         }, false, 0, "Effects"},
        {"EnemyExplosion", [&] { return noise(0.8, 900, 80, 0.25); }, false, 0.5f, "Effects"},
        {"BossAppear", [&] { return chord({33, 40, 45, 48}, 1.2, 0.15); }, false, 0, "Effects"},
        {"RailgunIndicator", [&] { return sweep(1.0, 300, 2400); }, false, 0, "Effects"},
        {"RailgunShot", [&] {
             Samples s = noise(0.5, 6000, 300, 0.12);
             AddSweep(s, 0.2, 900, 90, 0.6);
             return s;
         }, false, 0, "Effects"},
        {"BulletShot", [&] { return sweep(0.12, 1400, 500); }, false, 0.5f, "Effects"},
        {"RocketLoop", [] { return Drone(1.0, {38, 45}, 0.3, 12); }, true, 0.5f, "Effects"},
        {"RocketLaunch", [&] {
             Samples s = noise(0.45, 2500, 250, 0.15);
             AddSweep(s, 0.3, 220, 70, 0.5);
             return s;
         }, false, 0.5f, "Effects"},
        {"BulletPassBy", [&] { return sweep(0.3, 900, 350); }, false, 0, "Effects"},
        {"TypeWriterKey", [&] { return noise(0.035, 5000, 1800, 0.008); }, false, 0, "Effects"},
    };
    bool ok = true;
    for (const Effect& e : effects) {
        std::string path = std::string("Sounds/") + e.name;
        // The call stands before && ok so that one failure does not skip the remaining files.
        ok = WriteWav(root / (path + ".wav"), e.make()) && ok;
        ok = WriteTemplate(root / (path + ".json"), path, e) && ok;
    }
    // The collectible ladder: Shepard tones a whole tone apart.
    for (int i = 0; i < 6; ++i) {
        std::string path = "Shepards/Shepard" + std::to_string(i + 1);
        // Steps run 0, 2, up to 10; a seventh would be 12, an octave up, which sounds nearly like
        // the first.
        ok = WriteWav(root / (path + ".wav"), Shepard(2 * i)) && ok;
        // Only the loop, blend and group of this Effect are used, so its name and maker can stay
        // empty.
        ok = WriteTemplate(root / (path + ".json"), path, Effect{"", nullptr, false, 0, "Effects"}) && ok;
    }
    // Built-in music under the names the level music falls back to, and one level's own piece.
    ok = WriteWav(root / "BaseMusic/1_OrchestralAction.wav", Music(4.0, 120, {{45, 57, 60, 64}, {41, 53, 57, 60}})) && ok;
    ok = WriteWav(root / "BaseMusic/m1_epic_ConcertoForStrings&Steel.wav",
                  Music(4.0, 90, {{38, 50, 53, 57}, {43, 55, 58, 62}})) && ok;
    ok = WriteWav(root / "BaseMusic/FrozenZoneTheme.wav", Music(4.0, 105, {{40, 52, 55, 59}, {36, 48, 52, 55}})) && ok;
    // One piece a world: hot and driving, eerie, wide, bright.
    ok = WriteWav(root / "BaseMusic/MeltingPointTheme.wav", Music(4.0, 132, {{38, 50, 53, 57}, {34, 46, 50, 53}})) && ok;
    ok = WriteWav(root / "BaseMusic/MysteryGooTheme.wav", Music(4.0, 84, {{41, 53, 56, 61}, {40, 52, 55, 60}})) && ok;
    ok = WriteWav(root / "BaseMusic/OuterSpaceTheme.wav", Music(4.0, 96, {{36, 48, 55, 62}, {41, 53, 60, 64}})) && ok;
    ok = WriteWav(root / "BaseMusic/GalaxyCenterTheme.wav", Music(4.0, 140, {{43, 55, 59, 62}, {48, 60, 64, 67}})) && ok;
    if (!ok) {
        std::cerr << "synth-sounds: could not write every file under " << root << "\n";
        return 1;
    }
    std::cout << "synth-sounds: wrote the sounds under " << root << "\n";
    return 0;
}
