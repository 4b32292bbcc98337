// The card battle: the piles, the hand, playing a card onto a field position by the
// pointer, and whole card battles played by the bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "battle/CharacterPos.h"
#include "battle/SimReport.h"
#include "cards/CardBattleBot.h"
#include "cards/CardBattleManager.h"
#include "cards/CardBattleScene.h"
#include "cards/CardManager.h"
#include "data/DataError.h"
#include "data/GameData.h"
#include "data/LoadStaticData.h"
#include "data/Log.h"
#include "engine/core/World.h"
#include "engine/services/Files.h"
#include "engine/ui/UISystem.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"
#include "tests/engine/ScratchSaveFolder.h"
#include "units/CharacterStateManager.h"

namespace {

using cards::CardBattleField;
using cards::CardBattleManager;
using cards::CharacterCard;

data::Ptr<data::CardInfo> Card(const std::string& id) {
    auto c = std::make_shared<data::CardInfo>();
    c->ID = id;
    c->cardType = "Character";
    c->characterTroopID = "001000001";
    c->skillList = {1};
    return c;
}

// ---- shuffling ----

TEST(Outoforder, ShufflesByTheGameRule) {
    engine::Random random(7);
    std::vector<int> empty;
    EXPECT_TRUE(cards::Outoforder(empty, random).empty());
    std::vector<int> one{5};
    EXPECT_EQ(cards::Outoforder(one, random), std::vector<int>{5});
    // Two entries: position 0 draws 0 (no swap), position 1 draws 0 (swap): always swapped.
    for (int k = 0; k < 20; ++k) {
        std::vector<int> two{1, 2};
        EXPECT_EQ(cards::Outoforder(two, random), (std::vector<int>{2, 1}));
    }
    // Longer lists: a permutation of the same entries, the same one for the same seed.
    std::vector<int> a(12), b(12);
    for (int i = 0; i < 12; ++i) a[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] = i;
    engine::Random r1(42), r2(42);
    cards::Outoforder(a, r1);
    cards::Outoforder(b, r2);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

// ---- a card battle with the shipped content ----

class CardBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saves_.emplace("cards");
        data::SetLogSink([](const std::string&) {});
        data::LoadStaticData::RunStartupSequence();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(3);
        // The run state as a new process has it: the first hero's starting cards.
        world->CreateObject("PlayerData").AddComponent<run::PlayerData>();
        world->Step();
    }
    void TearDown() override {
        world.reset();
        events::EventCenter::ClearEventTable();
        saves_.reset();
    }

    run::PlayerData& run() { return *run::PlayerData::instance; }

    // The scene, then frames until the opening hand has slid in and can be used.
    void StartScene(const std::string& level = "") {
        cards::StartCardBattleDirect(*world, level);
        manager = CardBattleManager::instance.get();
        engine::GameObject* managers = world->FindObject("CardBattleManager");
        ASSERT_NE(managers, nullptr);
        manager = managers->GetComponent<CardBattleManager>();
        field = managers->GetComponent<CardBattleField>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(field, nullptr);
        positions.clear();
        for (const auto& child : world->FindObject("Canvas")->Find("CharacterPositions")->children())
            positions.push_back(child->GetComponent<battle::CharacterPos>());
        Frames(150);
    }
    void Frames(int n) { world->StepFrames(n); }

    engine::Vec2 Centre(const engine::GameObject& g) {
        return g.GetComponent<engine::UIImage>()->Placement()->rect.Center();
    }
    // A player's drag: press, lift past the threshold, move, release, lift the finger.
    void DragPointer(engine::Vec2 from, engine::Vec2 to) {
        auto& p = world->ui().pointer();
        p.Down(from);
        Frames(1);
        p.Move(from + engine::Vec2{0, -30});
        Frames(1);
        p.Move(to);
        Frames(1);
        p.Up(to);
        p.Leave();
        Frames(1);
    }
    CharacterCard* HandCard(size_t k) { return manager->HandCards().at(k); }
    int UnitsOnField() {
        int n = 0;
        for (const auto& root : world->FindObject("PlayerTroops")->children())
            if (root->activeInHierarchy()) ++n;
        return n;
    }

