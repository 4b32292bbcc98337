/*
 * Runs a roster slot from cooldown to deployment. Each frame Update advances the cooldown and,
 * once it is full and the player can afford the troop, PrepareUnit builds a hidden unit and queues
 * it in troopPrefabs; the cost is paid when a drag ends in the deployment area. The drag handlers
 * work on the front of that queue and rely on isDraging, which holds the cooldown and the clean-up
 * of the queue still meanwhile. savedLayers_ runs parallel to troopPrefabs, so both must gain and
 * lose entries together.
 */
#include "battle/BattleTroopIcon.h"

#include "battle/BattleAccess.h"
#include "battle/BattleManager.h"
#include "battle/BattleRules.h"
#include "data/Identifiers.h"
#include "data/Records.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderers.h"
#include "roster/towers/PortalTower.h"
#include "run/PlayerData.h"
#include "units/AttributeManager.h"
#include "units/CharacterStateManager.h"
#include "units/EffectPlayers.h"

namespace battle {

using units::CharacterStateManager;

namespace {

const engine::Color kGreen{0, 1, 0, 1};

// A troop's root object carries the AttributeManager and its first child the unit. Null comes back
// when the child or its component is absent, so callers test the result.
CharacterStateManager* BodyOf(engine::GameObject& root) {
    engine::GameObject* body = root.GetChild(0);
    return body ? body->GetComponent<CharacterStateManager>() : nullptr;
}

void SetSpriteOpacity(CharacterStateManager* body, float alpha) {
    if (body && body->sprite()) body->sprite()->color.a = alpha;
}

}  // namespace

float BattleTroopIcon::PlayerCost() const {
    BattleManager* battle = CurrentBattle();
    return battle ? battle->cost : 0.0f;
}

void BattleTroopIcon::SetReadyText(int shown) {
    if (!readyText || !shownReady_.Changed(shown)) return;
    if (shown == kShownReady) {
        readyText->text = "准备就绪";
        readyText->color = kGreen;
    } else if (shown == kShownShortOfCost) {
        readyText->text = "费用不足";
        readyText->color = engine::Color::White();
    } else {
        readyText->text = "CD:" + std::to_string(shown);
        readyText->color = engine::Color::White();
    }
}

void BattleTroopIcon::SetPictureOpacity(float alpha) {
    if (troopImg) troopImg->color.a = alpha;
}

void BattleTroopIcon::SetTroop(const std::shared_ptr<data::TroopInfo>& rosterTroop) {
    if (!rosterTroop) {
        haveTroop = false;
        thisTroopInfo.reset();
        SetPictureOpacity(0);
        if (cost) cost->gameObject().SetActive(false);
        if (curCount) curCount->gameObject().SetActive(false);
        if (readyText) readyText->gameObject().SetActive(false);
        return;
    }
    haveTroop = true;
    // The copy keeps the hit points and attack that EnhanceTroopBySacrifice adds out of the run's
    // roster.
    thisTroopInfo = std::make_shared<data::TroopInfo>(*rosterTroop);
    // A 死徒 with skill 000201001 may have five units waiting; otherwise the record's own maximum
    // holds.
    maxTroopCount = rosterTroop->name == "死徒" && RunState().IfContainSkill(*rosterTroop, "000201001")
                        ? 5
                        : rosterTroop->maxTroopCount;
    ChangeTroopImg();
}

void BattleTroopIcon::ChangeTroopImg() {
    if (!thisTroopInfo) return;
    if (troopImg) {
        troopImg->image = thisTroopInfo->iconPath;
        troopImg->color.a = 1;
    }
    if (cost) cost->gameObject().SetActive(true);
    if (curCount) curCount->gameObject().SetActive(true);
}

void BattleTroopIcon::Update() {
    CalculateTroopCd();
    if (!haveTroop || !thisTroopInfo) return;
    if (cost && shownCost_.Changed(thisTroopInfo->cost)) cost->text = "cost:" + ShortestDecimal(thisTroopInfo->cost);
    if (curCount && shownCount_.Changed(preparedCount()))
        curCount->text = std::string("*").append(std::to_string(preparedCount()));
}

// With cd 10, cdRate 1 and room for two units, the first is prepared after 10 seconds and cdTime
// returns to 0. The second fills the slot, so cdTime stays full and stops growing until a unit
// leaves. The early return during a drag keeps the dragged unit at the front of the queue.
void BattleTroopIcon::CalculateTroopCd() {
    if (!haveTroop || isDraging || !thisTroopInfo) return;
    // A prepared unit destroyed by something else no longer waits here.
    for (size_t i = troopPrefabs.size(); i-- > 0;)
        if (!troopPrefabs[i]) {
            // Both lists lose the same index. Going from the back means an erase shifts only
            // entries already looked at.
            troopPrefabs.erase(troopPrefabs.begin() + static_cast<long>(i));
            savedLayers_.erase(savedLayers_.begin() + static_cast<long>(i));
        }
    const int n = preparedCount();
    const float cd = thisTroopInfo->cd;
    const float c = thisTroopInfo->cost;
    const BattleManager* battle = CurrentBattle();
    const float C = battle ? battle->cost : 0.0f;
    const float cdRate = battle ? battle->cdRate : 1.0f;

    if (n < maxTroopCount) cdTime += engine::DeltaTime() * cdRate;
    // Opacity runs from 0.5 at the start of the cooldown to 1 at its end: 5 of 10 seconds give
    // 0.75. A cd of zero skips the division.
    SetPictureOpacity(cd > 0 ? cdTime / cd * 0.5f + 0.5f : 1.0f);
    // Shown from the first frame on: asked first, as most frames it already is.
    if (readyText && !readyText->gameObject().activeSelf()) readyText->gameObject().SetActive(true);

    if (cdTime >= cd && C >= c) {
        ifTroopReady = true;
        SetReadyText(kShownReady);
        if (n < maxTroopCount) {
            PrepareUnit();
            // The count is asked again because n dates from before PrepareUnit added its unit.
            if (preparedCount() < maxTroopCount) cdTime = 0;
        }
    } else if ((cdTime > cd || n >= 1) && C < c) {
        // The cooldown is over or a unit waits, but the cost falls short; OnBeginDrag refuses the
        // drag while this flag is false.
        ifTroopReady = false;
        SetReadyText(kShownShortOfCost);
    } else if (n >= 1 && C >= c) {
        // An earlier unit can be deployed while the cooldown for the next one still runs.
        ifTroopReady = true;
        SetReadyText(kShownReady);
    } else if (cdTime < cd && n == 0) {
        ifTroopReady = false;
        // The time left is above zero here, so the rounded seconds cannot collide with the
        // negative markers of ReadyShown.
        SetReadyText(RoundHalfEven(cd - cdTime));
    }
}

void BattleTroopIcon::PrepareUnit() {
    const std::string path = "Prefab/Character/Troop/" + thisTroopInfo->ID + "/" + thisTroopInfo->ID;
    engine::GameObject& root = world().Instantiate(path, PlayerReadyTroops.get());
    auto* am = root.GetComponent<units::AttributeManager>();
    CharacterStateManager* body = BodyOf(root);
    if (!am || !body) {
        // The half-built object is removed from the world before the error leaves this method.
        world().Destroy(root);
        throw engine::EngineError(
            path + ": a troop template needs an AttributeManager on its root and a unit on its first child");
    }
    am->thisTroopInfo = thisTroopInfo;
    am->InitAttribute();
    // Static while it waits; OnEndDrag makes it Dynamic on the lane.
    if (body->rigidbody()) body->rigidbody()->bodyType = engine::BodyType::Static;
    root.transform().SetLocalPosition(kOffFieldPosition);
    root.SetActive(false);

    // Off the field the unit takes part in no physics and no perception; its bars
    // stay on the UI layer.
    SavedLayers saved;
    engine::GameObject& bodyObject = body->gameObject();
    // Each layer is noted before it is overwritten, since OnEndDrag restores from this list.
    saved.layers.emplace_back(&bodyObject, bodyObject.layer());
    bodyObject.SetLayer(engine::Layers::BeyondBattle);
    const int children = bodyObject.childCount();
    for (int k = 0; k < children; ++k) {
        engine::GameObject* child = bodyObject.GetChild(k);
        saved.layers.emplace_back(child, child->layer());
        // The last child is taken to be the bars: of three children, 0 and 1 go to BeyondBattle
        // and 2 to UI. Only direct children are recorded and changed.
        child->SetLayer(k == children - 1 ? engine::Layers::UI : engine::Layers::BeyondBattle);
    }
    troopPrefabs.emplace_back(&root);
    savedLayers_.push_back(std::move(saved));
}

// Moves the origin from the bottom left corner to the middle of the reference screen: a pointer at
// half the reference width and height gives (0, 0).
engine::Vec2 BattleTroopIcon::PointerToLaneLocal(const engine::PointerEventData& e) {
    const engine::Vec2 p = e.PositionFromBottomLeft();
    return {p.x - engine::kReferenceWidth / 2, p.y - engine::kReferenceHeight / 2};
}

void BattleTroopIcon::OnBeginDrag(const engine::PointerEventData&) {
    if (!haveTroop || !thisTroopInfo) return;
    if (!ifTroopReady || PlayerCost() < thisTroopInfo->cost || troopPrefabs.empty() || !troopPrefabs.front()) return;
    // Marks the drag as accepted. OnDrag and OnEndDrag ignore their events without it, so a
    // refused start has no effect on release.
    dragable = true;
    engine::GameObject& unit = *troopPrefabs.front();
    unit.SetActive(true);  // its start-up runs now
    SetSpriteOpacity(BodyOf(unit), 0.5f);
    SetPictureOpacity(0.4f);
    isDraging = true;
    if (AvailableRect) AvailableRect->SetActive(true);
    world().time().timeScale = kDragTimeScale;
}

void BattleTroopIcon::OnDrag(const engine::PointerEventData& e) {
    if (!haveTroop || !thisTroopInfo || !dragable) return;
    if (!ifTroopReady || PlayerCost() < thisTroopInfo->cost || troopPrefabs.empty() || !troopPrefabs.front()) return;
    troopPrefabs.front()->transform().SetLocalPosition(PointerToLaneLocal(e));
}

void BattleTroopIcon::OnEndDrag(const engine::PointerEventData&) {
    if (!dragable || troopPrefabs.empty() || !troopPrefabs.front() || !thisTroopInfo) return;
    engine::GameObject& unit = *troopPrefabs.front();
    const float c = thisTroopInfo->cost;
    BattleManager* battle = CurrentBattle();
    // The conditions are tested again because the cost can change during the drag. The drop point
    // is the unit's own position, as the last OnDrag left it.
    if (battle && ifTroopReady && battle->cost >= c && DeploymentRect::Contains(unit.transform().localPosition())) {
        CharacterStateManager* body = BodyOf(unit);
        SetSpriteOpacity(body, 1);
        unit.SetParent(PlayerTroops.get());
        for (auto& [object, layer] : savedLayers_.front().layers)
            if (object) object->SetLayer(layer);
        if (body && body->rigidbody()) body->rigidbody()->bodyType = engine::BodyType::Dynamic;
        // Only the x of the drop counts; the height on the lane is fixed.
        unit.transform().SetLocalPosition({unit.transform().localPosition().x, kDeployedLocalY});

        if (enhanceTimes > 0 && !intoBattleFx.empty() && body) {
            engine::GameObject& fx = world().Instantiate(intoBattleFx);
            fx.transform().SetPosition(body->transform().position());
            // Each strengthening adds a fifth of the template's size: two of them give a factor of
            // 1.4.
            const float grow = 1 + 0.2f * static_cast<float>(enhanceTimes);
            fx.transform().SetLocalScale(fx.transform().localScale() * grow);
            if (auto* player = fx.GetComponent<units::IntoBattleFX>()) {
                player->PlayFx();
                player->parent = &body->gameObject();
                player->beginFollow = true;
            }
        }
        auto* am = unit.GetComponent<units::AttributeManager>();
        // Written at deployment because a sacrifice may have raised the icon's record after this
        // unit was prepared.
        if (am) SetAttributeData(*am, *thisTroopInfo);
        if (body) {
            if (unit.name != "001002003(Clone)") battle->curPlayerCSM.emplace_back(body);
            body->IntoBattle(*body);
        }
        troopPrefabs.erase(troopPrefabs.begin());
        savedLayers_.erase(savedLayers_.begin());
        // The freed place starts a new cooldown. If other units still wait, the next
        // CalculateTroopCd sets the ready flag again as soon as the cost allows it.
        if (preparedCount() < maxTroopCount) {
            ifTroopReady = false;
            cdTime = 0;
        }
        battle->cost -= c;
        if (battle->playerTower) battle->playerTower->PlayAnimation("teleport");
        battle->usedCost += c;
        ++deployed_;
    } else {
        unit.transform().SetLocalPosition(kOffFieldPosition);
        unit.SetActive(false);
        SetPictureOpacity(1);
    }
    // A drag that ended, either way, is over: the next one must be accepted anew.
    dragable = false;
    world().time().timeScale = 1;
    isDraging = false;
    if (AvailableRect) AvailableRect->SetActive(false);
}

void BattleTroopIcon::SetAttributeData(units::AttributeManager& am, const data::TroopInfo& info) {
    am.hp = info.hp;
    am.atk = info.atk;
    am.def = info.def;
    am.speed = info.speed;
    am.atkInterval = info.atkInterval;
    am.color = info.color;
    for (const auto& skill : info.skillList) {
        if (!skill) continue;
        // The skill's ID picks the slot and its level is the value stored; a slot outside
        // skillBits is skipped.
        const int k = data::SkillSlot(skill->ID);
        if (k >= 0 && k < static_cast<int>(am.skillBits.size())) am.skillBits[static_cast<size_t>(k)] = skill->skillLv;
    }
}

// Raises the icon's record, so units already waiting gain from it too when they are deployed.
// Clearing ifSacrificing at the end means one sacrifice strengthens one troop, and the game
// returns to normal speed.
void BattleTroopIcon::EnhanceTroopBySacrifice() {
    BattleManager* battle = CurrentBattle();
    if (!battle || !battle->ifSacrificing || !thisTroopInfo) return;
    thisTroopInfo->hp += battle->sacrificeHp;
    thisTroopInfo->atk += battle->sacrificeAtk;
    enhanceTimes += 1;
    if (!enhanceMark.empty()) {
        engine::GameObject& mark = world().Instantiate(enhanceMark, &gameObject());
        mark.transform().SetLocalScale({1, 1});
        engine::Random& random = world().random();
        const int x = random.Range(-45, 45);
        const int y = random.Range(-45, 45);
        mark.transform().SetLocalPosition({static_cast<float>(x), static_cast<float>(y)});
        const int degrees = random.Range(0, 360);
        if (auto* image = mark.GetComponent<engine::UIImage>()) image->rotation = static_cast<float>(degrees);
    }
    if (battle->SacrificeReminder) battle->SacrificeReminder->gameObject().SetActive(false);
    battle->ifSacrificing = false;
    world().time().timeScale = 1;
}

void HBattlePlayerTroopWindow::LoadPlayerTroopIcons() {
    const auto& roster = RunState().playerTroops;
    for (size_t i = 0; i < troopIcons.size(); ++i) {
        if (!troopIcons[i]) continue;
        // Slots beyond the end of the roster receive null, which empties them: with three troops
        // and five slots, the last two go blank.
        troopIcons[i]->SetTroop(i < roster.size() ? roster[i] : nullptr);
    }
}

}  // namespace battle
