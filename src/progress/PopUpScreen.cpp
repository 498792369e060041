#include "progress/PopUpScreen.h"

namespace popup {

bool IsShowing(const host::SceneObject* screen) { return screen && screen->ActiveInHierarchy(); }

bool IsClosing(const host::SceneObject* screen) {
    return IsShowing(screen) && screen->animator && screen->animator->state != 0;
}

void Open(host::Host& host, host::SceneObject* screen, const std::string& closeOrder) {
    if (!screen) return;
    // A close still pending would hide the screen just reopened.
    host.sequencer.Stop(closeOrder);
    // One caught closing opens afresh; one already open stays as it is.
    if (screen->animator && screen->animator->state != 0) screen->SetActive(false);
    screen->SetActive(true);
}

void Close(host::Host& host, host::SceneObject* screen, const std::string& closeOrder, host::Sequence order) {
    if (!IsShowing(screen) || IsClosing(screen)) return;
    if (screen->animator) screen->animator->SetState(1);
    host.sequencer.Start(closeOrder, std::move(order));
}

}  // namespace popup
