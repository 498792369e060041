/*
 * Turns a category name and an item index into a count, a common part or stats by choosing the
 * matching list and leaving the bounds check to RowAt. The pointers lead into the lists
 * themselves, so they hold only until that list is changed.
 */
#include "collection/Catalogue.h"

int Catalogue::Count(std::string_view category) const {
    const size_t n = category == "Character" ? characters.size()
                     : category == "Racket"  ? rackets.size()
                     : category == "Ball"    ? balls.size()
                     : category == "Map"     ? maps.size()
                                             : 0;
    return static_cast<int>(n);
}

const ItemCommon* Catalogue::Find(std::string_view category, int index) const {
    if (category == "Character") return RowAt(characters, index);
    if (category == "Racket") return RowAt(rackets, index);
    if (category == "Ball") return RowAt(balls, index);
    if (category == "Map") return RowAt(maps, index);
    return nullptr;
}

const ItemStats* Catalogue::StatsOf(std::string_view category, int index) const {
    // Generic because each list has its own item type; a null row has to stay null before its
    // stats are reached.
    const auto stats = [](const auto* item) { return item ? &item->stats : nullptr; };
    if (category == "Character") return stats(RowAt(characters, index));
    if (category == "Racket") return stats(RowAt(rackets, index));
    if (category == "Ball") return stats(RowAt(balls, index));
    return nullptr;
}
