#include "units/CharacterStateManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerArea.h"
#include "engine/render/Renderers.h"
#include "units/AttributeManager.h"
#include "units/BaseColider.h"
#include "units/BaseState.h"
#include "units/BuffBase.h"
#include "units/EffectPlayers.h"
#include "units/Feedback.h"
#include "units/TroopPattern.h"
#include "units/UnitEvents.h"
#include "units/UnitWorld.h"

namespace units {

namespace {

// The construction default of the attack slot: the FlashShooter attack state's rules.
TroopAtkState::Rules DefaultAtkRules() {
    TroopAtkState::Rules r{events::EventType::FSAtk};
    r.aim = TroopAtkState::Aim::Far;
    r.setsAtkInteger = true;
    return r;
}

engine::Routine FlashWhite(engine::Ref<CharacterStateManager> unit) {
    co_await engine::Wait(0.1f);
    if (unit && unit->getHurtMateral) unit->getHurtMateral->SetInt("attacked", 0);
}

engine::Routine ClearPlayingTipAfter(engine::Ref<CharacterStateManager> unit, float seconds) {
    co_await engine::Wait(seconds);
    if (unit) unit->curPlayingEffectID.clear();
}

}  // namespace

void ConfigureLanePhysics(engine::World& world) {
    world.physics().SetLayerCollision(kPerceptionAreaLayer, kPerceptionAreaLayer, false);
}

CharacterStateManager::CharacterStateManager()
    : mttState(std::make_shared<MTTState>()),
      atkState(std::make_shared<TroopAtkState>(DefaultAtkRules())),
      deadState(std::make_shared<DeadState>()),
      placeholder_(std::make_unique<AttributeManager>()) {
    attributeManager = placeholder_.get();
}

CharacterStateManager::~CharacterStateManager() { CountUnitDestroyed(); }

void CharacterStateManager::Configure(const nlohmann::ordered_json& settings) {
    engine::SettingsReader s(settings);
    hurtText = s.String("hurtText", hurtText);
    effectTips = s.String("effectTips", effectTips);
    if (s.Has("colors")) colors = s.Strings("colors");
    ConfigureType(s);
    s.Finish();
}

void CharacterStateManager::Awake() {
    sprite_ = GetComponent<engine::SpriteRenderer>();
    animator = GetComponent<engine::Animator>();
    rigidbody_ = GetComponent<engine::Rigidbody2D>();
    hitBox_ = GetComponent<engine::BoxArea>();
    // Nothing on a unit's body does anything while another area keeps overlapping
    // its hit box; the perception areas that do hear it themselves.
    if (hitBox_) hitBox_->SetStayReports(false);
    if (auto* sight = gameObject().Find("MttColider")) mttColider = sight->GetComponent<engine::CircleArea>();
    ConfigureLanePhysics(world());
    for (const char* area : {"MttColider", "CloseAtkColider", "FarAtkColider", "FrontCheckColider"})
        if (engine::GameObject* o = gameObject().Find(area); o && o->layer() == engine::Layers::Default)
            o->SetLayer(kPerceptionAreaLayer);
    // The bars sit on the body's last child.
    if (gameObject().childCount() > 0) {
        engine::GameObject* bars = gameObject().GetChild(gameObject().childCount() - 1);
        auto bar = [bars](const char* name) -> engine::WorldBar* {
            engine::GameObject* o = bars->name == name ? bars : bars->Find(name);
            return o ? o->GetComponent<engine::WorldBar>() : nullptr;
        };
        hpBar = bar("HpBar");
        defBar = bar("DefBar");
        energyBar = bar("EnergyBar");
    }
    atkFX = gameObject().GetComponentInChildren<AtkFX>();
    if (animator) BindAnimationEvents(*animator);
}

void CharacterStateManager::BindAnimationEvents(engine::Animator& anim) {
    engine::Ref<CharacterStateManager> self(this);
    anim.On("DestoryCharacterBody", [self] {
        if (self) self->DestoryCharacterBody();
    });
}

void CharacterStateManager::Start() { EnsureStartedUp(); }

void CharacterStateManager::EnsureStartedUp() {
    if (!startedUp_) StartUp();
}

void CharacterStateManager::StartUp() {
    startedUp_ = true;
    if (sprite_) getHurtMateral = &sprite_->material();
    if (!attributeBound_)
        if (auto* am = unitRoot().GetComponent<AttributeManager>()) BindAttributeManager(*am);
    // A unit its spawner initialised may have been sacrificed before its first frame:
    // its death is announced already, and the fresh states must not walk it again.
    const bool diedEarly = currentState && currentState == deadState;
    Init();
    FilterAreasBySide();
    colors.push_back(attributeManager->color);
    if (diedEarly)
        currentState = deadState;
    else
        ReadyForBattle();
    std::vector<BaseColider*> areas;
    gameObject().GetComponentsInChildren(areas);
    areas_.assign(areas.begin(), areas.end());
    for (BaseColider* area : areas) area->ReplayEarlyEnters();
}

void CharacterStateManager::FilterAreasBySide() {
    const uint32_t side = flag == "enemy" ? kEnemyHitBoxBit : flag.empty() ? kPlayerHitBoxBit : 0;
    if (side == 0) return;
    constexpr uint32_t kHitBoxes = kPlayerHitBoxBit | kEnemyHitBoxBit;
    if (hitBox_) hitBox_->SetFilter(side, ~kHitBoxes);
    if (mttColider) mttColider->SetFilter(~0u, ~side);
}

bool CharacterStateManager::InPlay() const { return rigidbody_ && rigidbody_->isDynamic(); }

bool CharacterStateManager::ListedTargetsCallForAttack() const {
    if (!atkState || atkState->WouldWalkAtOnce(*this)) return false;
    return std::any_of(areas_.begin(), areas_.end(),
                       [](const engine::Ref<BaseColider>& area) { return area && area->ListedCallForAttack(); });
}

void CharacterStateManager::BindAttributeManager(AttributeManager& am) {
    attributeManager = &am;
    attributeBound_ = true;
}

void CharacterStateManager::Update() { RunFrameLoop(); }

void CharacterStateManager::InitNumbers(AtkAndDefType atkT, AtkAndDefType defT) {
    const AttributeManager& am = *attributeManager;
    flag = am.flag;
    maxHp = curHp = am.hp;
    curDef = am.def;
    atk = am.atk;
    atkIntreval = am.atkInterval;
    atkType = atkT;
    defType = defT;
    if (mttColider) mttColider->SetRadius(am.targetFoundRadious);
}

void CharacterStateManager::RunFrameLoop() {
    const float dt = engine::DeltaTime();
    // 1. the state. A transition inside must not free the state that runs: the unit's
    // three slots keep theirs alive (they are filled only at start-up), any other
    // state is held here for the call. (A copy for every unit on every frame costs
    // a count up and down on a block that is seldom in the cache.)
    if (BaseState* state = currentState.get()) {
        const bool inSlot = state == mttState.get() || state == atkState.get() || state == deadState.get();
        const std::shared_ptr<BaseState> held = inSlot ? nullptr : currentState;
        state->OnUpdate(*this);
    }
    // Every collider is a trigger, so nothing stops a body but this: a unit that is
    // not walking (attacking, dead) comes to rest where it stands.
    if (rigidbody_ && currentState && currentState != mttState) rigidbody_->velocity = {0, 0};
    // 2, 3. bars
    if (hpBar) SetBarFraction(*hpBar, maxHp != 0 ? curHp / maxHp : 0);
    if (defBar) {
        const float divisor = loop.shieldBarDivisor > 0 ? loop.shieldBarDivisor : maxHp;
        SetBarFraction(*defBar, divisor != 0 ? curDef / divisor : 0);
    }
    // 4. buffs; the length is read again after every call
    {
        struct Round {
            CharacterStateManager& unit;
            explicit Round(CharacterStateManager& u) : unit(u) { unit.tickingBuffs_ = true; }
            ~Round() {
                unit.tickingBuffs_ = false;
                unit.retiredBuffs_.clear();
            }
        } round(*this);
        for (size_t i = 0; i < buffList.size(); ++i) {
            BuffBase& buff = *buffList[i];
            buff.OnUpdate(*this, buff.buffLv);
        }
    }
    // 5. death, once
    if (curHp <= 0 && !ifdead) {
        ifdead = true;
        if (loop.removeBuffsAtDeath) {
            const auto present = buffList;
            for (const auto& buff : present) buff->OnRemove(*this, 1);
        }
        TransitionState(deadState);
        PlayAnimation("dead");
        return;
    }
    // 6. skill timers
    if (loop.advanceSkill1) skill1cd += dt;
    if (loop.advanceSkill2) skill2cd += dt;
    if (loop.advanceSkill3) skill3cd += dt;
    AfterTimers();
    // 7. energy of blue units in battle
    // (The colour, on another object, is read last: a full unit needs no look.)
    if (loop.energyPerSecond > 0 && intoBattle && (energy < 20 || (loop.energyUpToAndIncluding && energy <= 20)) &&
        attributeManager->color == "blue")
        energy += loop.energyPerSecond * dt;
    // 8. overload: the energy rounds (halves to even) to 20
    if (loop.overload && std::nearbyint(energy) == 20.0f) BroadcastUnit(events::EventType::TroopOverLoad, this);
    if (loop.energyBar && energyBar) SetBarFraction(*energyBar, energy / 20);
    BeforeTips();
    // 9. effect tips
    // (Most frames have none to show, or one is still showing: no call then.)
    if (loop.effectTips && !allEffectID.empty() && curPlayingEffectID.empty()) PlayAllEffectTips();
}

void CharacterStateManager::TransitionState(const std::shared_ptr<BaseState>& state) {
    std::shared_ptr<BaseState> next = state;  // `state` may be currentState itself
    currentState = next;
    if (next) next->EnterState(*this);
}

void CharacterStateManager::ReadyForBattle() {
    if (unitRoot().activeInHierarchy()) TransitionState(mttState);
}

void CharacterStateManager::IntoBattle(CharacterStateManager& /*CSM*/) { BaseIntoBattle(); }

void CharacterStateManager::BaseIntoBattle() {
    // A unit put on the field before its first frame (enemies, summons) starts up
    // now, so the numbers its entry changes are not reset by a later Init.
    if (gameObject().activeInHierarchy()) EnsureStartedUp();
    BroadcastUnit(events::EventType::TroopIntoBattle, this);
    CountIntoBattle(*this, flag);
    intoBattle = true;
}

void CharacterStateManager::DestoryCharacterBody() {
    body().SetActive(false);
    if (!InBattle()) return;
    LeaveLivingList(*this, flag);
    world().Destroy(unitRoot());
}

const std::string& CharacterStateManager::SideFlagBeforeStartUp() const {
    if (attributeBound_) return attributeManager->flag;
    if (const auto* am = unitRoot().GetComponent<AttributeManager>()) return am->flag;
    return flag;
}

std::string CharacterStateManager::GetID() const { return unitRoot().name.substr(0, 9); }

engine::GameObject& CharacterStateManager::unitRoot() const {
    engine::GameObject* parent = gameObject().parent();
    return parent ? *parent : gameObject();
}

void CharacterStateManager::FaceTowards(float targetX) {
    const float sx = transform().localScale().x;
    const float px = x();
    float rotation;
    if (sx > 0)
        rotation = px < targetX ? 0.0f : 180.0f;
    else
        rotation = px > targetX ? 0.0f : 180.0f;
    transform().SetRotationY(rotation);
}

bool CharacterStateManager::HasBuff(const BuffBase& buff) const { return buff.HeldBy(*this); }

void CharacterStateManager::RemoveBuffAt(size_t index) {
    const auto at = buffList.begin() + static_cast<std::ptrdiff_t>(index);
    if (tickingBuffs_) retiredBuffs_.push_back(std::move(*at));
    buffList.erase(at);
}

// ---- damage ----

void CharacterStateManager::GetHurt(float /*hurtCount*/, const std::string& /*atkerID*/, AtkAndDefType /*atkerType*/,
                                    CharacterStateManager* /*atker*/) {
    SparklingWhite();
}

void CharacterStateManager::StandardGetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                                            CharacterStateManager* atker, events::EventType hurtEvent) {
    SparklingWhite();
    if (atkerType == defType) hurtCount *= 2;
    hurtCount = AdjustHurt(hurtCount, atkerType, atker);
    ShowHurtText(hurtCount, atkerType);
    BattleDataRecord(hurtCount, atker);
    BroadcastHurt(hurtEvent, this, hurtCount, atkerID);
    BroadcastPair(events::EventType::TroopGetHurt, this, atker);
}