    // Every run card is in exactly one pile (by record), and the hand's objects show the hand.
    void ExpectConserved(const std::set<data::CardInfo*>& all, const std::string& when) {
        std::map<data::CardInfo*, int> seen;
        for (const auto* list : {&manager->drawCardList, &manager->handCardList, &manager->dropedCardList})
            for (const auto& c : *list) ++seen[c.get()];
        ASSERT_EQ(seen.size(), all.size()) << when;
        for (const auto& [card, n] : seen) {
            EXPECT_EQ(n, 1) << when << ": " << card->ID;
            EXPECT_TRUE(all.count(card)) << when;
        }
        const auto hand = manager->HandCards();
        ASSERT_EQ(hand.size(), manager->handCardList.size()) << when;
        for (size_t k = 0; k < hand.size(); ++k) {
            ASSERT_NE(hand[k], nullptr) << when;
            EXPECT_EQ(hand[k]->thisCardInfo, manager->handCardList[k]) << when;
        }
    }

    std::unique_ptr<engine::World> world;
    CardBattleManager* manager = nullptr;
    CardBattleField* field = nullptr;
    std::vector<battle::CharacterPos*> positions;

private:
    std::optional<enginetest::ScratchSaveFolder> saves_;
};

TEST_F(CardBattleTest, OpeningHandOfFourFromTheRunsCardsWhichTheRunKeeps) {
    run().playerCardInfos->resize(6);  // six of the starting cards
    const data::List<data::CardInfo> deck = *run().playerCardInfos;
    StartScene();
    EXPECT_EQ(manager->handCardList.size(), 4u);
    EXPECT_EQ(manager->drawCardList.size(), 2u);
    EXPECT_EQ(manager->HandCards().size(), 4u);
    // The run keeps its whole deck: the piles are lists of their own.
    EXPECT_EQ(*run().playerCardInfos, deck);
    // Slid in: each card at its hand place.
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(HandCard(k)->transform().localPosition().x, manager->cardPos[k].x);
    EXPECT_EQ(HandCard(0)->cardNameText->text, HandCard(0)->cardName);
}

TEST_F(CardBattleTest, ShortDrawPileTakesTheShuffledDiscardsBehindIt) {
    StartScene();
    // Draw pile of 2, discard pile of 3: drawing 3 first refills the draw pile to 5.
    manager->drawCardList = {Card("A"), Card("B")};
    manager->dropedCardList = {Card("C"), Card("D"), Card("E")};
    manager->handCardList.clear();
    for (auto& g : manager->handCardObjects) world->Destroy(*g);
    manager->handCardObjects.clear();
    manager->DrawCard(3);
    ASSERT_EQ(manager->handCardList.size(), 3u);
    EXPECT_EQ(manager->handCardList[0]->ID, "A");
    EXPECT_EQ(manager->handCardList[1]->ID, "B");
    EXPECT_TRUE(manager->dropedCardList.empty());
    EXPECT_EQ(manager->drawCardList.size(), 2u);
    std::set<std::string> rest{manager->handCardList[2]->ID, manager->drawCardList[0]->ID,
                               manager->drawCardList[1]->ID};
    EXPECT_EQ(rest, (std::set<std::string>{"C", "D", "E"}));
    // Fewer cards than asked even after the refill: the draw takes what there is.
    manager->DrawCard(5);
    EXPECT_EQ(manager->handCardList.size(), 5u);
    EXPECT_TRUE(manager->drawCardList.empty());
}

