// The background track: twelve bars at 84 beats per minute over six chords, warm pads, a soft
// bass, a pentatonic bell melody with a ping-pong echo and a light arpeggio, all in a room.
//
// It must loop without a click. Everything is rendered into a ring of exactly twelve bars: a note
// whose tail runs past the end goes on at the start, and the echo, the room and the filters are
// first run over the end of the loop so the state they carry into the first sample is the one the
// loop's own end leaves behind. The ring is then turned so that it starts where both channels are
// quiet and near zero, and its last sample leads into its first like any two neighbours.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "sound_gen/clip.h"
#include "sound_gen/dsp.h"

namespace plumora::sound_gen {
namespace {

using Kind = Biquad::Kind;

constexpr int kBeatsPerMinute = 84;
constexpr int64_t kBeat = int64_t{kRate} * 60 / kBeatsPerMinute;  // 31500 samples, exactly
constexpr int kBars = 12;
constexpr int64_t kLoop = kBeat * 4 * kBars;
static_assert(int64_t{kRate} * 60 % kBeatsPerMinute == 0, "a beat must be a whole number of samples");

// The state a filter carries over the seam has died away well within this.
constexpr int64_t kWarmUp = kRate * 6;

class Ring {
 public:
  Ring() : left_(static_cast<size_t>(kLoop)), right_(static_cast<size_t>(kLoop)) {}

  // Adds a sample at `at` samples into the loop, wrapping round the end; no sound is longer than
  // the loop.
  void Add(int64_t at, double left, double right) {
    size_t i = static_cast<size_t>(at < kLoop ? at : at - kLoop);
    left_[i] += static_cast<float>(left);
    right_[i] += static_cast<float>(right);
  }
  void Add(int64_t at, double value, const struct Pan& pan);
  float& Left(int64_t i) { return left_[static_cast<size_t>(i)]; }
  float& Right(int64_t i) { return right_[static_cast<size_t>(i)]; }

  // Runs `process(left, right)` in place over the whole loop as if the loop had been playing
  // forever: first over its last kWarmUp samples without writing, so the state the processor
  // carries into sample 0 is what the loop's end leaves.
  template <class Process>
  void Circular(Process&& process) {
    for (int64_t i = kLoop - kWarmUp; i < kLoop; ++i) {
      float l = Left(i), r = Right(i);
      process(l, r);
    }
    for (int64_t i = 0; i < kLoop; ++i) process(Left(i), Right(i));
  }

  void Mix(Ring& other, double gain) {
    for (size_t i = 0; i < left_.size(); ++i) {
      left_[i] += static_cast<float>(other.left_[i] * gain);
      right_[i] += static_cast<float>(other.right_[i] * gain);
    }
  }

  std::vector<float>& LeftSamples() { return left_; }
  std::vector<float>& RightSamples() { return right_; }

