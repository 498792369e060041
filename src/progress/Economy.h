#pragma once
#include "host/Host.h"
#include "progress/Experience.h"
#include "progress/Lives.h"
#include "progress/Wallet.h"

namespace progress {

// What one run earns, counted while it is played and paid out at its end.
struct RunTally {
    int coins = 0;
    int diamonds = 0;
    int experience = 0;
};

// What the player owns and earns: the wallet, experience and the life clock, each changed
// through its own operation (wallet.Add, xp.Add, lives.Use/Restore), and the tally of the run
// being played. One per launch, made before the controllers that spend or earn.
class Economy {
public:
    static inline Economy* instance = nullptr;

    explicit Economy(host::Host& host);
    ~Economy();
    Economy(const Economy&) = delete;
    Economy& operator=(const Economy&) = delete;

    Wallet wallet;
    Experience xp;
    Lives lives;
    RunTally run;

    void Load();  // the stored amounts, once the start-up wipe is done

    // Under the rally controller's console names, where scripts have always found them.
    void Register(host::Registry& registry);
};

}  // namespace progress
