// Every perk of the catalogue, owned alone in a battle where its condition holds,
// acts at least once. A perk that cannot act by rule would be listed with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "battle/TowerOptionWindow.h"
#include "tests/effects/PerkFixture.h"

using perktest::Hire;

namespace {

// Rows fill these fields by position, so reaching a late one means spelling out those before it:
// the row for 005104009 repeats kMixed, 40 and 0 only to set towerHp to 300. A field inserted in
// the middle would shift the values of the longer rows.
struct Case {
    const char* id;
    std::vector<Hire> helpers;
    // What else the battle needs for the perk's condition, after the first frame.
    std::function<void(battle::BattleManager&)> then;
    std::vector<std::string> roster = perktest::kMixed;
    float seconds = 40;
    float credit = 0;
    float towerHp = 750;
    // Handed to every Play call of the row. The row for 005000002 turns it off so that the enemies
    // get to the tower, and plays 60 seconds instead of 40.
    bool deploy = true;
    // Null in all rows below, so each perk has to act. A text here turns the expectation into a
    // count of exactly 0.
    const char* cannotAct = nullptr;  // the rule that keeps it from acting, if any
};

// In the Hire lists the number is how many of one troop are hired: kBlack3 is a single troop three
// times, while kTwoBlackKinds is two troops once each. The roster lists further down hold three
// different troops.
const std::vector<Hire> kBlack3 = {{"001000001", 3}};
const std::vector<Hire> kBlue3 = {{"001001004", 3}};
const std::vector<Hire> kRed3 = {{"001002004", 3}};
const std::vector<Hire> kRed5 = {{"001002004", 5}};
const std::vector<Hire> kBlack8 = {{"001000001", 8}};
const std::vector<Hire> kBlue8 = {{"001001004", 8}};
const std::vector<Hire> kRed8 = {{"001002004", 8}};
const std::vector<Hire> kTwoBlueKinds = {{"001001004", 1}, {"001001001", 1}};
const std::vector<Hire> kTwoBlackKinds = {{"001000001", 1}, {"001000003", 1}};
const std::vector<std::string> kOneTroop = {"001000001"};
const std::vector<std::string> kBlack3Roster = {"001000001", "001000003", "001000005"};
const std::vector<std::string> kBlue3Roster = {"001001001", "001001004", "001001005"};
const std::vector<std::string> kRed3Roster = {"001002001", "001002004", "001002005"};

void Shield(battle::BattleManager& bm) { bm.playerTower->curDef = 500; }
void SacrificeFive(battle::BattleManager& bm) {
    for (int k = 0; k < 5; ++k) bm.SelectOneForSacrifice("", bm.playerTower.get());
}
// Goes through the active windows in the world. With none active nothing is called, and the row
// fails later on its count.
void CallABoss(battle::BattleManager& bm) {
    bm.world().ForEachActive<battle::TowerOptionWindow>([](battle::TowerOptionWindow& w) { w.GenrateStormTeam(); });
}
// Only the field is written; whatever follows from a tower at zero has to happen in the frames
// that Play runs next.
void FellEnemyTower(battle::BattleManager& bm) { bm.enemyTower->curHp = 0; }

// Built when a test calls it and not at namespace scope, so the constants it copies are
// initialised by then, whichever source file defines them.
std::vector<Case> Cases() {
    return {
        {"005000001", kBlack3, {}},
        {"005000002", kBlack3, {}, perktest::kMixed, 60, 0, 750, false},  // the enemies reach the tower
        {"005001001", {}, {}},
        {"005001002", kBlue3, {}},
        {"005001003", {}, {}},
        {"005002001", kRed3, SacrificeFive},
        {"005002002", kRed3, SacrificeFive},
        {"005002003", kRed3, {}},
        {"005004001", kBlack3, {}},
        {"005004002", {}, {}},
        {"005004003", kBlue3, {}},
        {"005004004", {}, {}},
        {"005004005", kBlue3, {}},
        {"005004006", kBlue3, {}},
        {"005004007", {}, {}},
        {"005004008", {}, {}},
        {"005004009", {}, {}},
        {"005004011", {}, {}},
        {"005004012", kRed3, {}},
        {"005004013", {}, {}, kOneTroop},
        {"005004014", {}, {}, kBlack3Roster},
        {"005004015", {}, {}},
        {"005004016", kBlue3, {}},
        {"005004017", {{"001001004", 3}, {"001000001", 3}}, {}},
        {"005004018", kBlue3, {}},
        {"005100001", kBlack3, {}},
        {"005100002", kBlack3, {}},
        {"005100003", kTwoBlueKinds, {}, perktest::kMixed, 60, 0, 750, false},
        {"005100004", kRed5, {}, perktest::kMixed, 40, 0, 500},
        {"005100005", kTwoBlackKinds, {}},
        {"005101001", {}, {}},
        {"005101002", {}, Shield},
        {"005101003", kTwoBlueKinds, {}},
        {"005102001", kRed5, SacrificeFive},
        {"005104001", {}, {}},
        {"005104002", {}, {}},
        {"005104003", {}, {}},
        {"005104004", {}, CallABoss},
        {"005104005", {}, CallABoss},
        {"005104006", {}, CallABoss},
        {"005104007", {}, {}, kOneTroop},
        {"005104008", {}, {}},
        {"005104009", {}, {}, perktest::kMixed, 40, 0, 300},
        {"005104010", {}, {}, perktest::kMixed, 40, 0, 750, false},
        {"005104011", {}, FellEnemyTower, perktest::kMixed, 40, 12},
        {"005104013", {}, {}, perktest::kMixed, 40, 250},
        {"005200001", {}, {}, perktest::kMixed, 60, 0, 750, false},
        {"005200002", kBlack8, {}},
        {"005200003", {}, {}, kBlack3Roster},
        {"005201001", {}, Shield},
        {"005201002", kBlue8, {}},
        {"005201003", kBlue8, {}},
        {"005201004", {}, {}, kBlue3Roster},
        {"005202001", kRed8, {}},
        {"005202002", kRed8, SacrificeFive},
        {"005202003", {}, {}, kRed3Roster},
        {"005202004", kRed8, SacrificeFive},
        {"005204001", {{"001002003", 3}}, {}},
        {"005204002", {{"001000001", 1}, {"001000003", 1}, {"001001004", 1}, {"001002004", 1}, {"001002005", 1}}, {}},
        {"005204003", {}, {}},
        {"005204004", kBlack8, {}},
        {"005204005", kRed8, {}},
        {"005204006", {}, {}, perktest::kMixed, 40, 0, 750, false},
        {"005204007", {}, {}},
        {"005204008", {}, {}},
        {"005204009", kBlue3, {}},
    };
}

class PerkTable : public perktest::PerkBattle {};

}  // namespace