 private:
  std::vector<float> left_, right_;
};

// Constant-power placement between the left (0) and the right (1).
struct Pan {
  explicit Pan(double position)
      : left(std::cos(position * std::numbers::pi / 2)), right(std::sin(position * std::numbers::pi / 2)) {}
  double left, right;
};

void Ring::Add(int64_t at, double value, const Pan& pan) { Add(at, value * pan.left, value * pan.right); }

// --- the music

struct Chord {
  int bass;                  // MIDI note of the bass root
  std::array<int, 5> notes;  // the pad's voicing
};
// Two bars each: C major 9, A minor 7, F major 9, G 6 with a suspended second, E minor 7, F 6/9;
// the last leads softly back to the first.
constexpr std::array<Chord, 6> kChords{{
    {48, {48, 55, 59, 62, 64}},
    {45, {45, 52, 55, 60, 64}},
    {41, {53, 57, 60, 64, 67}},
    {43, {55, 57, 62, 64, 67}},
    {40, {52, 55, 59, 62, 67}},
    {41, {53, 57, 60, 62, 64}},
}};
constexpr int kBeatsPerChord = 8;

struct Note {
  double beat, beats;
  int midi;
};
// C major pentatonic only (C D E G A), so it sits on every chord.
constexpr Note kTune[] = {
    {0, 1.5, 76},  {1.5, 0.5, 79},  {2, 1, 81},      {3, 1, 79},      {4, 2, 76},   {6, 1, 74},
    {7, 1, 72},    {8, 1.5, 72},    {9.5, 0.5, 76},  {10, 1, 74},     {11, 1, 72},  {12, 3, 69},
    {16, 1, 69},   {17, 1, 72},     {18, 1.5, 76},   {19.5, 0.5, 79}, {20, 2, 81},  {22, 1, 79},
    {23, 1, 76},   {24, 1.5, 74},   {25.5, 0.5, 76}, {26, 1, 79},     {27, 1, 76},  {28, 3, 74},
    {32, 1, 79},   {33, 1, 76},     {34, 1.5, 74},   {35.5, 0.5, 76}, {36, 2, 79},  {38, 1, 81},
    {39, 1, 79},   {40, 1.5, 76},   {41.5, 0.5, 74}, {42, 1, 72},     {43, 1, 69},  {44, 2, 72},
    {46, 1, 74},   {47, 0.5, 76},   {47.5, 0.5, 79},
};
// A quiet answer an octave down while the tune holds a long note.
constexpr Note kAnswer[] = {
    {13, 0.5, 60},   {13.5, 0.5, 62}, {14, 2, 64},     {29, 0.5, 62}, {29.5, 0.5, 64},
    {30, 2, 67},     {44.5, 0.5, 64}, {45, 0.5, 67},   {45.5, 0.5, 69},
};

int64_t BeatSample(double beat) { return static_cast<int64_t>(std::llround(beat * kBeat)); }

// A note's envelope, worked out every 32 samples and drawn straight in between: it moves slowly
// against the audio, and the pads would otherwise spend most of their time in cos and exp.
template <class Envelope>
class Stepped {
 public:
  explicit Stepped(Envelope envelope) : envelope_(envelope) {}
  double At(int64_t i) {
    if (i % kStep == 0) {
      from_ = envelope_(Seconds(i));
      to_ = envelope_(Seconds(i + kStep));
    }
    return from_ + (to_ - from_) * static_cast<double>(i % kStep) / kStep;
  }

