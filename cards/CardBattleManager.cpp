#include "cards/CardBattleManager.h"

#include "cards/CardManager.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"
#include "events/EventCenter.h"
#include "run/PlayerData.h"

namespace cards {

void CardBattleManager::Start() {
    if (!instance) instance = this;
    // A new list of the run's cards: the piles move cards around, the run keeps its
    // deck for the next card battle.
    drawCardList.clear();
    if (run::PlayerData* run = run::PlayerData::instance.get(); run && run->playerCardInfos)
        for (const auto& card : *run->playerCardInfos)
            if (card) drawCardList.push_back(card);
    Outoforder(drawCardList);
    DrawCard(kOpeningHand);
}

engine::Random& CardBattleManager::Random() { return world().random(); }

void CardBattleManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void CardBattleManager::DrawCard(int n) {
    if (n <= 0) return;
    if (drawCardList.size() < static_cast<size_t>(n) && !dropedCardList.empty()) {
        Outoforder(dropedCardList);
        NoteMove({CardMove::Kind::Reshuffle, "", static_cast<int>(dropedCardList.size())});
        drawCardList.insert(drawCardList.end(), dropedCardList.begin(), dropedCardList.end());
        dropedCardList.clear();
    }
    for (int k = 0; k < n; ++k) {
        // Fewer cards than asked even after the refill: the draw takes what there is.
        if (drawCardList.empty()) return;
        const data::Ptr<data::CardInfo> card = drawCardList.front();
        drawCardList.erase(drawCardList.begin());
        if (handCardList.size() > static_cast<size_t>(maxHandCount)) {
            events::EventCenter::Broadcast<data::Ptr<data::CardInfo>>(events::EventType::OverDrowCard, card);
            // A card with no room in the hand is discarded, not lost: the run's cards
            // all stay in play.
            dropedCardList.push_back(card);
            NoteMove({CardMove::Kind::OverDraw, card ? card->ID : "", 0});
            continue;
        }
        handCardList.push_back(card);
        NoteMove({CardMove::Kind::Draw, card ? card->ID : "", 0});
        GenerateHandCardShow(card);
    }
}

void CardBattleManager::GenerateHandCardShow(const data::Ptr<data::CardInfo>& newCard) {
    if (!characterCard || !cardManagers) return;  // piles without a hand to show (tests of the rules)
    CharacterCard& card = characterCard(world(), *cardManagers);
    card.thisCardInfo = newCard;
    handCardObjects.emplace_back(&card.gameObject());
    const size_t k = handCardObjects.size() - 1;
    if (k >= cardPos.size())
        throw engine::EngineError("CardBattleManager: no hand place for card " + std::to_string(k + 1) +
                                  " (cardPos holds " + std::to_string(cardPos.size()) + ")");
    card.transform().SetLocalPosition(kSlideInFrom);
    card.MoveToHandX(cardPos[k].x, kSlideInSeconds);
}

void CardBattleManager::UpdateHandCardShow() {
    for (size_t k = 0; k < handCardObjects.size() && k < cardPos.size(); ++k)
        if (handCardObjects[k])
            if (auto* card = handCardObjects[k]->GetComponent<CharacterCard>())
                card->MoveToHandX(cardPos[k].x, kCloseGapSeconds);
}

std::vector<CharacterCard*> CardBattleManager::HandCards() const {
    std::vector<CharacterCard*> out;
    for (const auto& g : handCardObjects) out.push_back(g ? g->GetComponent<CharacterCard>() : nullptr);
    return out;
}

void CardBattleManager::PutBackAll() {
    for (CharacterCard* card : HandCards())
        if (card && card->ifOnDraging) card->PutBack();
}

}  // namespace cards