void CharacterStateManager::BattleDataRecord(float hurtCount, const CharacterStateManager* atker) {
    if (atker && atker->flag != "enemy") RecordDamageDealt(atker->GetID(), hurtCount);
    if (flag != "enemy") RecordDamageTaken(GetID(), hurtCount);
}

void CharacterStateManager::SparklingWhite() {
    if (!getHurtMateral) return;
    getHurtMateral->SetInt("attacked", 1);
    StartRoutine(FlashWhite(engine::Ref<CharacterStateManager>(this)));
}

void CharacterStateManager::ShowHurtText(float hurtCount, AtkAndDefType atkerType) {
    if (hurtText.empty()) return;
    engine::GameObject& number = world().Instantiate(hurtText, &body());
    number.transform().SetPosition(transform().position());
    auto* text = number.GetComponentInChildren<engine::TextMesh>();
    if (!text) return;
    text->text = FormatDamage(hurtCount) + (atkerType == defType ? " !!!" : "");
    if (attributeManager->flag == "enemy") text->color = engine::Color::Red();
    text->fontSize = hurtCount <= 10 ? 30.0f : hurtCount <= 20 ? 40.0f : 50.0f;
    FloatAway(number, *text, RiseHeight());
}

// ---- effect tips ----

void CharacterStateManager::PlayAllEffectTips() {
    if (allEffectID.empty() || !curPlayingEffectID.empty()) return;
    curPlayingEffectID.push_back(allEffectID.back());
    allEffectID.pop_back();
    ShowEffectTips(curPlayingEffectID[0]);
}

