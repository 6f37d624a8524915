#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "deal.hpp"

namespace {

bool IsPermutation(const std::array<int, board::kCells>& numbers) {
  std::array<int, board::kCells> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < board::kCells; ++i) {
    if (sorted[static_cast<std::size_t>(i)] != i + 1) {
      return false;
    }
  }
  return true;
}

// Plays back a fixed list of draws and records when it was reseeded.
class ScriptedRandom final : public board::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  void Reseed() override { reseedsAt.push_back(next_); }
  int DrawBelow16() override { return draws_.at(next_++); }
  std::size_t Drawn() const { return next_; }
  std::vector<std::size_t> reseedsAt;

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

TEST(Deal, EveryDealIsAPermutation) {
  board::CounterSeededRandom random;
  for (int deal = 0; deal < 5000; ++deal) {
    ASSERT_TRUE(IsPermutation(board::Deal(random))) << "deal " << deal;
  }
}

TEST(Deal, RedrawsTakenNumbersAndLastCellGetsTheOneLeft) {
  // Draws 0..14 give 1..15; then 0 (taken) many times, 14 (taken), finally 15 gives 16.
  std::vector<int> draws;
  for (int v = 0; v < 15; ++v) {
    draws.push_back(v);
  }
  draws.insert(draws.end(), 40, 0);
  draws.push_back(14);
  draws.push_back(15);
  ScriptedRandom random(draws);
  const auto numbers = board::Deal(random);
  EXPECT_EQ(numbers[15], 16);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_EQ(numbers[14], 15);
  EXPECT_EQ(random.Drawn(), draws.size());
}

TEST(Deal, ReseedsOnceBeforeTheFirstDrawOfEveryDeal) {
  std::vector<int> draws;
  for (int round = 0; round < 2; ++round) {
    for (int v = 15; v >= 0; --v) {
      draws.push_back(v);
    }
  }
  ScriptedRandom random(draws);
  board::Deal(random);
  board::Deal(random);
  EXPECT_EQ(random.reseedsAt, (std::vector<std::size_t>{0, 16}));
}

TEST(Deal, DealsInQuickSuccessionAreIndependent) {
  // Each deal is seeded from the counter afresh; a coarse or reused seed would repeat boards.
  board::CounterSeededRandom random;
  std::set<std::array<int, board::kCells>> boards;
  constexpr int kDeals = 2000;
  for (int i = 0; i < kDeals; ++i) {
    boards.insert(board::Deal(random));
  }
  EXPECT_GT(boards.size(), static_cast<std::size_t>(kDeals * 99 / 100));
}

TEST(Deal, EveryNumberReachesEveryCell) {
  board::CounterSeededRandom random;
  std::array<std::array<int, board::kCells>, board::kCells> seen{};
  for (int deal = 0; deal < 4000; ++deal) {
    const auto numbers = board::Deal(random);
    for (std::size_t cell = 0; cell < numbers.size(); ++cell) {
      ++seen[cell][static_cast<std::size_t>(numbers[cell] - 1)];
    }
  }
  for (const auto& cell : seen) {
    for (const int count : cell) {
      // 250 expected per pair; a fixed or biased source leaves some pairs near empty.
      EXPECT_GT(count, 150);
    }
  }
}

}  // namespace
