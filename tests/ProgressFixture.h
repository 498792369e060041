#pragma once
#include <string>

#include "GameFixture.h"
#include "rally/GameManager.h"

// An ownership string as a launch leaves it: padded with "a" to the category's item count.
inline std::string Padded(std::string letters, size_t itemCount) {
    if (letters.size() < itemCount) letters.append(itemCount - letters.size(), 'a');
    return letters;
}

// A game whose store the test fills before each launch, as a returning player's would be.
class ProgressFixture : public GameTest {
protected:
    // A player past the tutorial, on versioned data: the store survives launches.
    void Returning() {
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
    }

    // Creation hooks and the first frame, which takes no time.
    void Launch() { LaunchGame(seed, 0.0f); }

    // A run that ends at once with the given score.
    void EndRunAt(int score, const std::string& start = "Menu") {
        gm().StartGame(start);
        rally::state.score = score;
        gm().EndGame("Bounds");
    }

    std::string Text(const host::SceneObject* o) { return o && o->text ? o->text->text : "<no text>"; }

    uint64_t seed = 1;
};
