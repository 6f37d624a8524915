#include "deal.hpp"

#include <chrono>

namespace board {

void CounterSeededRandom::Reseed() {
  const auto counter = std::chrono::steady_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::uint64_t>(counter));
}

int CounterSeededRandom::DrawBelow16() {
  // The top four bits of a 64-bit draw are uniform over 0..15.
  return static_cast<int>(engine_() >> 60U);
}

std::array<int, kCells> Deal(RandomSource& random) {
  random.Reseed();
  std::uint32_t UsedNumbers = 0;  // bit n stands for the number n
  std::array<int, kCells> numbers{};
  for (int& number : numbers) {
    int v = random.DrawBelow16() + 1;
    while ((UsedNumbers & (1U << static_cast<unsigned>(v))) != 0) {
      v = random.DrawBelow16() + 1;
    }
    UsedNumbers |= 1U << static_cast<unsigned>(v);
    number = v;
  }
  return numbers;
}

}  // namespace board
