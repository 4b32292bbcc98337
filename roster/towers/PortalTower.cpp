/*
 * Runs the towers' shooting, shielding and clearing strikes. Enemies entering the far area fill
 * farAtkList and start the attack state, whose timer broadcasts PTAtk; PTBaseAtk then hits the
 * first listed enemy if skill bit 1 is set. Incoming hits are scaled and capped in GetHurt, and
 * PTBaseGetHurt takes them from curDef before curHp. When the player's tower drops to a health
 * line, JudgeIfClearEnemy strikes everything in farAtkList and adds PTDefBuff. The skill bits are
 * filled before Init reads them.
 */
#include "roster/towers/PortalTower.h"

#include <algorithm>

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Renderers.h"
#include "units/AttributeManager.h"
#include "units/EffectPlayers.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace roster {

using units::AtkAndDefType;
using units::CharacterStateManager;

namespace {

void Show(engine::GameObject* mark, bool shown) {
    if (mark) mark->SetActive(shown);
}

// Either object may be destroyed during the wait, so both references are tested after it. The loss
// is taken straight from curHp, past the target's own GetHurt, so no type multiplier or cap
// applies.
engine::Routine DelayDeathRoutine(engine::Ref<PortalTower> tower, units::UnitRef target) {
    co_await engine::Wait(0.7f);
    if (!tower || !target) co_return;
    const float maxHp = target->maxHp;
    target->curHp -= maxHp;
    units::RecordDamageDealt(tower->GetID(), maxHp);
    target->ShowHurtText(maxHp, tower->atkType);
}

}  // namespace

// ---- PortalTower ----

PortalTower::PortalTower() : defbuff(std::make_shared<PTDefBuff>()) {
    loop.removeBuffsAtDeath = false;
    loop.overload = false;
}

void PortalTower::ConfigureType(engine::SettingsReader& s) {
    blueShieldFX = s.String("blueShieldFX", blueShieldFX);
    clearEnemyFX = s.String("clearEnemyFX", clearEnemyFX);
}

void PortalTower::Awake() {
    CharacterStateManager::Awake();
    BloodRing = gameObject().Find("BloodRing");
    bullet75 = gameObject().Find("Bullet75");
    bullet50 = gameObject().Find("Bullet50");
    bullet25 = gameObject().Find("Bullet25");
}

bool PortalTower::IsEnemyTower() const { return flag == "enemy"; }

void PortalTower::Init() {
    InitNumbers(AtkAndDefType::energy, AtkAndDefType::heavy);
    if (unitRoot().name == "EnemyPortalTower") {
        // Level 1 adds nothing and level 4 adds 4 * 100 - 100 = 300, to maximum and current health
        // alike.
        const float extra = static_cast<float>(units::GameLevel()) * 100.0f - 100.0f;
        maxHp += extra;
        curHp += extra;
    }
    mttState = std::make_shared<PTMTTState>();
    atkState = std::make_shared<PTAtkState>();
    deadState = std::make_shared<PTDeadState>();
    // Has to run before the skill bits are read below, or the roster's colours would have no
    // effect on this start-up.
    JudgePlayerTroop();
    const auto& skills = attributeManager->skillBits;
    if (skills[3] > 0) Show(BloodRing, true);
    if (skills[2] > 0) {
        units::AddBattleCost(20);
        if (!blueShieldFX.empty()) {
            engine::GameObject& fx = world().Instantiate(blueShieldFX);
            // BlueShieldFX::Start gives up when it has no unit, so the unit must be handed over
            // before that runs.
            if (auto* shield = fx.GetComponent<BlueShieldFX>()) shield->CSM = units::UnitRef(this);
        }
    }
    // The clearing charges the difficulty allows; other values leave the marks as they are.
    const float difficulty = units::GameDifficulty();
    // Difficulty 2 shows all three marks, 2.5 hides the last, and 3 leaves only bullet75.
    if (difficulty == 2.0f || difficulty == 2.5f || difficulty == 3.0f) {
        Show(bullet75, true);
        Show(bullet50, difficulty <= 2.5f);
        Show(bullet25, difficulty <= 2.0f);
    }
}

void PortalTower::JudgePlayerTroop() {
    if (IsEnemyTower() || !units::LevelGivesTowerSkills()) return;
    auto& skills = attributeManager->skillBits;
    for (const std::string& color : units::RosterColours()) {
        if (color == "black")
            skills[1] = 1;
        else if (color == "blue")
            skills[2] = 1;
        else if (color == "red")
            skills[3] = 1;
    }
}

void PortalTower::GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                          CharacterStateManager* atker) {
    // A matching hit of 30 becomes 45; one of 40 becomes 60 and is cut to 50. The hurt text, the
    // battle record and the broadcast all carry this capped number, before the shield takes its
    // share.
    float d = atkerType == defType ? hurtCount * 1.5f : hurtCount;
    d = std::min(d, 50.0f);
    ShowHurtText(d, atkerType);
    BattleDataRecord(d, atker);
    units::BroadcastHurt(events::EventType::PTGetHurt, this, d, atkerID);
}

