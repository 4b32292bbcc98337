#pragma once
// The argument lists of the unit events on the bus. Every listener of a kind takes
// the same types, so units, handlers, perks and managers all go through these:
//   unit events    (CharacterStateManager*)          attack events, deaths, TroopIntoBattle, TroopOverLoad,
//   PTAtkForRogue hurt events    (CharacterStateManager*, float, std::string)  DBGetHurt ... PTGetHurt: victim, amount,
//   attacker ID pair events    (CharacterStateManager*, CharacterStateManager*)  TroopAtk (attacker, victim),
//   TroopGetHurt (victim, attacker)
#include <string>

#include "events/EventCenter.h"

namespace units {

class CharacterStateManager;

inline void BroadcastUnit(events::EventType type, CharacterStateManager* unit) {
    events::EventCenter::Broadcast<CharacterStateManager*>(type, unit);
}
inline void BroadcastHurt(events::EventType type, CharacterStateManager* victim, float amount,
                          const std::string& atkerID) {
    events::EventCenter::Broadcast<CharacterStateManager*, float, std::string>(type, victim, amount, atkerID);
}
inline void BroadcastPair(events::EventType type, CharacterStateManager* first, CharacterStateManager* second) {
    events::EventCenter::Broadcast<CharacterStateManager*, CharacterStateManager*>(type, first, second);
}

}  // namespace units
