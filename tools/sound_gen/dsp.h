#pragma once
// The small pieces our sounds are built from: oscillators, envelopes, noise and filters. All of it
// is deterministic (the noise has a fixed seed), so every build makes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace plumora::sound_gen {

inline constexpr int kRate = 44100;
inline constexpr double kTau = 2 * std::numbers::pi;

inline double Seconds(int64_t sample) { return static_cast<double>(sample) / kRate; }
inline int64_t Samples(double seconds) { return static_cast<int64_t>(std::llround(seconds * kRate)); }
// Equal-tempered pitch of a MIDI note: 69 is A4, 440 Hz.
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }
inline float Decibels(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// A rise from 0 to 1 over `length` seconds shaped like half a cosine: no corner to click at.
inline double SmoothRise(double t, double length) {
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// Attack, then exponential decay with time constant `tau`, then a smooth fade to exactly 0 over
// the last `release` seconds before `end`: every sound starts and ends at silence.
inline double Pluck(double t, double attack, double tau, double end, double release) {
  if (t < 0 || t >= end) return 0;
  return SmoothRise(t, attack) * std::exp(-t / tau) * (1 - SmoothRise(t - (end - release), release));
}

// White noise from a xorshift generator; the same seed gives the same sound.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 1) {}
  // Uniform in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(static_cast<double>(state_ >> 11) / 4503599627370496.0 - 1.0);
  }
  double Uniform() { return 0.5 * (Next() + 1.0); }

 private:
  uint64_t state_;
};

// The RBJ cookbook biquad; its coefficients may be changed between samples for sweeps.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };

  Biquad() = default;
  Biquad(Kind kind, double hz, double q) { Set(kind, hz, q); }

  void Set(Kind kind, double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    double w = kTau * hz / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind) {
      case Kind::LowPass:
        b0 = b2 = (1 - cw) / 2;
        b1 = 1 - cw;
        break;
      case Kind::HighPass:
        b0 = b2 = (1 + cw) / 2;
        b1 = -(1 + cw);
        break;
      case Kind::BandPass:  // peak gain 1
        b0 = alpha;
        b2 = -alpha;
        break;
    }
    double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
  }

  float Process(float x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Takes out any offset from zero, so a clip sits centred and its ends can meet at silence.
class DcBlocker {
 public:
  float Process(float x) {
    y_ = x - x1_ + 0.9975 * y_;
    x1_ = x;
    return static_cast<float>(y_);
  }

 private:
  double x1_ = 0, y_ = 0;
};

// One cycle of a waveform, read with linear interpolation at a phase kept in 32-bit fixed point
// (a whole cycle is 2^32). Cheap enough for the many voices of a pad, and band-limited by
// construction: it holds only the harmonics it was built from.
class Wavetable {
 public:
  static constexpr int kBits = 12;
  static constexpr int kSize = 1 << kBits;

  // Harmonic n has amplitude amplitudes[n - 1]; the table is scaled to a peak of 1.
  template <size_t N>
  explicit Wavetable(const std::array<double, N>& amplitudes) {
    double peak = 0;
    std::array<double, kSize> raw{};
    for (int i = 0; i < kSize; ++i) {
      double x = kTau * i / kSize;
      for (size_t n = 0; n < N; ++n) raw[i] += amplitudes[n] * std::sin(x * static_cast<double>(n + 1));
      peak = std::max(peak, std::abs(raw[i]));
    }
    for (int i = 0; i < kSize; ++i) table_[i] = static_cast<float>(raw[i] / peak);
    table_[kSize] = table_[0];
  }

  // The phase advance per sample of a tone of `hz`.
  static uint32_t Step(double hz) { return static_cast<uint32_t>(std::llround(hz / kRate * 4294967296.0)); }
  // A phase of `cycles` (only the fractional part counts).
  static uint32_t Phase(double cycles) {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround((cycles - std::floor(cycles)) * 4294967296.0)));
  }

  float At(uint32_t phase) const {
    uint32_t i = phase >> (32 - kBits);
    float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.0f / (1u << (32 - kBits)));
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> table_{};
};

}  // namespace plumora::sound_gen
