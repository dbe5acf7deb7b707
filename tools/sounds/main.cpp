// Writes the game's sound clips into a content folder: short synthesised sounds, 16-bit mono at
// 44.1 kHz, the same bytes on every run (fixed noise seeds, no clock).
//
//   sounds <content folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Assets.h"

namespace {

constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

using Wave = std::vector<double>;

int Samples(double seconds) {
  return static_cast<int>(std::lround(seconds * Rate));
}

// A small fixed generator, so that the noise is the same everywhere (std's distributions are not).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
  double Next() {  // in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Partials of a tone: multiples of the fundamental with their weights.
struct Partial {
  double ratio;
  double weight;
};
const std::vector<Partial> Sine = {{1.0, 1.0}};
const std::vector<Partial> Squarish = {{1.0, 1.0}, {3.0, 0.3}, {5.0, 0.12}};
const std::vector<Partial> Bright = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}};
const std::vector<Partial> Brass = {{1.0, 1.0},  {2.0, 0.6}, {3.0, 0.42}, {4.0, 0.28},
                                    {5.0, 0.18}, {6.0, 0.1}, {7.0, 0.06}, {8.0, 0.03}};
const std::vector<Partial> Bell = {{1.0, 1.0}, {2.0, 0.25}, {4.1, 0.08}};

// A tone gliding exponentially from f0 to f1 over `glide` seconds (then holding f1), with an
// optional vibrato, shaped by `envelope(t)`.
struct Tone {
  double seconds;
  double f0;
  double f1;
  double glide;
  const std::vector<Partial>* partials = &Sine;
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;  // a fraction of the frequency
  double vibratoFrom = 0.0;   // seconds
};

Wave Render(const Tone& tone, const std::function<double(double)>& envelope) {
  Wave w(static_cast<std::size_t>(Samples(tone.seconds)));
  double phase = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double g = tone.glide > 0.0 ? std::min(t / tone.glide, 1.0) : 1.0;
    double f = tone.f0 * std::pow(tone.f1 / tone.f0, g);
    if (tone.vibratoDepth > 0.0 && t >= tone.vibratoFrom) {
      f *= 1.0 + tone.vibratoDepth * std::sin(TwoPi * tone.vibratoRate * (t - tone.vibratoFrom));
    }
    phase += f / Rate;
    phase -= std::floor(phase);
    double v = 0.0;
    for (const Partial& p : *tone.partials)
      v += p.weight * std::sin(TwoPi * p.ratio * phase);
    w[i] = v * envelope(t);
  }
  return w;
}

// Attack then exponential decay.
std::function<double(double)> Pluck(double attack, double decay) {
  return [=](double t) {
    return (t < attack ? t / attack : 1.0) * std::exp(-std::max(t - attack, 0.0) / decay);
  };
}

// Attack, hold, then a linear release over the last `release` seconds of `seconds`.
std::function<double(double)> Held(double attack, double seconds, double release) {
  return [=](double t) {
    const double a = t < attack ? t / attack : 1.0;
    const double r = t > seconds - release ? std::max((seconds - t) / release, 0.0) : 1.0;
    return a * r;
  };
}

Wave NoiseBurst(double seconds, std::uint32_t seed, double lowCut, double highCut,
                const std::function<double(double)>& envelope) {
  Noise n(seed);
  Wave w(static_cast<std::size_t>(Samples(seconds)));
  // Three one-pole low-passes for the top of the band (steep enough to take the hiss off), and
  // one more, subtracted, for its bottom.
  const double aHigh = 1.0 - std::exp(-TwoPi * highCut / Rate);
  const double aLow = 1.0 - std::exp(-TwoPi * lowCut / Rate);
  double top[3] = {0.0, 0.0, 0.0};
  double bottom = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    double x = n.Next();
    for (double& stage : top) {
      stage += aHigh * (x - stage);
      x = stage;
    }
    bottom += aLow * (x - bottom);
    w[i] = (x - bottom) * envelope(static_cast<double>(i) / Rate);
  }
  return w;
}

void MixInto(Wave& into, const Wave& w, double at, double gain = 1.0) {
  const std::size_t offset = static_cast<std::size_t>(Samples(at));
  if (into.size() < offset + w.size()) into.resize(offset + w.size(), 0.0);
  for (std::size_t i = 0; i < w.size(); ++i)
    into[offset + i] += gain * w[i];
}

