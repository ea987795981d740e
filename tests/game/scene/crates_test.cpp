/*
 * Plays crates, the crates button and the expert collection through player actions, then reads
 * back the texts, poses and balances the screens report. The fixture builds a new device on each
 * launch and sends actions through its command executor, while prizes come from a copy of the
 * built-in data whose first crate has been rewritten, so expected totals can be worked out by
 * hand. Crates go straight into the inventory, and the opening screen takes them from there. Every
 * test has to launch before it uses a helper, because the helpers read the current scene, and
 * anything taken from a scene goes stale at the next launch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/data/meta_model.h"
#include "game/progression/player_progress.h"
#include "game/shared/game_events.h"
#include "game/ui/crate_screens.h"
#include "game/ui/scene_screens.h"
#include "scene_fixture.h"

namespace lido::testing {
namespace {

// Arena 0's common crate as a case sets it up; arena 0 keeps only its first common expert when the
// case asks for one expert, so every card goes to it.
struct ChestCase {
  const char* name;
  std::vector<CurrencyPrize> currencies;
  // Copies of expert cards, not reveals: three copies of one expert come out as a single reveal
  // showing "+3".
  int cards = 0;
  bool oneExpert = false;
};

// Edits its own MetaModel, copy-constructed from the built-in one, and returns it as const for the
// device to use.
std::shared_ptr<const MetaModel> MetaFor(const ChestCase& c) {
  auto meta = std::make_shared<MetaModel>(*BuiltInMeta());
  RewardChest& chest = meta->RewardsMeta.ArenaChests[0].Chests[0];
  chest.CurrencyPrizes = c.currencies;
  chest.TotalCards = c.cards;
  // With common as the sole rarity, cards can only go to common experts, so leaving one common
  // expert in the arena below fixes who receives them.
  chest.ExpertsPrizes = {{1.0f, Rarity::Common}};
  if (c.oneExpert) {
    auto& experts = meta->RewardsMeta.ArenaExperts[0].Experts;
    for (const ExpertMeta& e : experts)
      if (e.Rarity == Rarity::Common) {
        // A copy, because e refers into the vector that is overwritten two lines further down.
        ExpertMeta solo = e;
        solo.Parameter = BoostableUpgradeTypes::TravelTime;
        experts = {solo};
        // The assignment has just replaced the vector being iterated, so the loop must stop here;
        // another step would use an invalid iterator.
        break;
      }
  }
  return meta;
}

class CratesTest : public ::testing::Test {
 protected:
  // A new device each time: nothing of an earlier case is stored.
  void Launch(std::shared_ptr<const MetaModel> meta = nullptr) {
    // Cleared first, since the device this pointer came from is destroyed when the next line
    // replaces it.
    scene = nullptr;
    owner = std::make_unique<SceneDevice>();
    // The data is in place before Launch creates the scene; tests then read it back through
    // scene->Meta().
    owner->meta = std::move(meta);
    scene = &owner->Launch();
    owner->GiveFloors({5});
    scene->Start();
    owner->Advance(1.0);
    // A failed ASSERT here returns from this helper only, so the calling test would still run on
    // with the scene as it stands.
    ASSERT_TRUE(owner->commands->Execute(SkipTutorialAction{}).ok);
  }
  CommandResult Run(const PlayerAction& action) { return owner->commands->Execute(action); }
  CrateScreens& Ui() { return scene->CrateUi(); }
  // Looked up on each call, so it follows the scene of the latest launch instead of holding on to
  // an old one.
  PlayerInventory& Inventory() { return *scene->Progress().Inventory; }
  // Adds up the copies held over all owned experts. It equals the number granted only while no
  // upgrade has spent any, which holds for the tests that call it.
  int CardsOwned() {
    int cards = 0;
    for (const auto& [name, expert] : Inventory().Experts) cards += expert->Amount;
    return cards;
  }

  // Two steps of one action: Open brings up the waiting crate's box, and Tap moves on through its
  // cards and summary to the next box, or closes the screen when no crate is left.
  static constexpr CrateAction Open{CrateAction::Steps::Open};
  static constexpr CrateAction Tap{CrateAction::Steps::Tap};
  std::unique_ptr<SceneDevice> owner;
  GameScene* scene = nullptr;
};

// Opens two equal crates in a row for each case. With 3 prizes, taps one to three reveal cards,
// the fourth shows the summary and consumes the crate, and the fifth brings up the second box.
// EmptyCrate has nothing to reveal, so its first tap goes straight to "summary: 0 cards".
TEST_F(CratesTest, EachTapRevealsOneCardThenTheSummaryThenTheNextBox) {
  const std::vector<ChestCase> cases = {
      {"TwoCurrenciesOneExpertThreeCards", {{1, PrizeTypes::Coins, 10, 10}, {1, PrizeTypes::Gems, 5, 5}}, 3, true},
      {"ThreeCurrenciesNoCards",
       {{1, PrizeTypes::Coins, 10, 10}, {1, PrizeTypes::Gems, 5, 5}, {1, PrizeTypes::Science, 4, 4}}, 0, false},
      {"EmptyCrate", {}, 0, false},
      {"ManyCardsManyExperts", {{1, PrizeTypes::Gems, 1, 1}}, 12, false},
  };
  for (const ChestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Launch(MetaFor(c));
    Inventory().AddCrate(0, 0);
    Inventory().AddCrate(0, 0);
    int opened = 0;
    // Read as 1 at the first summary and 2 after the close, which pins one event per crate.
    auto sub = scene->Events().BoxOpened.Subscribe([&] { ++opened; });
    // Taken inside the loop because every case launches a new scene with its own screen.
    const RewardOpening& opening = Ui().Opening;

    ASSERT_TRUE(Run(Open).ok);
    EXPECT_TRUE(opening.IsShowing());
    EXPECT_EQ(opening.Animation(), "Enter");
    EXPECT_EQ(opening.ArenaNameText(), scene->Meta().CruisesMeta.Arenas[0].ArenaName);
    // Read from the screen, as the number of different experts that 12 cards fall on is not fixed.
    // The two checks below pin it where it can be known: 2 currencies + 1 expert = 3, 3 currencies
    // without cards = 3, and 0 for the empty crate.
    const int prizes = opening.CardsTotal();
    if (c.oneExpert) {
      EXPECT_EQ(prizes, static_cast<int>(c.currencies.size()) + 1);
    }
    if (c.cards == 0) {
      EXPECT_EQ(prizes, static_cast<int>(c.currencies.size()));
    }
    EXPECT_EQ(opening.CardsInBoxText(), "x" + std::to_string(prizes));
    // A second Open is turned down and must not advance the screen, or the tap count below would
    // be off by one.
    EXPECT_EQ(Run(Open).message, "the crate opening screen is open already");

    std::vector<std::string> quantities;  // as each card showed it
    for (int tap = 1; tap <= prizes; ++tap) {
      ASSERT_TRUE(Run(Tap).ok);
      quantities.push_back(opening.Card().QuantityText);
      EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Card);
      // Counts the cards still hidden: with 3 prizes it reads x2, x1 and x0 after the three taps.
      EXPECT_EQ(opening.CardsInBoxText(), "x" + std::to_string(prizes - tap));
      // Stops the test on null, because the next line dereferences the prize.
      ASSERT_NE(opening.ShownPrize(), nullptr);
      EXPECT_EQ(opening.Animation(), ToString(opening.ShownPrize()->Rarity));
      EXPECT_EQ(Inventory().Crates.size(), 2u) << "the crate goes with the summary";
    }
    EXPECT_EQ(CardsOwned(), c.cards) << "every card granted as it was revealed";

    EXPECT_EQ(Run(Tap).message, "summary: " + std::to_string(prizes) + " cards");
    EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Summary);
    EXPECT_EQ(opening.Animation(), "Summary");
    // The sizes must agree before the loop indexes both lists with the same number.
    ASSERT_EQ(static_cast<int>(opening.Summary().size()), prizes);
    for (int card = 0; card < prizes; ++card)
      EXPECT_EQ(opening.Summary()[static_cast<std::size_t>(card)].Card.QuantityText, quantities[static_cast<std::size_t>(card)])
          << "the summary shows each card's amount as its reveal did: " << card;
    EXPECT_EQ(Inventory().Crates.size(), 1u);
    EXPECT_EQ(opened, 1);

    // A result of 0 from rfind with start 0 means the message begins with "next "; the rest of it
    // is left unchecked.
    EXPECT_EQ(Run(Tap).message.rfind("next ", 0), 0u);
    EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Box);
    // The bound is inclusive, giving one tap per card and one more for the summary. It is read
    // from the second crate, whose cards may spread over a different number of experts than the
    // first crate's did.
    for (int tap = 0; tap <= opening.CardsTotal(); ++tap) ASSERT_TRUE(Run(Tap).ok);
    EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Summary);
    // No crate is waiting any more, so the tap that earlier led to the next box now closes the
    // screen.
    EXPECT_EQ(Run(Tap).message, "closed");
    EXPECT_FALSE(opening.IsShowing());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(CardsOwned(), 2 * c.cards);
    EXPECT_EQ(Run(Tap).message, "the crate opening screen is not open");
  }
}

// The button is read straight after each inventory change, with no frame advanced in between, so
// its texts must come from the current crates.
TEST_F(CratesTest, TheButtonFollowsTheCratesAndBouncesWhileAnyWait) {
  Launch();
  const CratesButton& button = Ui().Button;
  EXPECT_FALSE(button.IsAvailable());
  EXPECT_EQ(button.ButtonText(), "NO CRATES");
  EXPECT_EQ(button.CountText(), "");
  for (int i = 0; i < 3; ++i) Inventory().AddCrate(0, 0);
  EXPECT_EQ(button.ButtonText(), "OPEN");
  EXPECT_EQ(button.CountText(), "3");
  EXPECT_TRUE(button.BadgeShown());

  // Still for half a second of real time, then up in 0.3 s, down in the next 0.3 s.
  const double start = owner->frames->RealtimeSinceStartup();
  // PoseAt takes the moment as an argument, so the whole bounce can be sampled without moving the
  // clock.
  EXPECT_FLOAT_EQ(button.PoseAt(start + 0.4).OffsetY, 0.0f);
  // 0.5 s of rest plus 0.3 s of rise puts the peak at 0.8 s, and another 0.3 s puts the landing at
  // 1.1 s.
  EXPECT_NEAR(button.PoseAt(start + 0.8).OffsetY, CratesButton::BounceHeight, 1e-3);
  EXPECT_NEAR(button.PoseAt(start + 0.8).ScaleY, CratesButton::BounceScaleY, 1e-3);
  EXPECT_NEAR(button.PoseAt(start + 1.1).OffsetY, 0.0f, 1e-3);
  // 0.65 s is the middle of the rise, where steady motion would be at exactly half the height;
  // being above it shows the fast start.
  EXPECT_GT(button.PoseAt(start + 0.65).OffsetY, CratesButton::BounceHeight * 0.5f) << "eases out";

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run(OpenCrateAction{}).ok);
  EXPECT_FALSE(button.IsAvailable());
  EXPECT_EQ(button.ButtonText(), "NO CRATES");
  EXPECT_FALSE(button.BadgeShown());
  // The same moment was the peak while crates waited; without any the button stays at rest.
  EXPECT_FLOAT_EQ(button.PoseAt(start + 0.8).OffsetY, 0.0f);
}

// Leaving a crate with cards still hidden (the one-step shortcut) grants the rest once and
// consumes it: shown again, it would draw its cards anew.
TEST_F(CratesTest, TheShortcutFinishesACrateOnScreenWithoutGrantingTwice) {
  // The crate holds two prizes, 5 gems and one expert with 3 cards, so a single tap leaves exactly
  // the expert hidden.
  Launch(MetaFor({"", {{1, PrizeTypes::Gems, 5, 5}}, 3, true}));
  Inventory().AddCrate(0, 0);
  const int gems = scene->Progress().Gems;
  ASSERT_TRUE(Run(Open).ok);
  ASSERT_TRUE(Run(Tap).ok);  // the gems
  EXPECT_EQ(scene->Progress().Gems, gems + 5);
  // The message counts both prizes although the gems are out already. Only the 3 cards are still
  // to be granted, so the gems must stay at +5 below.
  const CommandResult done = Run(OpenCrateAction{});
  EXPECT_EQ(done.message, "crate opened: 2 prizes");
  EXPECT_FALSE(Ui().Opening.IsShowing());
  EXPECT_EQ(scene->Progress().Gems, gems + 5);
  EXPECT_EQ(CardsOwned(), 3);
  EXPECT_TRUE(Inventory().Crates.empty());
  EXPECT_EQ(Run(OpenCrateAction{}).Notice, PrompterType::NoCrates);
}

// The bar's share is cards held over cards needed, capped at 1. Holding 1 of 2 starts it at 0.5; 3
// more make "4/2", which fills it to 1 and not to 2.
TEST_F(CratesTest, AnExpertCardsBarRunsFromItsOldShareToItsNewOne) {
  Launch(MetaFor({"", {}, 3, true}));
  const ExpertMeta& solo = scene->Meta().RewardsMeta.ArenaExperts[0].Experts[0];
  struct Case {
    const char* name;
    int owned;  // cards held before, -1 for a new expert
    float from, to;
    std::string info;
  };
  const std::vector<Case> cases = {
      {"NewExpert", -1, 0.0f, 1.0f, "3/2"},
      {"HalfwayExpert", 1, 0.5f, 1.0f, "4/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the cards granted in the case before, which would otherwise move the starting share.
    Inventory().Experts.clear();
    // A negative count leaves the expert out of the inventory altogether, which differs from
    // owning it with 0 cards.
    if (c.owned >= 0) Inventory().AddExpert(solo.Name, c.owned, 0);
    Inventory().AddCrate(0, 0);
    const RewardOpening& opening = Ui().Opening;
    ASSERT_TRUE(Run(Open).ok);
    // Taken just before the tap with no time passing between, so it is also the moment of the
    // reveal.
    const double revealed = owner->frames->Time();
    ASSERT_TRUE(Run(Tap).ok);
    EXPECT_EQ(opening.CardNameText(), solo.Name);
    EXPECT_EQ(opening.CardTypeText(), "Common Card");
    EXPECT_EQ(opening.Card().QuantityText, "+3");
    EXPECT_EQ(opening.Card().Image, solo.CardSprite);
    EXPECT_EQ(opening.BarTitleText(), "Level 1");
    EXPECT_EQ(opening.BarInfoText(), c.info);
    EXPECT_FLOAT_EQ(opening.FillAt(revealed + 0.5), c.from);
    // Half a second after the old share and half a second before the new one, the bar is midway:
    // 0.75 for HalfwayExpert, going from 0.5 to 1.
    EXPECT_FLOAT_EQ(opening.FillAt(revealed + 1.0), (c.from + c.to) / 2.0f);
    EXPECT_FLOAT_EQ(opening.FillAt(revealed + 1.5), c.to);
    // The first of these taps shows the summary and the second closes the screen, leaving it ready
    // for the next case's Open.
    ASSERT_TRUE(Run(Tap).ok);
    ASSERT_TRUE(Run(Tap).ok);
    EXPECT_FALSE(opening.IsShowing());
  }
}

TEST_F(CratesTest, ACurrencyCardShowsTheBalanceBeforeItsPrize) {
  Launch(MetaFor({"", {{1, PrizeTypes::Gems, 7, 7}, {1, PrizeTypes::Science, 5, 5}}, 0, false}));
  // ChangeGems takes a difference, so the target minus the current balance sets it to exactly
  // 1234.
  scene->Progress().ChangeGems(1234 - scene->Progress().Gems);
  Inventory().AddCrate(0, 0);
  const RewardOpening& opening = Ui().Opening;
  ASSERT_TRUE(Run(Open).ok);
  ASSERT_TRUE(Run(Tap).ok);
  EXPECT_EQ(opening.CardNameText(), "Gems");
  EXPECT_EQ(opening.CardTypeText(), "Currency Card");
  EXPECT_EQ(opening.BarTitleText(), "Your gems");
  EXPECT_EQ(opening.BarInfoText(), "1,234");
  EXPECT_EQ(opening.Card().QuantityText, "+7");
  EXPECT_EQ(opening.FillTarget(), 0.0f);
  // The prize is in the balance already, 1234 + 7 = 1241, while the card still shows the figure
  // from before it.
  EXPECT_EQ(scene->Progress().Gems, 1241);
  ASSERT_TRUE(Run(Tap).ok);
  EXPECT_EQ(opening.CardNameText(), "Science");
  EXPECT_EQ(opening.BarTitleText(), "Your science");
}

TEST_F(CratesTest, TheCollectionListsEveryArenaWithOwnedCardsAndTheirProgress) {
  Launch();
  const auto& arenas = scene->Meta().RewardsMeta.ArenaExperts;
  ASSERT_GE(arenas.size(), 2u);
  const auto& first = arenas[0].Experts;
  ASSERT_GE(first.size(), 4u);
  int all = 0;
  for (const auto& a : arenas) all += static_cast<int>(a.Experts.size());
  struct Owned {
    int amount, toNext;
    std::string progress;
    bool ready;
    float fill;
  };
  // Zero cards still count as owned. The fill is amount over toNext, capped at 1: 1 of 2 gives
  // 0.5, and 5 of 2 gives 1.
  const std::vector<Owned> owned = {
      {0, 2, "0 / 2", false, 0.0f},
      {1, 2, "1 / 2", false, 0.5f},
      {2, 2, "Upgrade", true, 1.0f},
      {5, 2, "Upgrade", true, 1.0f},
  };
  for (std::size_t i = 0; i < owned.size(); ++i) {
    auto record = Inventory().AddExpert(first[i].Name, owned[i].amount, 0);
    // Set by hand so that the expected progress does not depend on what a new record starts with.
    record->AmountToNextLevel = owned[i].toNext;
  }
  const CollectionScreen& collection = Ui().Collection;
  ASSERT_TRUE(Run(TabAction{MainTabTypes::Collection}).ok);
  ASSERT_TRUE(collection.IsShown());
  // The total covers all arenas at once, although only one container has been built so far.
  EXPECT_EQ(collection.TotalText(), std::to_string(owned.size()) + "/" + std::to_string(all));
  EXPECT_EQ(collection.Containers().size(), 1u) << "one arena at a time";
  const std::string unowned = first.back().Name;
  EXPECT_EQ(Run(CollectionCardAction{unowned}).message, "the card of " + unowned + " is not on the screen yet");

  // One interval for each arena and a second to spare, enough for every container and its cards to
  // appear.
  owner->Advance(static_cast<double>(arenas.size()) * CollectionScreen::ArenaInterval + 1.0);
  ASSERT_EQ(collection.Containers().size(), arenas.size());
  const ArenaCollectionContainer& arena0 = *collection.Containers()[0];
  EXPECT_EQ(arena0.CollectedText(), std::to_string(owned.size()) + "/" + std::to_string(first.size()));
  EXPECT_EQ(collection.Containers()[1]->CollectedText(), "0/" + std::to_string(arenas[1].Experts.size()));
  EXPECT_FALSE(arena0.LockShown());
  for (std::size_t i = 0; i < owned.size(); ++i) {
    SCOPED_TRACE(first[i].Name);
    const CollectionExpertUI* card = collection.FindCard(first[i].Name);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->Shown);
    EXPECT_TRUE(card->Owned());
    EXPECT_EQ(card->LevelText(), "Lvl 1");
    EXPECT_EQ(card->ProgressText(), owned[i].progress);
    EXPECT_EQ(card->IsReadyForUpgrade(), owned[i].ready);
    EXPECT_FLOAT_EQ(card->Fill(), owned[i].fill);
    EXPECT_EQ(card->ProgressIcon(), owned[i].ready ? scene->Meta().StylingMeta.UpgradeIcon
                                                   : scene->Meta().StylingMeta.CardsIcon);
    EXPECT_EQ(card->CardImage(), first[i].CardSprite);
    EXPECT_EQ(card->FavouriteRoomShown(), first[i].RoomCategory == RoomCategory::Commercial);
  }
  const CollectionExpertUI* stranger = collection.FindCard(unowned);
  ASSERT_NE(stranger, nullptr);
  EXPECT_FALSE(stranger->Owned());
  EXPECT_EQ(stranger->CardImage(), scene->Meta().StylingMeta.UnknownCard);

  // Only the click on an owned card may reach the event; the two refused ones must leave no entry,
  // so the list ends with one name.
  std::vector<std::string> clicked;
  auto sub = Ui().Collection.ExpertClicked.Subscribe([&](const ExpertMeta& e) { clicked.push_back(e.Name); });
  EXPECT_EQ(Run(CollectionCardAction{unowned}).message, unowned + " is not collected yet");
  EXPECT_EQ(Run(CollectionCardAction{"Nobody"}).message, "no expert named 'Nobody'");
  EXPECT_TRUE(Run(CollectionCardAction{first[0].Name}).ok);
  EXPECT_EQ(clicked, std::vector<std::string>{first[0].Name});

  ASSERT_TRUE(Run(TabAction{MainTabTypes::Port}).ok);
  EXPECT_FALSE(collection.IsShown());
}

}  // namespace
}  // namespace lido::testing
