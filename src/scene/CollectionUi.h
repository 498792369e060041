#pragma once
#include "host/Host.h"

class CollectionManager;
namespace rally { struct Views; }

namespace scene {

// The collection screen on the menu, its list element and the purchase and unlocks screens,
// with the collection controller's references and authored looks filled in. After the
// interface (it hangs parts on the menu and the end screen); the elements and cards are the
// controller's to copy at creation.
void BuildCollectionInterface(host::Host& host, CollectionManager& cm, rally::Views& views);

}  // namespace scene
