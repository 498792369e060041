/*
 * Provides the factory functions that the scene's builders share and runs those builders in order.
 * MakeWorld places things on the playfield, while MakeUi is the base for panels, texts and buttons
 * on the canvas. Each returns the new object so the caller can adjust it or store it in a view.
 * BuildScene starts with the playfield, since later builders attach objects to what it made.
 */
#include "scene/SceneBuilder.h"

#include "scene/CollectionUi.h"

namespace scene {

using host::Color;
using host::SceneObject;
using host::Vec2;

// Sets the current and the default state alike, so the object starts in its rest state. A second
// call on the same object replaces its animator and loses the earlier state.
host::Animator& AddAnimator(SceneObject* o, int defaultState) {
    o->animator.emplace();
    o->animator->state = o->animator->defaultState = defaultState;
    return *o->animator;
}

SceneObject* MakeWorld(host::Host& host, const std::string& name, SceneObject* parent, const std::string& shape,
                       Vec2 pos, Vec2 size, Color color) {
    SceneObject* o = host.scene.Create(name, parent, host::Space::World);
    o->shape = shape;
    o->localPosition = pos;
    o->color = color;
    o->image.emplace();
    o->image->size = size;
    o->image->sprite = shape;
    return o;
}

SceneObject* MakeUi(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = host.scene.Create(name, parent, host::Space::Ui);
    o->rect.emplace();
    o->rect->anchor = anchor;
    o->rect->anchoredPosition = pos;
    o->rect->size = size;
    return o;
}

SceneObject* MakePanel(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                       Vec2 size, Color color, const std::string& shape) {
    SceneObject* o = MakeUi(host, name, parent, anchor, pos, size);
    o->shape = shape;
    o->color = color;
    o->image.emplace();
    o->image->sprite = shape;
    o->image->size = size;
    return o;
}

SceneObject* MakeText(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                      const std::string& text, float fontSize, Color color) {
    host::Text t;
    t.text = text;
    t.fontSize = fontSize;
    // The rectangle is measured from the initial text and is not updated here when the text
    // changes later. Use BoxText for a text that needs a fixed width.
    SceneObject* o = MakeUi(host, name, parent, anchor, pos, t.RenderedBounds());
    o->shape = "text";
    o->color = color;
    o->text = t;
    return o;
}

// Expects an object from MakeText, since it uses both the text and the rectangle. The pivot
// follows the alignment: with Left it is 0, so the anchored position becomes the text's left edge
// and longer strings grow to the right.
SceneObject* BoxText(SceneObject* text, float width, host::Text::Align align) {
    text->text->align = align;
    text->text->boxWidth = width;
    text->rect->size.x = width;
    const float pivotX = align == host::Text::Align::Left ? 0.0f : align == host::Text::Align::Right ? 1.0f : 0.5f;
    text->rect->pivot = {pivotX, 0.5f};
    return text;
}

SceneObject* MakeButton(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                        Vec2 size, const std::string& label, Color color) {
    SceneObject* b = MakePanel(host, name, parent, anchor, pos, size, color, "button");
    b->blocksTouches = true;
    AddAnimator(b);
    // The label's size follows the button's height: a button 50 high gets 21. An empty label
    // creates no child.
    if (!label.empty()) MakeText(host, name + "Label", b, anchor::kCenter, {0.0f, 0.0f}, label, size.y * 0.42f);
    return b;
}

void BuildScene(host::Host& host, const Controllers& c) {
    BuildPlayfield(host, c);
    BuildWorld(host, c);
    BuildInterface(host, c);
    BuildMenus(host, c);
    BuildTutorial(host, c);
    BuildPowerUps(host, c);
    BuildCollectionInterface(host, c.collection, c.views);
    BuildLeaderboards(host, c);
    BuildStore(host, c);
    BuildOffers(host, c);  // after the store: it hands the collection the store's screens
}

}  // namespace scene
