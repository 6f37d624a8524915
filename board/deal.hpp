#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace board {

inline constexpr int kCells = 16;

// A pseudo-random source for the deal.
class RandomSource {
 public:
  RandomSource() = default;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;
  virtual ~RandomSource() = default;

  // Seeds the generator afresh.
  virtual void Reseed() = 0;
  // An integer drawn uniformly from 0 to 15.
  virtual int DrawBelow16() = 0;
};

// A generator seeded from the high-resolution monotonic counter at every Reseed.
class CounterSeededRandom final : public RandomSource {
 public:
  void Reseed() override;
  int DrawBelow16() override;

 private:
  std::mt19937_64 engine_;
};

// The numbers 1 to 16, each once, in board order (index = row * 4 + column). Reseeds first,
// then draws each cell's number, drawing again while it is already on the board.
std::array<int, kCells> Deal(RandomSource& random);

}  // namespace board
