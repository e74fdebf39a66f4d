/*
 * Checks how amounts of money are written, parsed and shown on a label. The first tests call the
 * static format functions on tables of values; the rest build a small scene inside a Runtime and
 * step its frames by hand. Balance changes go through SaveManager, and the label is judged by the
 * text it holds, so waiting is counted in frames of 1/60 s. Objects are wired while inactive,
 * since enabling is when the label reads the balance and when label and pop-ups begin to react to
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "game/data/save_manager.h"
#include "game/meta/money.h"

namespace duvetta {
namespace {

using CharInsert = MoneyDisplayFormat::CharInsert;

TEST(MoneyDisplayFormat, FormatsAndParsesBack) {
  struct Case {
    int value;
    const char* text;  // Append, upper case
    // Cutting to one decimal loses digits, so the way back gives the shown amount, not the
    // original: 99999 reads 99.9K and parses to 99900.
    int parsed;        // Parse(text)
  };
  const Case cases[] = {
      {0, "0", 0},
      {-99, "-99", -99},
      {999, "999", 999},
      {1000, "1.0K", 1000},
      {1999, "1.9K", 1900},  // cut, not rounded
      {2500, "2.5K", 2500},
      {99999, "99.9K", 99900},
      {999999, "999.9K", 999900},
      {1000000, "1.0M", 1000000},
      {123456789, "123.4M", 123400000},
      {999999999, "1000.0M", 1000000000},  // single precision rounds it up before the cut
      {2147483647, "2.1B", 2099999872},    // 2.1 in single precision, times a billion
      {-1500, "-1.5K", -1500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyDisplayFormat::Format(c.value, CharInsert::Append, true), c.text) << c.value;
    EXPECT_EQ(MoneyDisplayFormat::Parse(c.text), c.parsed) << c.text;
  }
  EXPECT_EQ(MoneyDisplayFormat::Format(1999, CharInsert::Prepend, false), "k1.9");
  EXPECT_EQ(MoneyDisplayFormat::Format(5000000, CharInsert::Append, false), "5.0m");
}

TEST(MoneyDisplayFormat, ParseReadsSuffixesAndNumberStyles) {
  struct Case {
    const char* text;
    int value;
  };
  // Parse skips blanks at either end, takes commas as grouping and accepts an exponent. A fraction
  // left after scaling is rounded up: 0.0011 x 1000 is 1.1 and gives 2. Text with no number in it
  // gives 0, even with a suffix.
  const Case cases[] = {{"1.5k", 1500},     {"2M", 2000000}, {" 1.25K ", 1250}, {"1,000k", 1000000}, {"1e3k", 1000000},
                        {"-2.5k", -2500},   {"0.0011k", 2},  {"250", 250},      {"  42", 42},        {"+7", 7},
                        {"3b", 2147483647},  // beyond the int range: its end
                        {"coins", 0},       {"", 0},         {"k", 0}};
  for (const Case& c : cases) EXPECT_EQ(MoneyDisplayFormat::Parse(c.text), c.value) << '"' << c.text << '"';
}

TEST(MoneyDisplayFormat, FloorValueCutsDown) {
  EXPECT_FLOAT_EQ(MoneyDisplayFormat::FloorValue(1.99f, 1), 1.9f);
  // The cut goes toward minus infinity, not toward zero: -1.91 x 10 is -19.1, floors to -20 and
  // gives -2.0.
  EXPECT_FLOAT_EQ(MoneyDisplayFormat::FloorValue(-1.91f, 1), -2.0f);
  EXPECT_FLOAT_EQ(MoneyDisplayFormat::FloorValue(3.14159f, 2), 3.14f);
  EXPECT_FLOAT_EQ(MoneyDisplayFormat::FloorValue(7.9f, 0), 7.0f);
}

struct MoneyTextFixture : testing::Test {
  MoneyTextFixture() {
    GameObject* go = GameObject::Create("Money");
    go->SetActive(false);
    label = go->AddComponent<MoneyText>();
    label->moneyText = go->AddComponent<Text>();
    fx = GameObject::Create("Money FX");
    fx->SetActive(false);
    label->money_fx = fx;
  }
  std::string Shown() const { return label->moneyText->text; }
  // Runs 1/60 s frames for the seconds and returns every new text the label took.
  std::vector<std::string> Record(float seconds) {
    // The list opens with the text already shown, so it also catches what the label wrote at the
    // moment of the change, before a frame ran.
    std::vector<std::string> seen{Shown()};
    for (int frames = int(seconds * 60 + 0.5f); frames > 0; --frames) {
      rt.RunFrames(1);
      if (Shown() != seen.back()) seen.push_back(Shown());
    }
    return seen;
  }

  Runtime rt;
  MoneyText* label = nullptr;
  GameObject* fx = nullptr;
};

TEST_F(MoneyTextFixture, CountsInStepsToTheNewBalance) {
  struct Case {
    int from, to;
    std::vector<std::string> shown;  // from the change on
    bool fx;
  };
  // The step fits the difference divided by 7.5 and cut: 100 gives 13, 300 gives 40, 500 gives 66.
  // The first text is already two steps in (26, 920, 2132), and the last step stops at the target:
  // 91 + 13 would be 104, but 100 is shown.
  const Case cases[] = {
      {0, 100, {"26", "39", "52", "65", "78", "91", "100"}, true},
      {1000, 700, {"920", "880", "840", "800", "760", "720", "700"}, false},
      {2000, 2500, {"2.1K", "2.2K", "2.3K", "2.4K", "2.5K"}, true},  // steps of 66 from 2132
  };
  for (const Case& c : cases) {
    SaveManager::savedData().PlayerMoney = c.from;
    label->GetGameObject().SetActive(true);
    fx->SetActive(false);
    SaveManager::ChangePlayerMoney(c.to - c.from, true);
    const std::vector<std::string> seen = Record(2);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.end()), c.shown) << c.from << " -> " << c.to;
    EXPECT_EQ(label->lastPlayerMoneyAmount, c.to);
    EXPECT_EQ(fx->ActiveSelf(), c.fx);
    label->GetGameObject().SetActive(false);
  }
}

// A gain of 5 is not counted up in steps: the old text holds for 85 frames and the new one is
// there by frame 105 (1.75 s).
TEST_F(MoneyTextFixture, SmallGainWaitsThenJumps) {
  SaveManager::savedData().PlayerMoney = 40;
  label->GetGameObject().SetActive(true);
  SaveManager::ChangePlayerMoney(5, true);
  rt.RunFrames(85);  // 1.42 s
  EXPECT_EQ(Shown(), "40");
  rt.RunFrames(20);
  EXPECT_EQ(Shown(), "45");
}

TEST_F(MoneyTextFixture, ChangesWithoutAnimationShowAtOnceAlsoDuringACount) {
  label->GetGameObject().SetActive(true);
  EXPECT_EQ(Shown(), "0");
  SaveManager::ChangePlayerMoney(1999, false);
  EXPECT_EQ(Shown(), "1.9K");
  SaveManager::ChangePlayerMoney(750, true);  // counts 1999 -> 2749 in steps of 100
  EXPECT_EQ(Shown(), "2.1K");
  rt.RunFrames(13);
  EXPECT_EQ(Shown(), "2.2K");
  SaveManager::ChangePlayerMoney(1, false);
  EXPECT_EQ(Shown(), "2.7K");
  EXPECT_EQ(label->lastPlayerMoneyAmount, 2750);
  // The first entry is the 2.7K just written by the plain change; the count then overwrites it
  // with 2399, its next value after 2299.
  const std::vector<std::string> after = Record(2);
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[1], "2.3K") << "the running count goes on from its own values";
  EXPECT_EQ(after.back(), "2.7K");
  EXPECT_EQ(Shown(), "2.7K");
}

TEST_F(MoneyTextFixture, FollowsOnlyWhileEnabled) {
  label->GetGameObject().SetActive(true);
  label->GetGameObject().SetActive(false);
  SaveManager::ChangePlayerMoney(300, false);
  EXPECT_EQ(Shown(), "0");
  label->GetGameObject().SetActive(true);
  EXPECT_EQ(Shown(), "300");
}

TEST(LostMoneyOneShot, EveryEnabledPopUpShowsTheAmountForTwoAndAHalfSeconds) {
  Runtime rt;
  std::vector<LostMoneyOneShot*> popUps;
  for (int i = 0; i < 3; ++i) {
    GameObject* host = GameObject::Create("Lost money");
    host->SetActive(false);
    auto* p = host->AddComponent<LostMoneyOneShot>();
    GameObject* shown = GameObject::Create("Pop-up", &host->GetTransform());
    shown->SetActive(false);
    p->lostMoneyGO = shown;
    p->effectText = shown->AddComponent<Text>();
    host->SetActive(i < 2);  // the third stays disabled
    popUps.push_back(p);
  }
  LostMoneyOneShot::playLostMoneyEffect().Invoke(75);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(popUps[size_t(i)]->lostMoneyGO->ActiveSelf(), i < 2) << i;
    EXPECT_EQ(popUps[size_t(i)]->effectText->text, i < 2 ? "75" : "") << i;
  }
  // 145 frames are 2.42 s and 155 are 2.58 s, so the two checks sit on either side of the 2.5 s
  // limit.
  rt.RunFrames(145);
  EXPECT_TRUE(popUps[0]->lostMoneyGO->ActiveSelf());
  rt.RunFrames(10);
  EXPECT_FALSE(popUps[0]->lostMoneyGO->ActiveSelf());
  EXPECT_FALSE(popUps[1]->lostMoneyGO->ActiveSelf());
}

}  // namespace
}  // namespace duvetta
