/*
 * Builds one hidden card and, each frame, shows on it the first service prompt that has something
 * to ask. Build must run before Update, which fills the objects it made. Update keeps the prompt
 * on show in showing_ and the number of usable controls in choiceCount_; a tap or Dismiss goes
 * through Choose, which reads both and passes the answer back to that prompt.
 */
#include "scene/ServiceCard.h"

#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using namespace anchor;

void ServiceCardView::Build(host::Host& host) {
    root_ = MakeUi(host, "ServiceCard", nullptr, kCenter, {}, {800.0f, 1000.0f});
    root_->sortOrder = 300;  // over every screen and the pop-up
    // Nothing behind the card takes a touch while it is up.
    SceneObject* veil = MakePanel(host, "ServiceCardVeil", root_, kCenter, {}, {4000.0f, 4000.0f},
                                  palette::kInk.WithAlpha(0.7f), "veil");
    veil->blocksTouches = true;
    SceneObject* panel = MakePanel(host, "ServiceCardPanel", root_, kCenter, {}, {560.0f, 520.0f}, palette::kPopUpPanel);
    panel->blocksTouches = true;
    title_ = MakeText(host, "ServiceCardTitle", panel, kTop, {0.0f, -70.0f}, "", 30.0f, palette::kTextDim);
    body_ = MakeText(host, "ServiceCardBody", panel, kCenter, {0.0f, 60.0f}, "", 40.0f);
    body_->text->bold = true;
    note_ = MakeText(host, "ServiceCardNote", panel, kCenter, {0.0f, -20.0f}, "", 24.0f, palette::kTextDim);
    for (size_t k = 0; k < kChoices; ++k) {
        const std::string name = "ServiceCardChoice" + std::to_string(k);
        choices_[k] = MakeButton(host, name, panel, kBottom, {0.0f, 80.0f}, {220.0f, 80.0f}, " ",
                                 k == 0 ? palette::kButton : palette::kButtonAlt);
        choices_[k]->onClick = [this, k] { Choose(k); };
    }
    root_->SetActive(false);
}

void ServiceCardView::Choose(size_t index) {
    if (!showing_ || index >= choiceCount_) return;
    // The card is let go and hidden before the prompt hears of the choice, so a second tap before
    // the next Update finds showing_ null and the prompt is answered once.
    host::ServicePrompt* prompt = showing_;
    showing_ = nullptr;
    root_->SetActive(false);
    prompt->Choose(index);
}

void ServiceCardView::Dismiss() {
    // choiceCount_ keeps its last value once the card is gone, but Choose then returns on the null
    // showing_. The zero check keeps the subtraction from wrapping.
    if (choiceCount_ > 0) Choose(choiceCount_ - 1);
}

static void SetText(SceneObject* o, const std::string& text) {
    if (o->text->text == text) return;
    o->text->text = text;
    o->rect->size = o->text->RenderedBounds();
}

void ServiceCardView::Update(host::Services& services) {
    std::optional<host::ServiceCard> card;
    showing_ = nullptr;
    for (host::ServicePrompt* prompt : services.prompts) {
        if ((card = prompt->Card())) {
            showing_ = prompt;
            break;
        }
    }
    if (root_->ActiveSelf() != card.has_value()) root_->SetActive(card.has_value());
    if (!card) return;
    SetText(title_, card->title);
    SetText(body_, card->body);
    SetText(note_, card->note);
    // A card with more choices than controls shows the first two, and Dismiss then picks the
    // second of them.
    choiceCount_ = std::min(card->choices.size(), kChoices);
    // One control in the middle, two side by side.
    for (size_t k = 0; k < kChoices; ++k) {
        SceneObject* choice = choices_[k];
        const bool used = k < choiceCount_;
        if (choice->ActiveSelf() != used) choice->SetActive(used);
        if (!used) continue;
        choice->rect->anchoredPosition.x = choiceCount_ == 1 ? 0.0f : (k == 0 ? -125.0f : 125.0f);
        SetText(choice->Child(0), card->choices[k]);
    }
}

}  // namespace scene