void CharacterStateManager::ShowEffectTips(const std::string& effectID) {
    auto info = FindRogueEffect(effectID);
    if (!info || effectTips.empty()) {
        // Nothing to show: let the next tip play.
        curPlayingEffectID.clear();
        return;
    }
    engine::GameObject& tip = world().Instantiate(effectTips, &body());
    tip.transform().SetPosition({x(), -1.0f});
    if (auto* tips = tip.GetComponent<EffectTips>()) {
        tips->effectInfo = info;
        tips->UpdateEffectTips();
        if (tips->effectName) FloatAway(tip, *tips->effectName, 2.0f);
    }
    if (!gameObject().activeInHierarchy()) {
        curPlayingEffectID.clear();
        return;
    }
    StartRoutine(ClearPlayingTipAfter(engine::Ref<CharacterStateManager>(this), 1.0f));
}

// ---- animation ----

void CharacterStateManager::PlayAnimation(const std::string& state) {
    if (animator && animator->HasController() && animator->HasState(state)) animator->Play(state);
}

void CharacterStateManager::SetAnimatorBool(std::string_view name, bool value) {
    if (animator) animator->SetBool(name, value);
}

void CharacterStateManager::SetAnimatorInteger(std::string_view name, int value) {
    if (animator) animator->SetInteger(name, value);
}

}  // namespace units
