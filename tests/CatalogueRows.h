#pragma once
// Catalogue rows as a test writes them: what the collection's rules read (name, price, level,
// stats); pictures, sounds and looks stay at their defaults unless the test sets them.
#include "collection/Catalogue.h"

template <class Item>
Item ItemRow(const char* name, int price, const char* priceType, int level) {
    Item item;
    item.name = name;
    item.price = price;
    item.priceType = priceType;
    item.levelRequirement = level;
    return item;
}

template <class Item>
Item WornRow(const char* name, int price, const char* priceType, int level, ItemStats stats) {
    Item item = ItemRow<Item>(name, price, priceType, level);
    item.stats = stats;
    return item;
}
