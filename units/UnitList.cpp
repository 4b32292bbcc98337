/*
 * Compacts a unit list while keeping the live entries in order, which First depends on.
 */
#include "units/UnitList.h"

namespace units {

void DropDestroyedFrom(UnitList& list, UnitList::iterator first) {
    list.erase(std::remove_if(first, list.end(), [](const UnitRef& r) { return !r; }), list.end());
}

}  // namespace units