TEST_F(PerkTable, TheTableNamesEveryPerkOfTheCatalogueOnce) {
    std::set<std::string> listed;
    // insert reports false for an identifier already in the set, which catches a repeated row that
    // the set comparison below would hide.
    for (const Case& c : Cases()) EXPECT_TRUE(listed.insert(c.id).second) << c.id << " twice";
    std::set<std::string> catalogue;
    for (const auto& info : data::GameData::AllRogueEffectInfos) catalogue.insert(info->ID);
    // Fails in both directions: for a catalogue perk without a row and for a row whose perk is not
    // in the catalogue. The fixed size after it also catches a perk dropped from both at once.
    EXPECT_EQ(listed, catalogue);
    EXPECT_EQ(listed.size(), 66u);
}

TEST_F(PerkTable, EveryPerkOwnedAloneActsWhereItsConditionHolds) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.id);
        // Each row begins its own battle with c.id as the only perk, so no other perk can be what
        // makes the condition hold.
        Begin(perktest::kLateLevel, c.roster, {{c.id}, c.helpers, c.credit, c.towerHp, 300});
        // The battle runs for 20 seconds before the row's step, and c.seconds is then played in
        // full: a row with the default 40 lasts 60 in all. Rows without a step skip the first
        // stretch.
        if (c.then) {
            Play(20, c.deploy);
            c.then(*manager);
        }
        Play(c.seconds, c.deploy);
        if (c.cannotAct) {
            EXPECT_EQ(Acted(c.id), 0) << "cannot act: " << c.cannotAct;
            continue;
        }
        // One action is enough; how many there are depends on how the battle goes, so the number
        // is not pinned.
        EXPECT_GT(Acted(c.id), 0);
    }
}

// The acted counts of each identifier stay apart, whatever order they first act in; a
// perk number and an identifier of other text that reads as the same number do not mix.
TEST(PerkActedCounts, EachIdentifierKeepsItsOwnCount) {
    effects::RogueEffectManager perks;
    // Repeats are spread among other identifiers, so a count must be found again after others were
    // added. 005104003 comes up three times in its nine-character form, and 5104003 once, though
    // both read as the number 5104003.
    for (const char* id : {"005104003", "005000001", "005104003", "005204009", "x", "005000001", "005104003", "5104003",
                           "", "005100001"})
        perks.CountActed(id);
    // Identifiers that were never counted must give 0. 005104004 is a neighbour of a counted one,
    // and 105104003 differs from one only in its first digit, so a lookup that compared just the
    // trailing digits would wrongly find 3.
    const struct {
        const char* id;
        int count;
    } cases[] = {{"005104003", 3}, {"005000001", 2}, {"005204009", 1}, {"005100001", 1}, {"x", 1},
                 {"5104003", 1},   {"", 1},          {"005104004", 0}, {"105104003", 0}, {"y", 0}};
    for (const auto& c : cases) EXPECT_EQ(perks.ActedCount(c.id), c.count) << "'" << c.id << "'";
}
