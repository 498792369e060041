#pragma once
#include "host/Host.h"

namespace scene {

// The card a platform service puts over the game (a purchase sheet, an ad break): made once
// at launch, filled each frame from the first service that has one up, hidden otherwise.
class ServiceCardView {
public:
    static constexpr size_t kChoices = 2;

    void Build(host::Host& host);
    // After the services' results: shows what they ask now.
    void Update(host::Services& services);

    host::SceneObject* Root() const { return root_; }
    // The back key: the card's last choice (cancel, close, skip) lets it go.
    void Dismiss();

private:
    void Choose(size_t index);

    host::SceneObject* root_ = nullptr;
    host::SceneObject* title_ = nullptr;
    host::SceneObject* body_ = nullptr;
    host::SceneObject* note_ = nullptr;
    host::SceneObject* choices_[kChoices] = {};
    host::ServicePrompt* showing_ = nullptr;
    size_t choiceCount_ = 0;
};

}  // namespace scene