// Short raised-cosine fades at both ends, so that no clip starts or stops with a step, then the
// peak brought to `peak` of full scale.
engine::SoundClip Finish(Wave w, double peak, double fadeIn = 0.002, double fadeOut = 0.01) {
  const std::size_t in = static_cast<std::size_t>(Samples(fadeIn));
  const std::size_t out = static_cast<std::size_t>(Samples(fadeOut));
  for (std::size_t i = 0; i < in && i < w.size(); ++i) {
    w[i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(in));
  }
  for (std::size_t i = 0; i < out && i < w.size(); ++i) {
    w[w.size() - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(out));
  }
  double max = 0.0;
  for (double v : w)
    max = std::max(max, std::abs(v));
  const double scale = max > 0.0 ? peak / max : 0.0;
  engine::SoundClip clip;
  clip.sampleRate = Rate;
  clip.channels = 1;
  clip.samples.reserve(w.size());
  for (double v : w) {
    const double s = std::clamp(std::round(v * scale * 32767.0), -32768.0, 32767.0);
    clip.samples.push_back(static_cast<std::int16_t>(s));
  }
  return clip;
}

// Two quick notes up: the classic coin.
engine::SoundClip CoinPickup() {
  Wave w;
  MixInto(w, Render({0.07, 987.77, 987.77, 0.0, &Squarish}, Pluck(0.002, 0.2)), 0.0);
  MixInto(w, Render({0.16, 1318.51, 1318.51, 0.0, &Squarish}, Pluck(0.002, 0.06)), 0.06);
  return Finish(w, 0.8);
}

// The same two notes down, softer: coins going out.
engine::SoundClip CoinSpent() {
  Wave w;
  MixInto(w, Render({0.08, 1318.51, 1318.51, 0.0, &Bright}, Pluck(0.002, 0.2)), 0.0);
  MixInto(w, Render({0.17, 987.77, 987.77, 0.0, &Bright}, Pluck(0.002, 0.07)), 0.07);
  MixInto(w, NoiseBurst(0.05, 19, 3000.0, 9000.0, Pluck(0.001, 0.012)), 0.0, 0.25);
  return Finish(w, 0.7);
}

// A pop: a quick downward blip with a breath of noise at its start. Played at many pitches.
engine::SoundClip Pop() {
  Wave w = Render({0.14, 900.0, 220.0, 0.06}, Pluck(0.001, 0.035));
  MixInto(w, NoiseBurst(0.02, 7, 400.0, 5000.0, Pluck(0.0005, 0.004)), 0.0, 0.35);
  return Finish(w, 0.85, 0.001, 0.01);
}

// A bright rising arpeggio.
engine::SoundClip FinishLine() {
  const double notes[] = {1046.5, 1318.51, 1567.98, 2093.0};
  Wave w;
  for (int i = 0; i < 4; ++i) {
    const double len = i == 3 ? 0.24 : 0.12;
    MixInto(w, Render({len, notes[i], notes[i], 0.0, &Bright}, Pluck(0.003, i == 3 ? 0.09 : 0.05)), 0.08 * i);
  }
  MixInto(w, NoiseBurst(0.48, 23, 5000.0, 12000.0, Pluck(0.01, 0.15)), 0.0, 0.08);
  return Finish(w, 0.8);
}

// A short fanfare: three notes up to a held, swelling chord.
engine::SoundClip Success() {
  const double seconds = 1.5;
  Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0);
  const double lead[] = {392.0, 523.25, 659.26};
  for (int i = 0; i < 3; ++i) {
    MixInto(w, Render({0.16, lead[i], lead[i], 0.0, &Brass}, Held(0.012, 0.16, 0.03)), 0.15 * i, 0.8);
  }
  const double chord[] = {523.25, 659.26, 783.99, 1046.5};
  const double held = seconds - 0.45;
  for (int i = 0; i < 4; ++i) {
    Tone t{held, chord[i], chord[i], 0.0, &Brass, 5.5, 0.004, 0.15};
    MixInto(w, Render(t, Held(0.015, held, 0.45)), 0.45, i == 0 ? 0.8 : 0.55);
  }
  return Finish(w, 0.8, 0.003, 0.05);
}

// A dull hit: a low thump falling in pitch, and a muffled knock.
engine::SoundClip FailHit() {
  Wave w = Render({0.35, 110.0, 55.0, 0.2}, Pluck(0.002, 0.09));
  MixInto(w, NoiseBurst(0.12, 11, 60.0, 450.0, Pluck(0.001, 0.03)), 0.0, 2.0);
  return Finish(w, 0.9, 0.001, 0.02);
}

// A falling whistle.
engine::SoundClip FallDeath() {
  Tone t{0.8, 1800.0, 260.0, 0.8, &Sine, 7.0, 0.01, 0.05};
  return Finish(Render(t, Held(0.02, 0.8, 0.15)), 0.7);
}

