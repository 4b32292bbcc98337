#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "events/EventType.h"
#include "units/AtkAndDefType.h"
#include "units/UnitList.h"

namespace engine {
class World;
class BoxArea;
class CircleArea;
class Material;
class Rigidbody2D;
class SettingsReader;
class SpriteRenderer;
class WorldBar;
}  // namespace engine

namespace units {

class AtkFX;
class AttributeManager;
class BaseColider;
class BaseState;
class BuffBase;

// The layer of the units' four perception areas. Areas perceive only hit boxes, so
// the lane's physics never pairs two areas (ConfigureLanePhysics): with crowds on a
// short lane that is most of the pairs. Hit boxes and anything else (blasts,
// effects) stay on their own layers and still meet the areas.
constexpr int kPerceptionAreaLayer = 10;
void ConfigureLanePhysics(engine::World& world);

// The filter bits of a unit's areas (engine::TriggerArea::SetFilter), set at its
// start-up, when its side is known for good. A hit box is of its side's category and
// meets no other hit box: nothing on a unit's body acts on another body. A sight area
// pairs with every hit box but its own side's: it walks only toward the other side.
// Sides other than the player's and the enemy's are not filtered.
constexpr uint32_t kPlayerHitBoxBit = 1u << 0, kEnemyHitBoxBit = 1u << 1;

// How a troop type's per-frame loop differs from the base loop. The loop itself is
// written once (CharacterStateManager::Update); a type picks its variant in its
// constructor and, where it needs one, adds a step in AfterTimers().
struct FrameLoopVariant {
    float shieldBarDivisor = 0;      // 0: the shield bar shows curDef / maxHp
    bool removeBuffsAtDeath = true;  // OnRemove(this, 1) on every buff at death
    bool advanceSkill1 = true, advanceSkill2 = true, advanceSkill3 = true;
    float energyPerSecond = 1;            // for blue units in battle; 0: no energy
    bool energyUpToAndIncluding = false;  // grow while energy <= 20 instead of < 20
    bool overload = true;                 // TroopOverLoad while energy rounds to 20
    bool energyBar = false;               // energy bar = energy / 20 after the overload test
    bool effectTips = true;
};

// The base of every fighting thing on the lane: troops, summons and the towers. It
// sits on the unit's body (the "Troop" object, first child of the root that carries
// the AttributeManager) and holds the live numbers, the lists its four perception
// areas fill, its buffs and a three-state machine (walking, attacking, dead).
//
// Template settings: "hurtText" and "effectTips" (template paths of the floating
// damage number and of the effect tip), "colors" (starting colour list).
class CharacterStateManager : public engine::Component {
public:
    CharacterStateManager();
    ~CharacterStateManager() override;

    // ---- fields, in the game's order ----
    engine::CircleArea* mttColider = nullptr;
    std::shared_ptr<BaseState> currentState;
    std::shared_ptr<BaseState> mttState;
    std::shared_ptr<BaseState> atkState;
    std::shared_ptr<BaseState> deadState;
    engine::WorldBar* hpBar = nullptr;
    engine::WorldBar* defBar = nullptr;     // may be absent
    engine::WorldBar* energyBar = nullptr;  // may be absent
    engine::Animator* animator = nullptr;
    int atkMode = 0;
    AtkFX* atkFX = nullptr;  // optional attack effect under the body
    std::string hurtText = "Prefab/Effect/HurtText";
    std::string effectTips = "Prefab/Effect/EffectTips";
    std::vector<std::string> allEffectID;  // a stack: the back is the newest
    std::vector<std::string> curPlayingEffectID;
    bool ifPlaying = false;
    engine::Material* getHurtMateral = nullptr;
    UnitList targetList;
    UnitList atkList;
    UnitList farAtkList;
    UnitList friendList;
    UnitList frontCSMList;
    UnitRef target;
    std::vector<std::string> colors;
    std::string flag;
    AtkAndDefType atkType = AtkAndDefType::light;
    AtkAndDefType defType = AtkAndDefType::light;
    float maxHp = 0, curHp = 0;
    float curDef = 0;
    float atk = 0;
    float atkIntreval = 0;
    bool ifdead = false;
    int lifecount = 0;
    float deadline = 5;
    float energy = 0;
    bool intoBattle = false;
    std::vector<std::shared_ptr<BuffBase>> buffList;
    AttributeManager* attributeManager = nullptr;  // a placeholder until bound
    float skill1cd = 0, skill2cd = 0, skill3cd = 0;

    // ---- virtual operations ----
    virtual void Init() = 0;
    virtual void DestoryCharacterBody();
    virtual void GetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                         CharacterStateManager* atker);
    virtual void ShowHurtText(float hurtCount, AtkAndDefType atkerType);
    virtual void IntoBattle(CharacterStateManager& CSM);
    // Whether it fights only from afar, whichever of its lists it shoots from: such a
    // unit never holds up the friends walking behind it.
    virtual bool ShootsOnlyAtRange() const { return false; }

