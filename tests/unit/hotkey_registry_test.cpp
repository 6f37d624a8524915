#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hotkey_registry.hpp"

namespace {

using platform::HotKeyHold;
using platform::MOD_CONTROL;
using platform::VK_F1;
using platform::VK_F5;
using platform::VK_F6;

TEST(HotKeyRegistry, FindsAKeyByItsIdItsKeysItsNameAndItsAction) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, VK_F5}, {platform::Sentence::kDealPurpose, "deal"});
  registry.Add({6, MOD_CONTROL, VK_F6}, {platform::Sentence::kStopPurpose, "stop"});
  registry.Add({5, 0, VK_F1}, {platform::Sentence::kDealPurpose,
                               "deal"});  // again under its id: replaces the first
  ASSERT_EQ(registry.Records().size(), 2U);
  ASSERT_NE(registry.Find(5), nullptr);
  EXPECT_EQ(registry.Find(5)->Key.VirtualKey, VK_F1);
  EXPECT_EQ(registry.Find(5)->Hold, HotKeyHold::kPending);
  ASSERT_NE(registry.Find(MOD_CONTROL, VK_F6), nullptr);
  EXPECT_EQ(registry.Find(MOD_CONTROL, VK_F6)->Key.Id, 6);
  EXPECT_EQ(registry.Find(0, VK_F6), nullptr);
  EXPECT_EQ(registry.Find(0, VK_F5), nullptr);
  ASSERT_NE(registry.FindNamed("Ctrl+F6"), nullptr);
  EXPECT_EQ(registry.FindNamed("Ctrl+F6")->Key.Id, 6);
  EXPECT_EQ(registry.FindNamed("F6"), nullptr);
  ASSERT_NE(registry.FindAction("stop"), nullptr);
  EXPECT_EQ(registry.FindAction("stop")->Key.Id, 6);
  EXPECT_EQ(registry.FindAction("quit"), nullptr);
}

TEST(HotKeyRegistry, AKeyWithNoActionIsNotFoundByAnEmptyOne) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, VK_F5}, {});
  EXPECT_EQ(registry.FindAction(""), nullptr);
}

TEST(HotKeyRegistry, TellsOfTakenKeysOnceAndNamesThemInTheirOrder) {
  platform::HotKeyRegistry registry;
  registry.Add({5, 0, VK_F5}, {});
  registry.Add({6, 0, VK_F6}, {});
  EXPECT_TRUE(registry.MarkTaken(6));
  EXPECT_FALSE(registry.MarkTaken(5));
  EXPECT_EQ(registry.TakenNames(), (std::vector<std::string>{"F5", "F6"}));
  registry.SetHold(5, HotKeyHold::kHeld);
  EXPECT_EQ(registry.TakenNames(), (std::vector<std::string>{"F6"}));
}

}  // namespace
