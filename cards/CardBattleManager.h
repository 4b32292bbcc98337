#pragma once
// The card battle's piles and hand. The run's cards are shuffled into a draw pile,
// an opening hand of four slides in, played cards go to the discard pile, and the
// discard pile is shuffled back under the draw pile when a draw needs more cards
// than the draw pile holds.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/Records.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/services/Random.h"

namespace engine {
class World;
}

namespace cards {

class CharacterCard;

// Shuffles in place: for each position i, j is drawn from 0 to count - 2 (the last
// position is never drawn as j) and the entries at i and j are swapped when they
// differ. A list of two entries is always swapped; the game's one random source
// keeps every card battle reproducible from its seed.
template <class T>
std::vector<T>& Outoforder(std::vector<T>& list, engine::Random& random) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) {
        const int j = count > 2 ? random.Range(0, count - 1) : 0;
        if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
    return list;
}

// What happened to the cards, in order, for the simulator's report and the tests.
struct CardMove {
    enum class Kind { Draw, Reshuffle, OverDraw, Play };
    Kind kind = Kind::Draw;
    std::string cardID;  // empty for a reshuffle
    int count = 0;       // cards shuffled back (Reshuffle), position index (Play)
};

class CardBattleManager : public engine::Component {
public:
    // Builds one troop card object under `parent` (the card template).
    using CardTemplate = std::function<CharacterCard&(engine::World&, engine::GameObject& parent)>;

    static inline engine::Ref<CardBattleManager> instance;

    // ---- fields, in the game's order ----
    float cost = 0;  // not used by the card rules
    engine::Ref<engine::GameObject> playerTroops;
    data::List<data::CardInfo> drawCardList;
    data::List<data::CardInfo> dropedCardList;
    data::List<data::CardInfo> handCardList;
    std::vector<engine::Ref<engine::GameObject>> handCardObjects;
    engine::Ref<engine::GameObject> cardManagers;
    int maxHandCount = 9;
    std::vector<engine::Vec2> cardPos;  // the x of each hand place; one per possible hand card (10)
    CardTemplate characterCard;
    // Where a picked-up card's unit waits, hidden, until the card is played.
    engine::Ref<engine::GameObject> readyTroops;

    // The battle begins: the draw pile gets the run's cards, shuffled, and the
    // opening hand is drawn.
    void Start() override;
    void OnDestroy() override;

    void DrawCard(int n);
    template <class T>
    std::vector<T>& Outoforder(std::vector<T>& list) {
        return cards::Outoforder(list, Random());
    }
    void GenerateHandCardShow(const data::Ptr<data::CardInfo>& newCard);
    void UpdateHandCardShow();

    // Puts every picked-up card back into the hand.
    void PutBackAll();
    // The hand card objects' cards (in hand order); null entries for destroyed ones.
    std::vector<CharacterCard*> HandCards() const;

    static constexpr int kOpeningHand = 4;
    static constexpr float kSlideInSeconds = 2;
    static constexpr float kCloseGapSeconds = 0.5f;
    static constexpr engine::Vec2 kSlideInFrom{-1500, 0};

    const std::vector<CardMove>& moves() const { return moves_; }
    void NoteMove(CardMove move) { moves_.push_back(std::move(move)); }

private:
    engine::Random& Random();  // the world's one random source
    std::vector<CardMove> moves_;
};

}  // namespace cards
