/*
 * Gives a market a 64-bit digest of its contents and keeps it by index, so that the full read of
 * all bars is repeated only when needed. Get has Describe write a short description of where the
 * market's data lies, its fields and a sample of its bars. Where that matches the kept one, the
 * kept digest is returned; otherwise MarketDigest reads everything anew. Addresses go into the
 * description only, so equal contents stored elsewhere give the same digest.
 */
#include "eval/MarketPrints.h"

#include <bit>
#include <cstring>

#include "data/GPMarkets.h"

namespace {

// All three are odd, so multiplying by them modulo 2^64 maps different words to different words.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Words mixed into four lanes at once (one dependent multiply each per four
// words), folded into one digest at the end.
class Mixer {
 public:
  void Add(std::uint64_t word) {
    lanes_[next_] = Round(lanes_[next_], word);
    next_ = (next_ + 1) & 3;
  }
  // The length goes in first, so that where one series ends and the next begins counts too. Whole
  // blocks of four use lanes 0 to 3 and leave next_ alone; the rest go on from next_. With n = 10,
  // values 0 to 7 go in as two blocks and 8 and 9 singly.
  void Add(const double* values, std::int32_t n) {
    Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)));
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4)
      for (std::int32_t k = 0; k < 4; ++k) lanes_[k] = Round(lanes_[k], std::bit_cast<std::uint64_t>(values[i + k]));
    for (; i < n; ++i) Add(std::bit_cast<std::uint64_t>(values[i]));
  }
  void Add(const GPArrayF<double>& series) { Add(series.items, series.count); }
  void Add(const platform::DateTime& d) {
    Add(std::bit_cast<std::uint64_t>(d.Value()));
    Add(static_cast<std::uint64_t>(d.GetStatus()));
  }
  void Add(const GPArrayF<platform::DateTime>& dates) {
    Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(dates.count)));
    for (const platform::DateTime& d : dates) Add(d);
  }
  std::uint64_t Digest() const {
    std::uint64_t h = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
                      std::rotl(lanes_[3], 18);
    for (std::uint64_t lane : lanes_) h = (h ^ Round(0, lane)) * kPrime1 + kPrime3;
    // Multiplying carries bits only upwards; the shifts bring the high ones back down.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    return h ^ (h >> 32);
  }

 private:
  std::uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  std::int32_t next_ = 0;
};

// Going through 32 unsigned bits keeps the high half zero: -1 becomes 0xFFFFFFFF, so two numbers
// can share one word.
std::uint64_t Word(std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); }

// The digest of a market's bars and the fields the rule series read.
std::uint64_t MarketDigest(const MarketData& m) {
  Mixer mix;
  mix.Add(Word(m.barCount));
  mix.Add(Word(m.barType));
  mix.Add(std::bit_cast<std::uint64_t>(m.barSize));
  mix.Add(Word(m.dataSeries));
  mix.Add(Word(m.used));
  mix.Add(Word(m.symbol.SymbolType));
  mix.Add(m.symbol.SessionStart);
  mix.Add(m.symbol.SessionEnd);
  mix.Add(m.dates);
  for (const GPArrayF<double>* series : {&m.open, &m.high, &m.low, &m.close, &m.volume, &m.upVolume, &m.downVolume})
    mix.Add(*series);
  return mix.Digest();
}

}  // namespace

// Writes 26 words without a bounds check, so a new field needs room in place. Get compares the
// whole of place, hence each word must be set on every call.
void MarketPrints::Describe(const MarketData& m, Print& p) {
  std::int32_t w = 0;
  const auto put = [&](std::uint64_t v) { p.place[w++] = v; };
  put(reinterpret_cast<std::uintptr_t>(&m));
  put(reinterpret_cast<std::uintptr_t>(m.dates.items));
  put(Word(m.dates.count));
  for (const GPArrayF<double>* series : {&m.open, &m.high, &m.low, &m.close, &m.volume, &m.upVolume, &m.downVolume}) {
    put(reinterpret_cast<std::uintptr_t>(series->items));
    put(Word(series->count));
  }
  put(Word(m.barCount) | Word(m.barType) << 32);
  put(std::bit_cast<std::uint64_t>(m.barSize));
  put(Word(m.dataSeries) | Word(m.used) << 32);
  put(Word(m.symbol.SymbolType));
  for (const platform::DateTime* time : {&m.symbol.SessionStart, &m.symbol.SessionEnd}) {
    put(std::bit_cast<std::uint64_t>(time->Value()));
    put(Word(time->GetStatus()));
  }
  // Bars spread over each series: other bars that come to lie where the
  // last ones lay (freed and taken again) mostly differ in some of them.
  Mixer sample;
  constexpr std::int32_t kSampled = 64;
  // Spreads the picks from first bar to last: with 1000 bars, k = 1 takes bar 15 and k = 63 bar
  // 999. Short series repeat bars. The product is taken in 64 bits as it can pass 2^31.
  for (std::int32_t k = 0; k < kSampled && m.dates.count > 0; ++k)
    sample.Add(m.dates.items[static_cast<std::int64_t>(m.dates.count - 1) * k / (kSampled - 1)]);
  for (const GPArrayF<double>* series : {&m.open, &m.high, &m.low, &m.close, &m.volume, &m.upVolume, &m.downVolume})
    for (std::int32_t k = 0; k < kSampled && series->count > 0; ++k)
      sample.Add(std::bit_cast<std::uint64_t>(series->items[static_cast<std::int64_t>(series->count - 1) * k / (kSampled - 1)]));
  put(sample.Digest());
}

bool MarketPrints::Get(const MarketData& market, std::int32_t index, std::uint64_t& print) {
  if (index < 0) return false;
  if (prints_.count <= index) {
    prints_.SetSize(index + 1);
    if (prints_.count <= index) return false;
  }
  // Entries up to index that were never filled are marked unknown before one is read: with count_
  // 2 and index 5, entries 2 to 5.
  for (std::int32_t i = count_; i <= index; ++i) prints_.items[i].known = false;
  if (count_ <= index) count_ = index + 1;
  Print seen;
  Describe(market, seen);
  Print& kept = prints_.items[index];
  if (!kept.known || std::memcmp(kept.place, seen.place, sizeof seen.place) != 0) {
    seen.digest = MarketDigest(market);
    seen.known = true;
    kept = seen;
  }
  print = kept.digest;
  return true;
}