TEST_F(CardBattleTest, FullHandSendsTheOverDrawnCardToTheDiscardPile) {
    StartScene();
    std::vector<std::string> announced;
    events::EventCenter::AddListener<data::Ptr<data::CardInfo>>(
        events::EventType::OverDrowCard, this, "Heard",
        [&announced](data::Ptr<data::CardInfo> c) { announced.push_back(c->ID); });
    manager->dropedCardList.clear();
    manager->drawCardList.clear();
    for (int k = 0; k < 8; ++k) manager->drawCardList.push_back(Card("X" + std::to_string(k)));
    manager->DrawCard(5);  // 4 + 5 = 9 in hand
    ASSERT_EQ(manager->handCardList.size(), 9u);
    manager->DrawCard(1);  // a hand of 9 still takes one more
    ASSERT_EQ(manager->handCardList.size(), 10u);
    EXPECT_TRUE(announced.empty());
    manager->DrawCard(1);  // a hand of 10: announced and discarded
    EXPECT_EQ(manager->handCardList.size(), 10u);
    ASSERT_EQ(announced, std::vector<std::string>{"X6"});
    ASSERT_EQ(manager->dropedCardList.size(), 1u);
    EXPECT_EQ(manager->dropedCardList[0]->ID, "X6");
    Frames(150);  // ten cards on their ten places
    for (size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(HandCard(k)->transform().localPosition().x, manager->cardPos[k].x);
}

TEST_F(CardBattleTest, DraggedOntoAnEmptyPositionTheCardBecomesAUnit) {
    StartScene();
    CharacterCard* card = HandCard(1);
    const data::Ptr<data::CardInfo> record = card->thisCardInfo;
    DragPointer(Centre(*card->selectedBtn), Centre(positions[2]->gameObject()));
    EXPECT_EQ(manager->handCardList.size(), 3u);
    EXPECT_EQ(std::count(manager->handCardList.begin(), manager->handCardList.end(), record), 0);
    ASSERT_EQ(manager->dropedCardList.size(), 1u);
    EXPECT_EQ(manager->dropedCardList[0], record);
    ASSERT_TRUE(positions[2]->CSM);
    units::CharacterStateManager& unit = *positions[2]->CSM;
    EXPECT_EQ(unit.GetID(), record->characterTroopID);
    EXPECT_EQ(unit.flag, "");
    EXPECT_TRUE(unit.body().activeInHierarchy());
    EXPECT_EQ(&unit.unitRoot().parent()->name, &world->FindObject("PlayerTroops")->name);
    // Standing where the position is, on the lane.
    EXPECT_NEAR(unit.unitRoot().transform().localPosition().x, positions[2]->transform().localPosition().x, 0.5f);
    Frames(40);
    // The remaining cards closed the gap.
    for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(HandCard(k)->transform().localPosition().x, manager->cardPos[k].x);
}

TEST_F(CardBattleTest, DropsThatDoNotPlayLeaveTheCardInTheHand) {
    StartScene();
    // Occupy position 0 with a first card.
    DragPointer(Centre(*HandCard(0)->selectedBtn), Centre(positions[0]->gameObject()));
    ASSERT_TRUE(positions[0]->CSM);
    const auto* standing = positions[0]->CSM.get();
    Frames(40);
    struct Case {
        const char* what;
        std::function<engine::Vec2()> target;
    };
    const std::vector<Case> cases = {
        {"an occupied position", [&] { return Centre(positions[0]->gameObject()); }},
        {"the empty field",
         [] {
             return engine::Vec2{960, 200};
         }},
        {"the draw button", [&] { return Centre(*world->FindObject("Canvas")->Find("DrawCardButton")); }},
    };
    for (const Case& c : cases) {
        const size_t handBefore = manager->handCardList.size();
        CharacterCard* card = HandCard(0);
        DragPointer(Centre(*card->selectedBtn), c.target());
        EXPECT_EQ(manager->handCardList.size(), handBefore) << c.what;
        EXPECT_EQ(manager->dropedCardList.size(), 1u) << c.what;
        EXPECT_FALSE(card->ifOnDraging) << c.what << ": back in the hand";
        EXPECT_EQ(positions[0]->CSM.get(), standing) << c.what;
        EXPECT_EQ(UnitsOnField(), 1) << c.what;
        Frames(30);
    }
    // A drop announced with no card picked up does nothing either.
    events::EventCenter::Broadcast<battle::CharacterPos*>(events::EventType::DropCard, positions[3]);
    EXPECT_FALSE(positions[3]->CSM);
    EXPECT_EQ(manager->handCardList.size(), 3u);
    // Picked up by a press, played by a click on a position (the position's own event).
    auto& p = world->ui().pointer();
    CharacterCard* card = HandCard(0);
    p.Down(Centre(*card->selectedBtn));
    p.Up(Centre(*card->selectedBtn));
    Frames(1);
    EXPECT_TRUE(card->ifOnDraging);
    p.Down(Centre(positions[3]->gameObject()));
    p.Up(Centre(positions[3]->gameObject()));
    Frames(1);
    EXPECT_TRUE(positions[3]->CSM);
    EXPECT_EQ(manager->handCardList.size(), 2u);
}

TEST_F(CardBattleTest, HoverRaisesTheCardAboveItsNeighboursAndLeavingPutsItBack) {
    StartScene();
    CharacterCard* card = HandCard(1);
    const int index = card->gameObject().GetSiblingIndex();
    auto& p = world->ui().pointer();
    p.Move(Centre(*card->selectedBtn));
    Frames(30);
    EXPECT_TRUE(card->ifOnShowing);
    EXPECT_EQ(card->gameObject().GetSiblingIndex(), card->gameObject().parent()->childCount() - 1);
    EXPECT_FLOAT_EQ(card->transform().localPosition().y, CharacterCard::kRaisedY);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, CharacterCard::kRaisedScale);
    p.Leave();
    Frames(30);
    EXPECT_FALSE(card->ifOnShowing);
    EXPECT_EQ(card->gameObject().GetSiblingIndex(), index);
    EXPECT_FLOAT_EQ(card->transform().localPosition().y, 0);
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1);
}