 private:
  static constexpr int kStep = 32;
  Envelope envelope_;
  double from_ = 0, to_ = 0;
};

void RenderPads(Ring& pads) {
  // A warm, saw-like tone: every harmonic, falling off faster than a saw's.
  static const Wavetable kPad(std::array<double, 10>{1, 0.42, 0.24, 0.15, 0.1, 0.07, 0.05, 0.035, 0.025, 0.018});
  constexpr double kDetuneCents[] = {-7, 0, 7};
  const Pan kPan[] = {Pan(0.2), Pan(0.5), Pan(0.8)};
  const double hold = Seconds(kBeat * kBeatsPerChord);
  constexpr double kAttack = 1.4, kRelease = 2.2;
  const int64_t length = Samples(hold + kRelease);
  Noise phases(0x9AD5);
  for (size_t c = 0; c < kChords.size(); ++c) {
    int64_t start = BeatSample(static_cast<double>(c * kBeatsPerChord));
    for (int midi : kChords[c].notes) {
      Stepped envelope([&](double t) {
        if (t >= hold + kRelease) return 0.0;
        return SmoothRise(t, kAttack) * (0.85 + 0.15 * std::exp(-t / 2)) * (1 - SmoothRise(t - hold, kRelease));
      });
      uint32_t phase[3], step[3];
      for (int o = 0; o < 3; ++o) {
        phase[o] = Wavetable::Phase(phases.Uniform());
        step[o] = Wavetable::Step(NoteHz(midi + kDetuneCents[o] / 100));
      }
      for (int64_t i = 0; i < length; ++i) {
        double e = 0.05 * envelope.At(i);
        double l = 0, r = 0;
        for (int o = 0; o < 3; ++o) {
          double v = kPad.At(phase[o]) * e;
          phase[o] += step[o];
          l += v * kPan[o].left;
          r += v * kPan[o].right;
        }
        pads.Add(start + i, l, r);
      }
    }
  }
  // The pads breathe three times a loop, and a low-pass keeps them soft.
  for (int64_t i = 0; i < kLoop; ++i) {
    float swell = static_cast<float>(1 + 0.12 * std::sin(kTau * 3 * static_cast<double>(i) / kLoop));
    pads.Left(i) *= swell;
    pads.Right(i) *= swell;
  }
  Biquad left(Kind::LowPass, 2400, 0.7), right(Kind::LowPass, 2400, 0.7);
  pads.Circular([&](float& l, float& r) {
    l = left.Process(l);
    r = right.Process(r);
  });
}

void RenderBass(Ring& bass) {
  static const Wavetable kBass(std::array<double, 3>{1, 0.22, 0.08});
  // Per bar: the root on the first beat, again on the third, and the fifth leading on.
  constexpr Note kPattern[] = {{0, 2, 0}, {2, 1.5, 0}, {3.5, 0.5, 7}};
  const Pan centre(0.5);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[static_cast<size_t>(bar / 2)];
    for (const Note& n : kPattern) {
      int64_t start = BeatSample(bar * 4 + n.beat);
      double end = Seconds(BeatSample(n.beats)) + 0.08;
      Stepped envelope([end](double t) { return 0.2 * Pluck(t, 0.012, 0.6, end, 0.08); });
      uint32_t phase = 0, step = Wavetable::Step(NoteHz(chord.bass + n.midi));
      for (int64_t i = 0, length = Samples(end); i < length; ++i, phase += step)
        bass.Add(start + i, kBass.At(phase) * envelope.At(i), centre);
    }
  }
}

void RenderBell(Ring& melody, const Note& n, double level, const Pan& pan) {
  // An electric-piano bell: a sine whose brightness (the depth of a modulator at the same pitch)
  // dies away faster than its body.
  static const Wavetable kSine(std::array<double, 1>{1});
  double end = Seconds(BeatSample(n.beats)) + 0.9;
  Stepped envelope([=](double t) { return level * Pluck(t, 0.006, 0.9, end, 0.35); });
  Stepped brightness([](double t) { return 0.18 * std::exp(-t / 0.22) + 0.03; });
  int64_t start = BeatSample(n.beat);
  uint32_t phase = 0, step = Wavetable::Step(NoteHz(n.midi));
  for (int64_t i = 0, length = Samples(end); i < length; ++i, phase += step) {
    // The modulator shifts the phase by up to a fifth of a cycle; unsigned arithmetic wraps it.
    auto shift = static_cast<int32_t>(brightness.At(i) * kSine.At(phase) * 4294967296.0);
    double v = kSine.At(phase + static_cast<uint32_t>(shift));
    melody.Add(start + i, v * envelope.At(i), pan);
  }
}

void RenderMelody(Ring& melody) {
  for (const Note& n : kTune) RenderBell(melody, n, 0.15, Pan(0.58));
  for (const Note& n : kAnswer) RenderBell(melody, n, 0.07, Pan(0.35));
}

void RenderArpeggio(Ring& arpeggio) {
  // A glassy tick on every beat, walking the upper notes of the chord.
  static const Wavetable kGlass(std::array<double, 2>{1, 0.25});
  constexpr int kWalk[] = {2, 3, 4, 3};
  constexpr double kEnd = 0.7;
  const Pan sides[] = {Pan(0.28), Pan(0.72)};
  for (int beat = 0; beat < kBars * 4; ++beat) {
    const Chord& chord = kChords[static_cast<size_t>(beat / kBeatsPerChord)];
    uint32_t phase = 0, step = Wavetable::Step(NoteHz(chord.notes[static_cast<size_t>(kWalk[beat % 4])] + 24));
    Stepped envelope([](double t) { return 0.03 * Pluck(t, 0.003, 0.16, kEnd, 0.2); });
    for (int64_t i = 0, length = Samples(kEnd); i < length; ++i, phase += step)
      arpeggio.Add(BeatSample(beat) + i, kGlass.At(phase) * envelope.At(i), sides[beat % 2]);
  }
}

// Echoes that bounce between the channels, each a little darker than the one before.
void PingPong(Ring& ring, int64_t delay, double feedback) {
  std::vector<float> left(static_cast<size_t>(delay)), right(static_cast<size_t>(delay));
  size_t at = 0;
  double darkLeft = 0, darkRight = 0;
  ring.Circular([&](float& l, float& r) {
    float echoLeft = left[at], echoRight = right[at];
    darkLeft += 0.35 * (echoLeft - darkLeft);
    darkRight += 0.35 * (echoRight - darkRight);
    left[at] = static_cast<float>(0.5 * (l + r) + feedback * darkRight);
    right[at] = static_cast<float>(feedback * darkLeft);
    if (++at == left.size()) at = 0;
    l = echoLeft;
    r = echoRight;
  });
}

// A small room after the Schroeder and Moorer design: eight damped combs in parallel, then four
// all-passes, with the right channel's delays a little longer for width.
class Room {
 public:
  explicit Room(int spread) {
    constexpr int kComb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr int kAllPass[] = {556, 441, 341, 225};
    for (int d : kComb) combs_.push_back({std::vector<float>(static_cast<size_t>(d + spread))});
    for (int d : kAllPass) allPasses_.push_back({std::vector<float>(static_cast<size_t>(d + spread))});
  }