void PortalTower::JudgeIfClearEnemy() {
    if (IsEnemyTower()) return;
    const float difficulty = units::GameDifficulty();
    struct Charge {
        float threshold;
        bool allowed;
        // A reference, so marking a charge used writes to the tower's own member and lasts beyond
        // this call.
        bool& used;
        engine::GameObject* mark;
    };
    Charge charges[] = {
        {0.75f, difficulty <= 3.0f, playerPTHpLowerThan75, bullet75},
        {0.50f, difficulty <= 2.5f, playerPTHpLowerThan50, bullet50},
        {0.25f, difficulty <= 2.0f, playerPTHpLowerThan25, bullet25},
    };
    for (Charge& c : charges) {
        // With maxHp 750 the lines lie at 562.5, 375 and 187.5. A used charge stays quiet while
        // health is at or below its line.
        const float line = c.threshold * maxHp;
        if (curHp <= line && c.allowed && !c.used) {
            ClearEnemys();
            c.used = true;
            Show(c.mark, false);
        } else if (c.used && curHp > line) {
            // Health back above the line re-arms the charge, so it can fire again on the next
            // drop.
            c.used = false;
            if (c.allowed) Show(c.mark, true);
        }
    }
}

void PortalTower::ClearEnemys() {
    units::DropDestroyed(farAtkList);
    // The strike works on a copy, so changes to farAtkList during the loop cannot upset it.
    const units::UnitList targets = farAtkList;
    for (const units::UnitRef& unit : targets) {
        if (!unit) continue;
        if (!clearEnemyFX.empty()) {
            engine::GameObject& fx = world().Instantiate(clearEnemyFX);
            fx.transform().SetPosition({unit->x(), -1.25f});
            const float r = world().random().Range(2.0f, 3.0f);
            const bool flipped = world().random().Range(-10, 10) > 0;
            fx.transform().SetLocalScale({flipped ? -r : r, r});
            if (auto* player = fx.GetComponent<units::AtkFX>()) player->PlayFx();
        }
        // The first target brings the shield and HeldBy turns the later calls away. With no enemy
        // in the far area the tower gets no shield at all.
        defbuff->OnAdd(*this, 1);
        DelayDeath(*unit);
    }
}

void PortalTower::DelayDeath(CharacterStateManager& target) {
    StartRoutine(DelayDeathRoutine(engine::Ref<PortalTower>(this), units::UnitRef(&target)));
}

// ---- states ----

void PTAtkState::OnUpdate(CharacterStateManager& CSM) {
    CSM.DropDestroyedFar();
    // The transition does not end this call: the timer below still advances and may still
    // broadcast in the same frame.
    if (CSM.farAtkList.empty()) CSM.TransitionState(CSM.mttState);
    if (atkPassedTime > CSM.atkIntreval) {
        // The broadcast comes before the animator is set because PTBaseAtk puts atkMode to 1 when
        // it has fired. The reset to 0 afterwards keeps a turn without a shot from showing the
        // attack.
        units::BroadcastUnit(events::EventType::PTAtk, &CSM);
        CSM.SetAnimatorAtk(CSM.atkMode);
        atkPassedTime = 0;
        CSM.atkMode = 0;
    } else {
        CSM.SetAnimatorAtk(0);
    }
    atkPassedTime += engine::DeltaTime();
}

void PTDeadState::EnterState(CharacterStateManager& CSM) {
    if (CSM.attributeManager->flag != "enemy")
        events::EventCenter::Broadcast<>(events::EventType::PlayerTowerDead);
    else
        events::EventCenter::Broadcast<>(events::EventType::EnemyTowerDead);
}

// ---- the far area ----

void PortalColider::FarAtkColliderEnter(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    // A unit is listed once, otherwise a clearing strike would start two delayed deaths for it.
    if (!OppositeSide(*unit) || units::Contains(CSM->farAtkList, unit)) return;
    CSM->farAtkList.emplace_back(unit);
    SwitchToAttackWhenWalking();
}

void PortalColider::FarAtkColliderExit(engine::TriggerArea& other) {
    CharacterStateManager* unit = UnitOf(other);
    if (OppositeSide(*unit)) units::Remove(CSM->farAtkList, unit);
}

// ---- PTActionAPI ----

PTActionAPI::PTActionAPI() : TroopActionAPI(events::EventType::PTAtk, events::EventType::PTGetHurt) {}