// Wind in wings, two whooshes a second. Built only from partials with whole numbers of cycles in
// the clip and an envelope that is zero at both ends, so that it loops without a seam or a click.
engine::SoundClip Flying() {
  const double seconds = 1.0;
  const std::size_t n = static_cast<std::size_t>(Samples(seconds));
  Noise phases(31);
  struct P {
    double f, w, phase;
  };
  std::vector<P> partials;
  for (int f = 150; f <= 1600; f += 3) {
    partials.push_back(
        {static_cast<double>(f) / seconds, 1.0 / std::sqrt(static_cast<double>(f)), Pi * phases.Next()});
  }
  Wave w(n, 0.0);
  for (const P& p : partials) {
    const double step = TwoPi * p.f / Rate;
    for (std::size_t i = 0; i < n; ++i)
      w[i] += p.w * std::sin(step * static_cast<double>(i) + p.phase);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const double s = std::sin(TwoPi * static_cast<double>(i) / static_cast<double>(n));
    w[i] *= s * s;
  }
  return Finish(w, 0.7, 0.0, 0.0);
}

// A quick rising blip.
engine::SoundClip Multiplier() {
  return Finish(Render({0.2, 600.0, 1200.0, 0.08, &Bright}, Pluck(0.003, 0.07)), 0.75);
}

// A metallic clink: inharmonic partials that die away at their own rates.
engine::SoundClip WeaponAdd() {
  const double f = 1200.0;
  const Partial parts[] = {{1.0, 1.0}, {2.76, 0.6}, {5.40, 0.35}, {8.93, 0.2}};
  const double decays[] = {0.12, 0.07, 0.05, 0.03};
  Wave w;
  for (int i = 0; i < 4; ++i) {
    MixInto(w, Render({0.35, f * parts[i].ratio, f * parts[i].ratio, 0.0}, Pluck(0.001, decays[i])), 0.0,
            parts[i].weight);
  }
  return Finish(w, 0.75, 0.001, 0.02);
}

// A squishy upward bloop.
engine::SoundClip ColorBlob() {
  Tone t{0.22, 180.0, 520.0, 0.12, &Bright, 30.0, 0.03, 0.0};
  return Finish(Render(t, Pluck(0.005, 0.07)), 0.8);
}

// A rising sweep with a rush of air.
engine::SoundClip SpeedBoost() {
  Tone t{0.45, 300.0, 1400.0, 0.4, &Brass};
  Wave w = Render(t, Held(0.03, 0.45, 0.12));
  MixInto(w, NoiseBurst(0.45, 43, 1500.0, 8000.0, Held(0.2, 0.45, 0.2)), 0.0, 0.6);
  return Finish(w, 0.75);
}

// The two wing-collect dings, a fifth apart.
engine::SoundClip CollectA() {
  return Finish(Render({0.28, 1567.98, 1567.98, 0.0, &Bell}, Pluck(0.002, 0.09)), 0.75);
}
engine::SoundClip CollectB() {
  return Finish(Render({0.28, 2093.0, 2093.0, 0.0, &Bell}, Pluck(0.002, 0.08)), 0.75);
}

// Wing flaps: soft bursts of filtered noise.
engine::SoundClip Flap(std::uint32_t seed, double low, double high, double attack) {
  return Finish(NoiseBurst(0.12, seed, low, high, Pluck(attack, 0.03)), 0.7);
}

// A short, dry click.
engine::SoundClip ButtonChoice() {
  Wave w = Render({0.05, 2200.0, 2200.0, 0.0}, Pluck(0.0005, 0.008));
  MixInto(w, NoiseBurst(0.01, 5, 2000.0, 10000.0, Pluck(0.0003, 0.002)), 0.0, 0.5);
  return Finish(w, 0.8, 0.0005, 0.008);
}

// Soft blips up and down.
engine::SoundClip Blip(double from, double to) {
  return Finish(Render({0.12, from, to, 0.07}, Pluck(0.005, 0.04)), 0.6);
}

struct Output {
  const char* name;
  std::function<engine::SoundClip()> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content folder>\n", argc > 0 ? argv[0] : "sounds");
    return 2;
  }
  const std::vector<Output> outputs = {
      {"CoinPickup", CoinPickup},
      {"WeaponCollect", Pop},
      {"FinishLine", FinishLine},
      {"Success", Success},
      {"FailHit", FailHit},
      {"Flying", Flying},
      {"Multiplier", Multiplier},
      {"WeaponAdd", WeaponAdd},
      {"FallDeath", FallDeath},
      {"ColorBlob", ColorBlob},
      {"SpeedBoost", SpeedBoost},
      {"COL_A", CollectA},
      {"COL_B", CollectB},
      {"Flap1", [] { return Flap(101, 300.0, 1200.0, 0.008); }},
      {"Flap2", [] { return Flap(202, 450.0, 1800.0, 0.012); }},
      {"ButtonChoice", ButtonChoice},
      {"Next", [] { return Blip(660.0, 990.0); }},
      {"Previous", [] { return Blip(990.0, 660.0); }},
      {"CoinSpent", CoinSpent},
  };
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sound" / "SFX";
  try {
    for (const Output& o : outputs)
      engine::WriteWav(folder / (std::string(o.name) + ".wav"), o.make());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
