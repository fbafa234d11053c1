// The short sounds of play. Each is a few voices with their own envelopes, mixed, softened by a
// low-pass and brought to a level that sits well under the music without ever clipping.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "sound_gen/clip.h"
#include "sound_gen/dsp.h"

namespace plumora::sound_gen {
namespace {

using Kind = Biquad::Kind;

// `sample(t)` gives the mix at t seconds; it is called once per sample, in order, so it may keep
// state (phases, filters, noise).
template <class Sample>
Clip MonoClip(std::string name, double seconds, Sample&& sample) {
  Clip clip{.name = std::move(name), .channels = 1, .samples = {}};
  int64_t frames = Samples(seconds);
  clip.samples.resize(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i) clip.samples[static_cast<size_t>(i)] = static_cast<float>(sample(Seconds(i)));
  return clip;
}

// The finishing chain of every effect: a gentle low-pass takes the edge off, the offset goes, the
// last milliseconds fade to exact silence (a filter's ringing must not end on a step), and the
// level is set.
void Finish(Clip& clip, double lowPassHz, double peakDb) {
  Biquad lowPass(Kind::LowPass, lowPassHz, 0.707);
  DcBlocker dc;
  for (float& s : clip.samples) s = dc.Process(lowPass.Process(s));
  const int64_t fade = Samples(0.008);
  const int64_t frames = clip.Frames();
  for (int64_t i = 0; i < fade && i < frames; ++i)
    clip.samples[static_cast<size_t>(frames - 1 - i)] *= static_cast<float>(SmoothRise(Seconds(i), Seconds(fade)));
  NormalizePeak(clip, peakDb);
}

// A sine whose pitch glides from `from` to `to` with time constant `glide`: rising, it is the
// sound of a bubble; falling, a plop or a thud.
class Glide {
 public:
  Glide(double from, double to, double glide) : from_(from), to_(to), glide_(glide) {}
  double Next(double t) {
    double hz = to_ + (from_ - to_) * std::exp(-t / glide_);
    double out = std::sin(kTau * phase_);
    phase_ += hz / kRate;
    return out;
  }

 private:
  double from_, to_, glide_;
  double phase_ = 0;
};

// A struck bell: a few partials, the higher ones slightly out of tune and dying sooner. Each
// partial is a turning phasor with a decaying amplitude, so a sample costs a few multiplications.
class Bell {
 public:
  Bell(double hz, double length) : length_(length) {
    static constexpr double kRatio[] = {1.0, 2.0, 3.01, 4.17, 5.43};
    static constexpr double kLevel[] = {1.0, 0.32, 0.11, 0.07, 0.035};
    static constexpr double kDecay[] = {0.85, 0.42, 0.28, 0.18, 0.11};
    for (int p = 0; p < kPartials; ++p) {
      double w = kTau * hz * kRatio[p] / kRate;
      partials_[p] = {.re = 1, .im = 0, .turnRe = std::cos(w), .turnIm = std::sin(w), .level = kLevel[p],
                      .fade = std::exp(-1.0 / (kDecay[p] * kRate))};
    }
  }

  // The next sample; `t` is the time since the strike.
  double Next(double t) {
    if (t >= length_) return 0;
    double out = 0;
    for (Partial& p : partials_) {
      out += p.level * p.im;
      double re = p.re * p.turnRe - p.im * p.turnIm;
      p.im = p.re * p.turnIm + p.im * p.turnRe;
      p.re = re;
      p.level *= p.fade;
    }
    return out * SmoothRise(t, 0.0015) * (1 - SmoothRise(t - (length_ - 0.12), 0.12));
  }

