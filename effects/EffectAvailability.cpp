/*
 * Answers, perk by perk, whether its helper condition holds in the run as it stands now. Start
 * publishes the first component as the shared judge and fills a dictionary from identifier to
 * closure; a query looks up the closure, which recounts the helpers and then tests ownership and
 * one tally. No answer is kept between queries, so a change in the helper slots or the owned list
 * shows at the next one.
 */
#include "effects/EffectAvailability.h"

#include <algorithm>

#include "run/PlayerData.h"

namespace effects {

// The fallback gets no Start here, so its dictionary stays empty and JudgeIfAbleByID falls through
// to true.
JudgeIfEffectAble& JudgeIfEffectAble::Current() {
    if (instance) return *instance;
    static JudgeIfEffectAble noRules;  // every perk shown active
    return noRules;
}

void JudgeIfEffectAble::Start() {
    // A later judge leaves the first one in place but still fills its own dictionary.
    if (!instance) instance = this;
    AddRules();
}

bool JudgeIfEffectAble::JudgeIfAbleByID(const std::string& id) {
    if (const auto* rule = effectIDToJudge.find(id)) return (*rule)();
    return true;
}

void JudgeIfEffectAble::GetHelperNum() { CountRunHelpers(); }

void JudgeIfEffectAble::AddRules() {
    if (effectIDToJudge.size() > 0) return;
    // Each rule: recount, then owned and its tally condition.
    auto rule = [this](const std::string& id, int JudgeIfEffectAble::*tally, int above) {
        // The closure holds the judge and a pointer to the tally member, so it reads the number
        // after the recount and must not outlive the judge.
        effectIDToJudge.Add(id, [this, id, tally, above] {
            GetHelperNum();
            const run::PlayerData* run = run::PlayerData::instance.get();
            const bool owned = run && run->effectIDs &&
                               std::find(run->effectIDs->begin(), run->effectIDs->end(), id) != run->effectIDs->end();
            // Strictly above: with a bound of 2, two hired helpers answer false and three answer
            // true.
            return owned && this->*tally > above;
        });
    };
    using J = JudgeIfEffectAble;
    rule("005004001", &J::blackHelperNum, 2);
    rule("005004003", &J::blueHelperNum, 2);
    rule("005004005", &J::blueHelperNum, 2);
    rule("005004006", &J::blueHelperNum, 2);
    rule("005000001", &J::blackHelperNum, 2);
    rule("005002001", &J::redHelperNum, 2);
    rule("005100001", &J::blackHelperNum, 2);
    rule("005004012", &J::redHelperNum, 2);
    rule("005000002", &J::blackHelperNum, 2);
    rule("005001002", &J::blueHelperNum, 2);
    rule("005002002", &J::redHelperNum, 2);
    rule("005100004", &J::redHelperNum, 4);
    // This row compares slots, not units: two blue slots are enough, whatever their helperNum.
    rule("005101003", &J::blueNum, 1);
    rule("005100005", &J::blackNum, 1);
    rule("005100003", &J::blueNum, 1);
    rule("005102001", &J::redHelperNum, 4);
    rule("005100002", &J::blackHelperNum, 4);
    rule("005202001", &J::redHelperNum, 7);
    rule("005200002", &J::blackHelperNum, 7);
    rule("005201002", &J::blueHelperNum, 7);
    rule("005202002", &J::redHelperNum, 7);
    rule("005202004", &J::redHelperNum, 7);
    rule("005204004", &J::blackHelperNum, 7);
    rule("005204005", &J::redHelperNum, 7);
    rule("005201003", &J::blueHelperNum, 7);
    rule("005002003", &J::redHelperNum, 7);
}

}  // namespace effects