TEST_F(CardBattleTest, PilesConserveEveryCardOverManyPlaysDrawsAndReshuffles) {
    // Fourteen cards, more than a hand holds: the starting eight and six more copies.
    for (int k = 0; k < 6; ++k)
        run().playerCardInfos->push_back(
            std::make_shared<data::CardInfo>(*(*run().playerCardInfos)[static_cast<size_t>(k)]));
    StartScene();
    std::set<data::CardInfo*> all;
    for (const auto& c : *run().playerCardInfos) all.insert(c.get());
    ASSERT_EQ(all.size(), 14u);
    engine::Random pick(11);
    int plays = 0;
    for (int round = 0; round < 120; ++round) {
        // Play a ready card onto a free position through the card's own handlers.
        std::vector<CharacterCard*> ready;
        for (CharacterCard* c : manager->HandCards())
            if (c && c->ready()) ready.push_back(c);
        std::vector<battle::CharacterPos*> free;
        for (auto* pos : positions)
            if (!pos->CSM) free.push_back(pos);
        if (!ready.empty() && !free.empty()) {
            CharacterCard* c = ready[static_cast<size_t>(pick.Range(0, static_cast<int>(ready.size())))];
            c->OnPointerDown({});
            events::EventCenter::Broadcast<battle::CharacterPos*>(
                events::EventType::DropCard, free[static_cast<size_t>(pick.Range(0, static_cast<int>(free.size())))]);
            ++plays;
        }
        // Clear the field now and then, as fallen units free their positions.
        if (round % 3 == 2)
            for (auto* pos : positions)
                if (pos->CSM) world->Destroy(pos->CSM->unitRoot());
        // Draws now and then outrun the plays, so the hand also fills up and over-draws.
        manager->DrawCard(round % 20 < 10 ? pick.Range(0, 3) : pick.Range(2, 6));
        Frames(40);
        ExpectConserved(all, "round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
    int played = 0, reshuffled = 0, overdrawn = 0;
    for (const auto& m : manager->moves()) {
        played += m.kind == cards::CardMove::Kind::Play;
        reshuffled += m.kind == cards::CardMove::Kind::Reshuffle;
        overdrawn += m.kind == cards::CardMove::Kind::OverDraw;
    }
    EXPECT_GT(overdrawn, 0);
    EXPECT_EQ(played, plays);
    EXPECT_GT(plays, 40);
    EXPECT_GT(reshuffled, 5);
    EXPECT_EQ(run().playerCardInfos->size(), 14u);
}

TEST_F(CardBattleTest, AnEmptyDeckLosesAtOnce) {
    run().playerCardInfos->clear();
    StartScene();
    EXPECT_EQ(field->outcome(), CardBattleField::Outcome::Lost);
    EXPECT_TRUE(world->FindObject("Canvas")->Find("CardBattleLoseWindow")->activeSelf());
}

TEST_F(CardBattleTest, WhenTheLastUnitFallsWithNothingLeftToPlayTheBattleIsLost) {
    // One 死徒 against the red boss level's line, and no draws.
    data::List<data::CardInfo> deck;
    for (const auto& c : *run().playerCardInfos)
        if (c->characterTroopID == "001002001" && deck.empty()) deck.push_back(c);
    ASSERT_EQ(deck.size(), 1u);
    *run().playerCardInfos = deck;
    StartScene("002002006");
    field->drawsLeft = 0;
    EXPECT_EQ(field->outcome(), CardBattleField::Outcome::Running);  // a card in the hand can still be played
    DragPointer(Centre(*HandCard(0)->selectedBtn), Centre(positions[4]->gameObject()));
    ASSERT_TRUE(positions[4]->CSM);
    for (int k = 0; k < 60 * 120 && field->outcome() == CardBattleField::Outcome::Running; ++k) Frames(1);
    EXPECT_EQ(field->outcome(), CardBattleField::Outcome::Lost);
    EXPECT_EQ(field->PlayerUnitsLeft(), 0);
    EXPECT_GT(field->EnemiesLeft(), 0);
    EXPECT_TRUE(world->FindObject("Canvas")->Find("CardBattleLoseWindow")->activeSelf());
    EXPECT_FALSE(positions[4]->CSM);  // the fallen unit's position is free again
}

TEST_F(CardBattleTest, EnemyLineIsTheLevelsGroupsInOrder) {
    EXPECT_EQ(cards::EnemyLineOf("002000001", 4),
              (std::vector<std::string>{"001000001", "001000001", "001000001", "001000003"}));
    EXPECT_EQ(cards::EnemyLineOf("002000001", 2), (std::vector<std::string>{"001000001", "001000001"}));
    try {
        cards::EnemyLineOf("002009009", 4);
        FAIL() << "an unknown level";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("002009009"), std::string::npos) << e.what();
    }
}

TEST_F(CardBattleTest, TheBotPlaysACardBattleToAnEndTheSameWayForTheSameSeed) {
    auto play = [this](uint64_t seed) {
        world.reset();
        events::EventCenter::ClearEventTable();
        world = std::make_unique<engine::World>(seed);
        cards::CardSimSetup setup;
        setup.seed = seed;
        return cards::PlayHeadlessCardBattle(*world, setup);
    };
    const cards::CardBattleOutcome first = play(5);
    EXPECT_TRUE(first.result == "win" || first.result == "loss") << cards::FormatCardOutcomeLine(first);
    int draws = 0, plays = 0;
    for (const auto& m : first.moves) {
        draws += m.kind == cards::CardMove::Kind::Draw;
        plays += m.kind == cards::CardMove::Kind::Play;
    }
    EXPECT_GE(draws, 4);
    EXPECT_GE(plays, 4);
    EXPECT_EQ(first.runCards, 8);
    EXPECT_EQ(first.drawPile.size() + first.hand.size() + first.discardPile.size(), 8u);
    EXPECT_EQ(cards::FormatCardOutcomeLine(play(5)), cards::FormatCardOutcomeLine(first));
}

}  // namespace

namespace {

TEST(CardSimOptions, CardsNeedNoLevelOrRoster) {
    const char* argv[] = {"lanebattle-sim", "--cards", "--seed", "9", "--json", "--time-limit", "60"};
    const battle::SimOptions o = battle::ParseSimOptions(7, argv);
    EXPECT_TRUE(o.cards);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.timeLimitGiven);
    EXPECT_DOUBLE_EQ(o.timeLimit, 60);
    const char* plain[] = {"lanebattle-sim", "--seed", "9"};
    EXPECT_THROW(battle::ParseSimOptions(3, plain), std::invalid_argument);  // a lane battle still needs its level
}

}  // namespace