 private:
  static constexpr int kPartials = 5;
  struct Partial {
    double re, im, turnRe, turnIm, level, fade;
  };
  double length_;
  std::array<Partial, kPartials> partials_{};
};

}  // namespace

Clip MakeDrop() {
  Glide body(500, 170, 0.022);
  Glide bubble(900, 1300, 0.01);
  Noise noise(0xD809);
  Biquad thumpFilter(Kind::LowPass, 380, 0.7);
  const double length = 0.32;
  Clip clip = MonoClip("drop", length, [&](double t) {
    double out = body.Next(t) * Pluck(t, 0.002, 0.075, length, 0.05);
    out += 0.16 * bubble.Next(t) * Pluck(t - 0.004, 0.001, 0.018, 0.08, 0.02);
    out += 0.9 * thumpFilter.Process(noise.Next()) * Pluck(t, 0.001, 0.012, 0.06, 0.02);
    return out;
  });
  Finish(clip, 3000, -4);
  return clip;
}

Clip MakeMerge() {
  struct Bubble {
    double start, level, decay;
    Glide tone;
  };
  Bubble bubbles[] = {{0.000, 1.00, 0.050, Glide(520, 1180, 0.020)},
                      {0.045, 0.70, 0.045, Glide(780, 1760, 0.018)},
                      {0.085, 0.45, 0.040, Glide(1050, 2350, 0.015)}};
  Noise noise(0x3E26E);
  Biquad popFilter(Kind::BandPass, 2500, 1.5);
  const double length = 0.5;
  Clip clip = MonoClip("merge", length, [&](double t) {
    double out = 0;
    for (Bubble& b : bubbles) {
      double local = t - b.start;
      if (local >= 0) out += b.level * b.tone.Next(local) * Pluck(local, 0.0015, b.decay, 0.25, 0.05);
    }
    // A little glitter over the bubbles, two octaves up.
    double sparkle = t - 0.06;
    out += 0.12 * std::sin(kTau * NoteHz(96) * sparkle) * Pluck(sparkle, 0.002, 0.16, length - 0.06, 0.1);
    out += 0.06 * std::sin(kTau * NoteHz(103) * sparkle) * Pluck(sparkle, 0.002, 0.10, length - 0.06, 0.1);
    out += 0.5 * popFilter.Process(noise.Next()) * Pluck(t, 0.0005, 0.006, 0.03, 0.01);
    return out;
  });
  Finish(clip, 9000, -3);
  return clip;
}

Clip MakeBiggestWatermelon() {
  // C major climbing to the top C, then the chord rings out over a soft low fifth.
  struct Strike {
    double start, midi, level;
  };
  static constexpr Strike kStrikes[] = {
      {0.00, 84, 0.8}, {0.08, 88, 0.8}, {0.16, 91, 0.85}, {0.26, 96, 1.0}, {0.26, 88, 0.35}};
  const double length = 1.9;
  std::vector<Bell> bells;
  for (const Strike& s : kStrikes) bells.emplace_back(NoteHz(s.midi), length - s.start);
  Clip clip = MonoClip("biggest_wm", length, [&](double t) {
    double out = 0;
    for (size_t b = 0; b < bells.size(); ++b)
      if (t >= kStrikes[b].start) out += kStrikes[b].level * bells[b].Next(t - kStrikes[b].start);
    double pad = 0.5 * std::sin(kTau * NoteHz(72) * t) + 0.35 * std::sin(kTau * NoteHz(79) * t);
    out += 0.22 * pad * SmoothRise(t, 0.06) * std::exp(-t / 0.7) * (1 - SmoothRise(t - (length - 0.3), 0.3));
    return out;
  });
  // Two soft echoes give the chime a room to ring in; walking backwards reads only dry samples.
  const int64_t first = Samples(0.11), second = Samples(0.23);
  for (int64_t i = clip.Frames() - 1; i >= first; --i) {
    auto at = [&](int64_t k) { return clip.samples[static_cast<size_t>(k)]; };
    clip.samples[static_cast<size_t>(i)] += 0.25f * at(i - first) + (i >= second ? 0.1f * at(i - second) : 0.0f);
  }
  Finish(clip, 9000, -3);
  return clip;
}

Clip MakeKnifeDown() {
  Noise noise(0x4B1FE);
  Biquad low, high;
  const double length = 0.42;
  int64_t i = 0;
  Clip clip = MonoClip("knife_down", length, [&](double t) {
    double shape = std::sin(std::numbers::pi * std::pow(t / length, 0.8));
    // The band sweeps up and back as the blade passes; refreshed every 16 samples.
    if (i++ % 16 == 0) {
      double centre = 500 + 2300 * std::pow(std::max(shape, 0.0), 1.5);
      low.Set(Kind::BandPass, centre, 1.4);
      high.Set(Kind::BandPass, centre * 1.6, 1.4);
    }
    float n = noise.Next();
    return (low.Process(n) + 0.4 * high.Process(n)) * shape * shape;
  });
  Finish(clip, 6000, -6);
  return clip;
}

Clip MakeKnifeFloor() {
  Glide body(170, 80, 0.03);
  Noise noise(0xF1002);
  Biquad knock(Kind::BandPass, 900, 2.5);
  const double length = 0.35;
  Clip clip = MonoClip("knife_floor", length, [&](double t) {
    double out = body.Next(t) * Pluck(t, 0.002, 0.08, length, 0.08);
    out += 0.9 * knock.Process(noise.Next()) * Pluck(t, 0.0008, 0.015, 0.08, 0.02);
    out += 0.15 * std::sin(kTau * 1400 * t) * Pluck(t, 0.0005, 0.008, 0.04, 0.01);
    return out;
  });
  Finish(clip, 4000, -3);
  return clip;
}

Clip MakeKnifeFruit() {
  Noise noise(0xF4017);
  Biquad swish, squelch(Kind::LowPass, 1400, 0.8);
  Glide juice(420, 260, 0.05);
  const double length = 0.38;
  int64_t i = 0;
  Clip clip = MonoClip("knife_fruit", length, [&](double t) {
    if (i++ % 16 == 0) swish.Set(Kind::BandPass, 3500 + 2000 * std::min(t / 0.07, 1.0), 2.0);
    float n = noise.Next();
    double cut = t < 0.08 ? std::pow(std::sin(std::numbers::pi * t / 0.08), 2) : 0;
    double out = 0.6 * swish.Process(n) * cut;
    double wet = t - 0.035;
    out += 0.8 * squelch.Process(n) * Pluck(wet, 0.004, 0.07, 0.3, 0.06) * (0.75 + 0.25 * std::sin(kTau * 23 * t));
    out += 0.25 * juice.Next(std::max(wet, 0.0)) * Pluck(wet, 0.003, 0.05, 0.2, 0.04);
    return out;
  });
  Finish(clip, 8000, -4);
  return clip;
}

}  // namespace plumora::sound_gen