    // ---- operations ----
    void TransitionState(const std::shared_ptr<BaseState>& state);
    void ReadyForBattle();
    std::string GetID() const;
    // Binds this unit to an AttributeManager before start-up (spawners that set the
    // numbers themselves); start-up binds to the root's otherwise.
    void BindAttributeManager(AttributeManager& am);
    bool attributeManagerBound() const { return attributeBound_; }
    void BattleDataRecord(float hurtCount, const CharacterStateManager* atker);
    void PlayAllEffectTips();
    void SparklingWhite();
    void PlayAnimation(const std::string& state);
    void SetAnimatorBool(std::string_view name, bool value);
    void SetAnimatorInteger(std::string_view name, int value);
    // "isRunning" and "atk", which the walking and attack states set on every frame:
    // inline, by the parameters' slots.
    void SetAnimatorRunning(bool value) {
        if (animator) animator->SetBool(runningSlot_, "isRunning", value);
    }
    void SetAnimatorAtk(int value) {
        if (animator) animator->SetInteger(atkSlot_, "atk", value);
    }
    // Turns the body toward a world x by the facing rule of the attack states.
    void FaceTowards(float targetX);

    // The unit's objects: the root (carrier of the AttributeManager) and the body.
    engine::GameObject& unitRoot() const;
    engine::GameObject& body() const { return gameObject(); }
    float x() const { return transform().position().x; }
    engine::Rigidbody2D* rigidbody() const { return rigidbody_; }
    // Whether its body takes part in the fight: a troop held off the field, also while
    // it is dragged into place, has a static body.
    bool InPlay() const;
    engine::BoxArea* hitBox() const { return hitBox_; }
    engine::SpriteRenderer* sprite() const { return sprite_; }
    bool HasBuff(const BuffBase& buff) const;
    // Takes the buff at `index` out of buffList. While the unit's buffs tick, the buff
    // is kept alive to the end of the round: its own OnUpdate may be what took it out.
    void RemoveBuffAt(size_t index);
    // Whether its colour list names the colour. Perk buffs ask on every frame: inline,
    // and with no string made for the name.
    bool HasColour(std::string_view colour) const {
        return std::find(colors.begin(), colors.end(), colour) != colors.end();
    }
    // Whether the units already in its lists should have it attack: one of its areas
    // would switch it for them, and its attack state would not walk straight back.
    bool ListedTargetsCallForAttack() const;
    // Its lists that the states read on every frame, without their destroyed entries
    // (DropDestroyedSince: looked through only after some unit was destroyed).
    void DropDestroyedTargets() { DropDestroyedSince(targetList, lookedAt_.targets); }
    void DropDestroyedInFront() { DropDestroyedSince(frontCSMList, lookedAt_.front); }
    void DropDestroyedClose() { DropDestroyedSince(atkList, lookedAt_.close); }
    void DropDestroyedFar() { DropDestroyedSince(farAtkList, lookedAt_.far); }
    bool startedUp() const { return startedUp_; }
    // The unit's side as the areas compare it: `flag`, or before the unit's start-up
    // (a tower on the first frame of its scene) the flag its Init will copy.
    // (Asked of every unit in a walker's way on every frame: the started case inline.)
    const std::string& sideFlag() const { return startedUp_ ? flag : SideFlagBeforeStartUp(); }

    void Configure(const nlohmann::ordered_json& settings) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    // The standard troop GetHurt: flash, type multiplier, AdjustHurt, number,
    // statistics, the type's hurt event, then TroopGetHurt. hurtEvent is the value
    // event of the type.
    void StandardGetHurt(float hurtCount, const std::string& atkerID, AtkAndDefType atkerType,
                         CharacterStateManager* atker, events::EventType hurtEvent);
    // A type's own change of the amount after the type multiplier (caps, reflects).
    virtual float AdjustHurt(float hurtCount, AtkAndDefType /*atkerType*/, CharacterStateManager* /*atker*/) {
        return hurtCount;
    }
    // A type's extra steps of the per-frame loop: after the skill timers, and
    // before the effect tips.
    virtual void AfterTimers() {}
    virtual void BeforeTips() {}
    // The part of Init every troop type shares, in this order: flag, hp, shield,
    // attack, attack interval, the two types, the sight radius.
    void InitNumbers(AtkAndDefType atkT, AtkAndDefType defT);
    // Runs the start-up now unless it ran already (Start then skips it).
    void EnsureStartedUp();
    // Base IntoBattle: start-up if still due, announce, count, mark.
    void BaseIntoBattle();
    // A type's own template settings (read before Finish).
    virtual void ConfigureType(engine::SettingsReader& /*settings*/) {}
    // Handlers of the animation events; a type adds its own after the base ones.
    virtual void BindAnimationEvents(engine::Animator& anim);
    // How high the damage numbers rise over the body, in world units.
    virtual float RiseHeight() const { return 2; }

    FrameLoopVariant loop;

private:
    void StartUp();
    const std::string& SideFlagBeforeStartUp() const;
    void FilterAreasBySide();
    void RunFrameLoop();
    void ShowEffectTips(const std::string& effectID);

    std::unique_ptr<AttributeManager> placeholder_;
    engine::Animator::ParameterSlot runningSlot_, atkSlot_;
    std::vector<engine::Ref<BaseColider>> areas_;  // its perception areas, found at start-up
    struct LookedAt {
        uint64_t targets = kNeverLooked, front = kNeverLooked, close = kNeverLooked, far = kNeverLooked;
    } lookedAt_;
    // While the buffs tick, the buffs taken out (RemoveBuffAt), freed when the round ends.
    // (So the loop needs no count up and down for every buff on every frame.)
    bool tickingBuffs_ = false;
    std::vector<std::shared_ptr<BuffBase>> retiredBuffs_;
    bool attributeBound_ = false;
    bool startedUp_ = false;
    engine::Rigidbody2D* rigidbody_ = nullptr;
    engine::BoxArea* hitBox_ = nullptr;
    engine::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace units