void PTActionAPI::PTBaseAtk(CharacterStateManager& tower) {
    units::DropDestroyed(tower.farAtkList);
    CharacterStateManager* target = units::First(tower.farAtkList);
    if (!target || tower.attributeManager->skillBits[1] == 0) return;
    const int blackUnits = units::CountPlayerUnitsOfColour("black");
    // With atk 20 and three black units the hit is 20 + 5 * 3 = 35, before the target's own
    // GetHurt changes it.
    target->GetHurt(tower.atk + 5.0f * static_cast<float>(blackUnits), tower.GetID(), tower.atkType, &tower);
    if (tower.atkFX) {
        tower.atkFX->transform().SetPosition({target->x(), -1.25f});
        tower.atkFX->PlayFx();
    }
    tower.atkMode = 1;
    units::AddPlayerTowerHurtCount(target->defType == tower.atkType ? 2 * tower.atk : tower.atk);
    units::BroadcastUnit(events::EventType::PTAtkForRogue, target);
}

void PTActionAPI::PTBaseGetHurt(CharacterStateManager& tower, float d, const std::string& /*flag*/) {
    const bool converts = tower.attributeManager->skillBits[2] > 0;
    if (tower.curDef <= 0) {
        tower.curHp = std::max(0.0f, tower.curHp - d);
    } else if (d < tower.curDef) {
        tower.curDef -= d;
        // At a battle cost of 60, a hit of 30 on a shield of 100 leaves 70 and adds 6 to the cost.
        // At 71 the sum passes 100 and nothing is added.
        if (converts && units::BattleCost() + d <= 100) units::AddBattleCost(d / 5);
    } else {
        // A hit of 50 on a shield of 20 converts only the 20 absorbed, giving 4, and the other 30
        // goes to health. curDef must be zeroed last, since both steps read it.
        if (converts && units::BattleCost() + tower.curDef <= 100) units::AddBattleCost(tower.curDef / 5);
        tower.curHp -= d - tower.curDef;
        tower.curDef = 0;
    }
}

// ---- PTDefBuff ----

void PTDefBuff::OnAdd(CharacterStateManager& CSM, int /*skillLv*/) {
    // A buff already held is left alone: neither its time nor the shield points are renewed.
    if (HeldBy(CSM)) return;
    lastTime = 20;
    AppendSelf(CSM);
    CSM.curDef += 2000;
}

void PTDefBuff::OnUpdate(CharacterStateManager& CSM, int /*skillLv*/) {
    const float dt = engine::DeltaTime();
    lastTime -= dt;
    // Untouched, 2000 points at 100 per second last the full 20 seconds. Hits use them up sooner,
    // and the drain then stops while the buff waits out its time.
    if (CSM.curDef > 0) CSM.curDef -= 100 * dt;
    if (lastTime <= 0) OnRemove(CSM, 1);
}

void PTDefBuff::OnRemove(CharacterStateManager& CSM, int /*skillLv*/) { RemoveFrom(CSM); }

// ---- BlueShieldFX ----

void BlueShieldFX::Awake() { sprite_ = GetComponent<engine::SpriteRenderer>(); }

void BlueShieldFX::Start() {
    if (!CSM) return;
    // The player's tower keeps its shield effect for good. Its root is named
    // "PlayerPortalTower", so its identifier is not the tower's troop ID.
    const std::string id = CSM->GetID();
    permanent_ = id == "001000100" || CSM->unitRoot().name == "PlayerPortalTower";
    overUAV_ = id == "001001005";
    if (permanent_) {
        // Roughly 115 days in seconds, so the countdown in Update does not end a permanent shield
        // in play.
        lastTime = 10000000;
        transform().SetLocalScale({2, 2});
    }
    gameObject().SetParent(&CSM->body(), true);
}

void BlueShieldFX::Update() {
    engine::SpriteRenderer* sprite = sprite_;
    if (!CSM) {
        world().Destroy(gameObject());
        return;
    }
    if (CSM->curDef > 5 && lastTime > 0) {
        if (sprite) sprite->color = {1, 1, 1, 0.3f};
        lastTime -= engine::DeltaTime();
        const engine::Transform& body = CSM->transform();
        // Comparing its own count as well puts the shield back when something else has moved it,
        // such as a moving parent.
        if (&body != placedOver_ || body.poseChanges() != bodyPoseChanges_ ||
            transform().poseChanges() != ownPoseChanges_) {
            engine::Vec2 p = body.position();
            if (overUAV_) p.y += 1.45f;
            transform().SetPosition(p);
            placedOver_ = &body;
            bodyPoseChanges_ = body.poseChanges();
            // Read after SetPosition, so that the shield's own move is not taken for a change on
            // the next frame.
            ownPoseChanges_ = transform().poseChanges();
        }
    } else if (!permanent_) {
        world().Destroy(gameObject());
    } else if (sprite) {
        // Only the alpha is cleared; the first branch restores it to 0.3 once curDef is above 5
        // again.
        sprite->color.a = 0;
    }
}

}  // namespace roster