  float Process(float in) {
    float out = 0;
    for (Comb& c : combs_) {
      float y = c.buffer[c.at];
      c.store = y * (1 - kDamp) + c.store * kDamp;
      c.buffer[c.at] = in + c.store * kFeedback;
      if (++c.at == c.buffer.size()) c.at = 0;
      out += y;
    }
    for (AllPass& a : allPasses_) {
      float held = a.buffer[a.at];
      a.buffer[a.at] = out + held * 0.5f;
      if (++a.at == a.buffer.size()) a.at = 0;
      out = held - out;
    }
    return out;
  }

 private:
  static constexpr float kFeedback = 0.84f, kDamp = 0.3f;
  struct Comb {
    std::vector<float> buffer;
    size_t at = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t at = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
};

void Reverberate(Ring& ring) {
  Room left(0), right(23);
  ring.Circular([&](float& l, float& r) {
    float in = 0.015f * (l + r);
    l = left.Process(in);
    r = right.Process(in);
  });
}

// Turns the ring so it starts, within 100 ms of the downbeat, where both channels are at their
// quietest and slowest (a step weighs double: it is what a click is made of): playing from silence then starts without a step, and the seam between
// the last and first sample is as small as any step inside.
void StartAtQuietPoint(Ring& ring) {
  const int64_t window = Samples(0.1);
  int64_t best = 0;
  double bestScore = 1e9;
  for (int64_t k = -window; k <= window; ++k) {
    int64_t i = (k + kLoop) % kLoop, before = (i + kLoop - 1) % kLoop;
    double score = std::abs(ring.Left(i)) + std::abs(ring.Right(i)) +
                   2 * (std::abs(ring.Left(i) - ring.Left(before)) + std::abs(ring.Right(i) - ring.Right(before)));
    if (score < bestScore) bestScore = score, best = i;
  }
  std::rotate(ring.LeftSamples().begin(), ring.LeftSamples().begin() + best, ring.LeftSamples().end());
  std::rotate(ring.RightSamples().begin(), ring.RightSamples().begin() + best, ring.RightSamples().end());
}

}  // namespace

Clip MakeBgmTile() {
  Ring pads, bass, melody, arpeggio;
  RenderPads(pads);
  RenderBass(bass);
  RenderMelody(melody);
  RenderArpeggio(arpeggio);

  Ring echo = melody;
  PingPong(echo, BeatSample(0.75), 0.32);

  Ring room;
  room.Mix(pads, 0.6);
  room.Mix(melody, 1.0);
  room.Mix(echo, 0.5);
  room.Mix(arpeggio, 1.0);
  Reverberate(room);

  Ring mix;
  mix.Mix(pads, 1.0);
  mix.Mix(bass, 1.0);
  mix.Mix(melody, 1.0);
  mix.Mix(echo, 0.28);
  mix.Mix(arpeggio, 1.0);
  mix.Mix(room, 0.32);

  Biquad leftSoft(Kind::LowPass, 7000, 0.7), rightSoft(Kind::LowPass, 7000, 0.7);
  DcBlocker leftDc, rightDc;
  mix.Circular([&](float& l, float& r) {
    l = leftDc.Process(leftSoft.Process(l));
    r = rightDc.Process(rightSoft.Process(r));
  });
  StartAtQuietPoint(mix);

  Clip clip{.name = "bgm_tile", .channels = 2, .samples = {}};
  clip.samples.resize(static_cast<size_t>(kLoop) * 2);
  for (int64_t i = 0; i < kLoop; ++i) {
    clip.samples[static_cast<size_t>(2 * i)] = mix.Left(i);
    clip.samples[static_cast<size_t>(2 * i + 1)] = mix.Right(i);
  }
  NormalizePeak(clip, -5);
  return clip;
}

}  // namespace plumora::sound_gen
