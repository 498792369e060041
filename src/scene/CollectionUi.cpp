// The collection on the canvas: the collection screen with its tabs, lists and the menu figure,
// one list element, the purchase screen and the unlocks screen with its card.
#include "scene/CollectionUi.h"

#include "collection/CollectionManager.h"
#include "progress/AudioManager.h"
#include "rally/ScreenViews.h"
#include "rally/PlayerScript.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"
#include "scene/content/Content.h"

namespace scene {

using host::Color;
using host::SceneObject;
using host::Vec2;
using namespace anchor;
namespace part = partname;

namespace {

// Anchors are fractions of the parent's size with y growing upward, so offsets from this corner go
// right with positive x and down with negative y.
constexpr Vec2 kTopLeft{0.0f, 1.0f};
// One list cell including its gap. The element template, the width of the list holders and the
// manager's listCellSize all derive from it, so a change here moves them together. Two cells make
// 510 units, which fits the 520 wide list view.
constexpr Vec2 kCellSize{255.0f, 200.0f};
// The number of progress dots on the unlocks screen. Their row is centred by a fixed starting
// offset in BuildUnlockScreen, so changing one means changing the other.
constexpr int kCards = 16;

const Color kPositive = Color::Rgb(0x2ecc71);
const Color kNegative = Color::Rgb(0xe74c3c);
const Color kSuper = Color::Rgb(0xffd23f);


// An image the window draws from its picture name; natural is the picture's own size.
SceneObject* MakePicture(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                         Vec2 natural) {
    // The tint is the one DressWorldFigure gives the world figure's head and racket so that their
    // pictures keep their own colours. No sprite is chosen here; whoever holds the object sets it.
    SceneObject* o = MakePanel(host, name, parent, anchor, pos, natural, palette::kText, "picture");
    o->image->naturalSize = natural;
    // The pivot is measured in the picture's own units, not as a fraction: a 100 by 100 picture
    // gets 50, 50, its middle.
    o->image->naturalPivot = natural * 0.5f;
    return o;
}

// A bar that grows from its left end: its horizontal scale is the filled part.
SceneObject* MakeBar(host::Host& host, const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size, Color color) {
    SceneObject* o = MakePanel(host, name, parent, kLeft, pos, size, color, "bar");
    // The rectangle and the image both pivot on the middle of the left edge, so pos is where the
    // bar starts and scaling x keeps that end still. A 170 wide bar at scale 0.5 covers its left
    // 85 units; with a centred pivot it would shrink from both ends.
    o->rect->pivot = {0.0f, 0.5f};
    o->image->pivot = {0.0f, 0.5f};
    return o;
}

// Three labelled bars (agility, strength, reach) under holder; bars[j] gets bar j.
void MakeStatBars(host::Host& host, const std::string& prefix, SceneObject* holder, float width, float rowHeight,
                  const char* const names[3], SceneObject* bars[3], bool labels) {
    // Order matters: index 0, 1 and 2 link a label to the bar name and to the output entry of the
    // same index, so names and bars must both have three entries.
    static const char* kLabels[] = {"agility", "strength", "reach"};
    for (int j = 0; j < 3; ++j) {
        // The second bar sits on the holder's middle with the others one row above and below: a
        // row height of 38 gives 38, 0 and -38.
        const float y = rowHeight * (1.0f - static_cast<float>(j));
        // Labelled bars start 70 units in to leave room for the caption. BuildMenuFigure repeats
        // this 70 for the bars it lays over these, so the two have to agree.
        const float x = labels ? 70.0f : 0.0f;
        if (labels)
            MakeText(host, prefix + "Label" + std::to_string(j + 1), holder, kLeft, {34.0f, y}, kLabels[j], 15.0f,
                     palette::kTextDim);
        // The background is placed by its centre and the bar by its left edge, hence the added
        // half width. With x 70 and width 170 the centre is at 155, and both cover 70 to 240.
        SceneObject* back = MakePanel(host, prefix + "Back" + std::to_string(j + 1), holder, kLeft,
                                      {x + width * 0.5f, y}, {width, rowHeight * 0.55f}, palette::kPanel, "bar");
        (void)back;
        // The caller supplies the bar names because the list element and the card need the shared
        // part names, which the prefix could not produce.
        bars[j] = MakeBar(host, names[j], holder, {x, y}, {width, rowHeight * 0.55f}, kPositive);
    }
}

// Coin and diamond get the same spot, to the right of a price placed at -18.8. They would cover
// each other, so a button should show one of them at a time.
SceneObject* MakeCoinSymbol(host::Host& host, const std::string& name, SceneObject* parent, bool diamond) {
    return MakePanel(host, name, parent, kCenter, {38.3f, 4.39f}, {26.0f, 26.0f}, diamond ? palette::kDiamond : palette::kCoin,
                     diamond ? "icon-Diamonds" : "icon-Coins");
}

// A badge whose count is the text of its first child's first child.
SceneObject* MakeBadge(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos) {
    // The count is reached by position and not by name: the dot has to stay the badge's first
    // child and the text the dot's first child. Anything added to the badge goes after them.
    SceneObject* badge = MakeUi(host, name, parent, anchor, pos, {30.0f, 30.0f});
    SceneObject* dot = MakePanel(host, name + "Dot", badge, kCenter, {}, {30.0f, 30.0f}, palette::kLife, "circle");
    MakeText(host, name + "Count", dot, kCenter, {}, "0", 18.0f)->text->bold = true;
    badge->SetActive(false);
    return badge;
}

// ---- The list element ----

SceneObject* BuildListElement(host::Host& host, CollectionManager& cm, SceneObject* parent) {
    // Builds the template whose copies fill the lists. Taking 12 units off the 255 by 200 cell
    // leaves a 243 by 188 element, so neighbours stand 12 apart. The parts carry shared part
    // names, which a copy keeps, so renaming one here alone would break a lookup by that name. The
    // manager's element and button colours are read during the build and must be set first.
    SceneObject* e = MakeUi(host, "ListElement", parent, kTopLeft, {}, kCellSize - Vec2{12.0f, 12.0f});
    e->blocksTouches = true;
    AddAnimator(e);  // "ElementEntry" plays as the list opens
    const Vec2 size = e->rect->size;
    MakePanel(host, part::kBaseImage, e, kCenter, {}, size, cm.elementRegularColor);
    MakeText(host, part::kTitleText, e, kTop, {0.0f, -22.0f}, "", 22.0f)->text->bold = true;

    // The revealed and hidden holders cover the same box and are alternatives. The template starts
    // revealed, with the hidden one switched off further down.
    SceneObject* revealed = MakeUi(host, part::kRevealedHolder, e, kCenter, {}, size);
    // The picture box is the item's own (50 or 75); the element shows it larger.
    SceneObject* picture = MakeUi(host, "ElementPictureHolder", revealed, kCenter, {-58.0f, 6.0f}, {100.0f, 100.0f});
    picture->localScale = {1.45f, 1.45f};
    MakePicture(host, part::kItemImage, picture, kCenter, {}, {100.0f, 100.0f});
    SceneObject* desc = MakeText(host, part::kDescText, revealed, kCenter, {0.0f, 52.0f}, "", 15.0f, palette::kXp);
    desc->SetActive(false);
    // Without labels the bars start at the holder's left edge, so 96 units of bar fit its 110, in
    // rows at 22, 0 and -22.
    SceneObject* stats = MakeUi(host, part::kStatsHolder, revealed, kCenter, {50.0f, 8.0f}, {110.0f, 80.0f});
    SceneObject* bars[3];
    const char* const barNames[3] = {part::kStatBars[0], part::kStatBars[1], part::kStatBars[2]};
    MakeStatBars(host, "ElementStat", stats, 96.0f, 22.0f, barNames, bars, false);

    SceneObject* buy = MakePanel(host, part::kPurchaseButton, revealed, kBottom, {0.0f, 32.0f}, {170.0f, 46.0f},
                                 cm.purchaseButtonNormalColor, "button");
    buy->blocksTouches = true;
    buy->groupAlpha = 1.0f;
    MakeText(host, part::kPriceText, buy, kCenter, {-18.8f, 4.5f}, "0", 30.0f)->text->bold = true;
    MakeCoinSymbol(host, part::kPurchaseButtonCoin, buy, false);
    // The diamond starts off and the coin on, so an untouched copy shows a price in coins.
    MakeCoinSymbol(host, part::kPurchaseButtonDiamond, buy, true)->SetActive(false);

    SceneObject* link = MakePanel(host, part::kChallengeLink, revealed, kTopLeft, {22.0f, -22.0f}, {26.0f, 26.0f},
                                  palette::kButtonAlt, "icon-star");
    link->SetActive(false);

    SceneObject* hidden = MakeUi(host, part::kHiddenHolder, e, kCenter, {}, size);
    MakePanel(host, "ElementLock", hidden, kCenter, {0.0f, 18.0f}, {54.0f, 54.0f}, palette::kTextDim, "lock");
    SceneObject* req = MakeText(host, part::kRevealReqText, hidden, kBottom, {0.0f, 52.0f}, "0", 30.0f);
    req->text->bold = true;
    req->groupAlpha = 1.0f;
    SceneObject* caption = MakeText(host, part::kRevealText, hidden, kBottom, {0.0f, 24.0f}, "revealed at level", 16.0f,
                                    palette::kTextDim);
    caption->groupAlpha = 1.0f;
    hidden->SetActive(false);

    // The marker hangs from the left corner but is pushed across by the element's width: 243 - 24
    // puts its middle 219 units in, near the right corner. It follows the element if the cell size
    // changes.
    SceneObject* mark = MakePanel(host, part::kNewObject, e, kTopLeft, {size.x - 24.0f, -16.0f}, {52.0f, 26.0f},
                                  palette::kLife, "capsule");
    MakeText(host, "ElementNewText", mark, kCenter, {}, "NEW", 16.0f)->text->bold = true;
    mark->SetActive(false);
    e->SetActive(false);  // the template; its copies are the elements
    return e;
}

// ---- The collection screen ----

struct TabLook {
    // The tab's object name, also the prefix for its icon, label and badge; icon is the shape
    // drawn on the tab and label the caption under it.
    const char* name;
    const char* icon;
    const char* label;
};

// Makes the five tabs in a row and stores each one's badge in the manager. A tab's place in the
// row is also the index given to OpenTab, so the tabs, the badges and the manager's numbering have
// to keep one order.
void BuildTabs(host::Host& host, CollectionManager& cm, SceneObject* screen) {
    SceneObject* holder = MakeUi(host, "CollectionTabs", screen, kBottom, {0.0f, 62.0f}, {520.0f, 110.0f});
    cm.bottomButtonsHolder = holder;
    // From left to right these are tabs 0 to 4. Inserting one in the middle renumbers those after
    // it, and the loop's bound and the offsets are written for five.
    const TabLook tabs[] = {{"CharactersTab", "tab-characters", "players"},
                            {"RacketsTab", "tab-rackets", "rackets"},
                            {"BallsTab", "tab-balls", "balls"},
                            {"MapsTab", "tab-maps", "maps"},
                            {"ShopTab", "tab-shop", "shop"}};
    // Addresses of the manager's own fields, in tab order, so the loop can store each new badge
    // straight into the right one.
    SceneObject** badges[] = {&cm.charactersNewBall, &cm.racketsNewBall, &cm.ballsNewBall, &cm.mapsNewBall,
                              &cm.storeItemsNewBall};
    for (int i = 0; i < 5; ++i) {
        // Tabs stand 100 apart around the holder's middle, from -200 for the first to 200 for the
        // last, and start at the unselected height and colour.
        SceneObject* tab = MakePanel(host, tabs[i].name, holder, kBottom, {-200.0f + 100.0f * static_cast<float>(i), 0.0f},
                                     {78.0f, cm.unselectedHeight}, cm.unselectedTabColor, "tab");
        // With the pivot on the bottom edge, a tab whose height changes grows upward and its foot
        // stays on the holder.
        tab->rect->pivot = {0.5f, 0.0f};
        tab->image->pivot = {0.5f, 0.0f};
        tab->blocksTouches = true;
        // The index is copied into the handler; a reference to the loop variable would dangle by
        // the time of a tap. The manager is held by reference and has to outlive the tabs.
        tab->onClick = [&cm, i] { cm.OpenTab(i); };
        MakePanel(host, tabs[i].name + std::string("Icon"), tab, kTop, {0.0f, -36.0f}, {40.0f, 40.0f}, palette::kText,
                  tabs[i].icon);
        MakeText(host, tabs[i].name + std::string("Label"), tab, kBottom, {0.0f, 20.0f}, tabs[i].label, 15.0f);
        *badges[i] = MakeBadge(host, tabs[i].name + std::string("NewBall"), tab, kTop, {30.0f, -8.0f});
    }
}

// A view that scrolls its list holder; the holder hangs from the view's top edge.
SceneObject* BuildListView(host::Host& host, const std::string& name, SceneObject* screen, SceneObject*& holder) {
    // The five views are given the same place and size, so they are alternatives and each starts
    // switched off. The new holder goes out through the reference parameter, which lets a caller
    // pass the manager's field directly.
    SceneObject* view = MakeUi(host, name, screen, kCenter, {0.0f, -70.0f}, {520.0f, 440.0f});
    // The scroll part is created here and must exist before its content is assigned below.
    view->scroll.emplace();
    holder = MakeUi(host, name + "List", view, kTop, {}, {kCellSize.x * 2.0f, 0.0f});
    // The list starts with no height. Pivoting on its top edge makes it extend downward as it gets
    // taller, so its first row stays at the top of the view.
    holder->rect->pivot = {0.5f, 1.0f};
    view->scroll->content = holder;
    view->SetActive(false);
    return view;
}

// Assembles the menu figure from separate panels and pictures and hands the manager the parts that
// change with the selection: legs, torso, head, racket, ball, range ring and stat bars. It also
// makes the small pictures of the equipped racket and ball. Parts are placed relative to the
// figure, so moving or scaling the figure carries them along.
void BuildMenuFigure(host::Host& host, CollectionManager& cm, SceneObject* screen) {
    SceneObject* stage = MakeUi(host, "MenuFigureStage", screen, kTop, {-140.0f, -190.0f}, {220.0f, 220.0f});
    SceneObject* figure = MakeUi(host, "MenuPlayer", stage, kCenter, {0.0f, 10.0f}, {200.0f, 300.0f});
    // Everything on the figure is laid out at full size, 200 by 300, and shown at about 126 by
    // 189, which fits the 220 unit stage. Offsets below are in the unscaled units.
    figure->localScale = {0.63f, 0.63f};
    AddAnimator(figure);  // "Check1" turns the figure to look at its racket
    cm.menuPlayerAnimator = figure;

    SceneObject* ring = MakePanel(host, "MenuRangeRing", figure, kCenter, {0.0f, -130.0f}, {200.0f, 200.0f},
                                  palette::kRing, "ring");
    // At zero scale the ring cannot be seen; it appears once the manager's pointer is used to give
    // it a size.
    ring->localScale = {0.0f, 0.0f};
    cm.menuRangeRing = ring;
    MakePanel(host, "MenuFigureShadow", figure, kCenter, {0.0f, -150.0f}, {120.0f, 36.0f}, palette::kShadow, "circle");
    // Side -1 is the left shoe at -34 and 1 the right at 34, just outside the legs at -32 and 32.
    for (float side : {-1.0f, 1.0f})
        MakePanel(host, side < 0 ? "MenuLeftShoe" : "MenuRightShoe", figure, kCenter, {side * 34.0f, -142.0f}, {48.0f, 24.0f},
                  Color::Rgb(0x1b1b2f), "capsule");
    cm.menuLeftLeg1image = MakePanel(host, "MenuLeftLeg", figure, kCenter, {-32.0f, -95.0f}, {38.0f, 100.0f},
                                     palette::kPlayerShirt, "capsule");
    cm.menuRightLeg1image = MakePanel(host, "MenuRightLeg", figure, kCenter, {32.0f, -95.0f}, {38.0f, 100.0f},
                                      palette::kPlayerShirt, "capsule");
    cm.menuTorsoImage = MakePanel(host, "MenuTorso", figure, kCenter, {0.0f, -8.0f}, {130.0f, 110.0f},
                                  palette::kPlayerShirt, "torso");
    SceneObject* head = MakeUi(host, "MenuHeadHolder", figure, kCenter, {0.0f, 100.0f}, {110.0f, 110.0f});
    // The outline is the same kind of picture 10 units larger than the head, which leaves a rim of
    // 5 all round. Both need the same sprite for the rim to follow the head's shape.
    cm.menuHeadOutlineImage = MakePicture(host, "MenuHeadOutline", head, kCenter, {}, {110.0f, 110.0f});
    // Replaces the tint and the shape MakePicture has just set, so the outline is drawn as a dark
    // silhouette and not as a second picture.
    cm.menuHeadOutlineImage->color = palette::kShadow;
    cm.menuHeadOutlineImage->shape = "picture-outline";
    cm.menuHeadImage = MakePicture(host, "MenuHead", head, kCenter, {}, {100.0f, 100.0f});
    SceneObject* hand = MakeUi(host, "MenuHandHolder", figure, kCenter, {-115.0f, 10.0f}, {100.0f, 100.0f});
    // The same pairing as for the head, with a thinner rim: 96 against 90 leaves 3 units on each
    // side.
    cm.menuRacketOutlineImage = MakePicture(host, "MenuRacketOutline", hand, kCenter, {}, {96.0f, 96.0f});
    cm.menuRacketOutlineImage->color = palette::kShadow;
    cm.menuRacketOutlineImage->shape = "picture-outline";
    cm.menuRackeImage = MakePicture(host, "MenuRacket", hand, kCenter, {}, {90.0f, 90.0f});
    SceneObject* ballHand = MakeUi(host, "MenuBallHolder", figure, kCenter, {100.0f, 40.0f}, {40.0f, 40.0f});
    cm.menuBallImage = MakePicture(host, "MenuBall", ballHand, kCenter, {}, {40.0f, 40.0f});

    SceneObject* stats = MakeUi(host, "MenuStats", screen, kTop, {120.0f, -170.0f}, {260.0f, 130.0f});
    const char* const barNames[3] = {"MenuStat1Bar", "MenuStat2Bar", "MenuStat3Bar"};
    SceneObject* bars[3];
    MakeStatBars(host, "MenuStat", stats, 170.0f, 38.0f, barNames, bars, true);
    cm.menuStat1bar = bars[0];
    cm.menuStat2bar = bars[1];
    cm.menuStat3bar = bars[2];
    // A second set of bars laid exactly over the first. Offset 70, row height 38 and thickness 38
    // * 0.55 = 20.9 repeat what MakeStatBars works out for the call above; change them together or
    // the sets drift apart.
    SceneObject** superBars[] = {&cm.menuSuperStat1bar, &cm.menuSuperStat2bar, &cm.menuSuperStat3bar};
    for (int j = 0; j < 3; ++j) {
        *superBars[j] = MakeBar(host, "MenuSuperStat" + std::to_string(j + 1) + "Bar", stats,
                                {70.0f, 38.0f * (1.0f - static_cast<float>(j))}, {170.0f, 38.0f * 0.55f}, kSuper);
        (*superBars[j])->localScale = {0.0f, 1.0f};
        // Both sets start empty, at zero width and full height, so a value shows only after a
        // scale has been set.
        bars[j]->localScale = {0.0f, 1.0f};
    }
    // Between the stat bars and the list's first row, clear of both.
    SceneObject* equipped = MakeUi(host, "MenuEquipped", screen, kTop, {120.0f, -258.0f}, {260.0f, 52.0f});
    MakePanel(host, "MenuEquippedBack", equipped, kCenter, {}, {150.0f, 52.0f}, palette::kPanelLight);
    cm.menuCurrentRacketImage = MakePicture(host, "MenuCurrentRacket", equipped, kCenter, {-35.0f, 0.0f}, {44.0f, 44.0f});
    cm.menuCurrentBallImage = MakePicture(host, "MenuCurrentBall", equipped, kCenter, {35.0f, 0.0f}, {32.0f, 32.0f});
}

// Builds the whole collection screen and fills the manager's pointers to it. The tab and element
// colours are read from the manager on the way, so BuildCollectionInterface sets them before
// calling this.
void BuildCollectionScreen(host::Host& host, CollectionManager& cm, rally::Views& views) {
    SceneObject* screen = MakePanel(host, "CollectionPanel", nullptr, kCenter, {0.0f, -55.0f}, {540.0f, 880.0f},
                                    palette::kPanel.WithAlpha(1.0f));
    screen->blocksTouches = true;  // play never sees a tap on the collection
    screen->sortOrder = layer::kCollection;
    AddAnimator(screen);  // 0 shown, 1 closing
    cm.collectionPanel = screen;

    cm.collectionTitleText = MakeText(host, "CollectionTitle", screen, kTop, {-120.0f, -38.0f}, "CHARACTERS", 32.0f);
    cm.collectionTitleText->text->bold = true;
    cm.collectionOwnsText = MakeText(host, "CollectionOwns", screen, kTop, {120.0f, -38.0f}, "0/0", 26.0f,
                                     palette::kTextDim);
    SceneObject* close = MakeButton(host, "CollectionCloseButton", screen, kTop, {225.0f, -38.0f}, {56.0f, 50.0f}, "X",
                                    palette::kButtonAlt);
    close->onClick = [&cm] { cm.CloseCollection(); };

    BuildMenuFigure(host, cm, screen);
    cm.characterView = BuildListView(host, "CharacterView", screen, cm.characterListHolder);
    cm.racketsView = BuildListView(host, "RacketsView", screen, cm.racketListHolder);
    cm.ballsView = BuildListView(host, "BallsView", screen, cm.ballsListHolder);
    cm.mapsView = BuildListView(host, "MapsView", screen, cm.mapListHolder);
    cm.storeView = BuildListView(host, "StoreView", screen, cm.storeListHolder);
    // The template hangs from the screen and not from a list, so it is not counted among a list's
    // elements.
    cm.listElementTemplate = BuildListElement(host, cm, screen);
    BuildTabs(host, cm, screen);
    // The screen is switched off once its parts are made, so the game starts with the collection
    // closed.
    screen->SetActive(false);

    // The button that opens the collection lives on the menu screen. Without a menu screen it is
    // skipped, and the collection itself is still complete.
    if (views.menuView.menuScreen) {
        SceneObject* open = MakeButton(host, "CollectionButton", views.menuView.menuScreen, kBottom, {-205.0f, 115.0f},
                                       {110.0f, 100.0f}, "", palette::kButtonAlt);
        MakePanel(host, "CollectionButtonIcon", open, kCenter, {0.0f, 12.0f}, {44.0f, 44.0f}, palette::kText, "tab-rackets");
        MakeText(host, "CollectionButtonLabel", open, kBottom, {0.0f, 20.0f}, "items", 18.0f)->text->bold = true;
        open->onClick = [&cm] { cm.OpenCollection(); };
    }
}

// ---- The purchase screen ----

void BuildPurchaseScreen(host::Host& host, CollectionManager& cm) {
    // The name matters: it ends in "Screen", so the clip table's rows for pop-up screens apply.
    // State 0 opens it from 0.85 of its size and transparent in 0.28 seconds, and state 1 takes it
    // back there in 0.4.
    SceneObject* screen = MakeUi(host, "PurchaseScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer::kPurchase;
    AddAnimator(screen);  // 0 shown, 1 closing
    cm.purchaseScreenView.purchaseScreen = screen;
    // The backdrop is far larger than the 800 by 1000 screen so that it reaches past the edges of
    // a wider or taller canvas, and it catches taps meant for what lies behind.
    MakePanel(host, "PurchaseScreenBackdrop", screen, kCenter, {}, {4000.0f, 4000.0f}, palette::kVeil, "veil")
        ->blocksTouches = true;
    SceneObject* panel = MakePanel(host, "PurchaseScreenPanel", screen, kCenter, {0.0f, -20.0f}, {440.0f, 560.0f},
                                   palette::kPanelLight);
    panel->blocksTouches = true;
    cm.purchaseScreenView.purchaseScreenTitleText = MakeText(host, "PurchaseScreenTitle", panel, kTop, {0.0f, -50.0f}, "", 38.0f);
    cm.purchaseScreenView.purchaseScreenTitleText->text->bold = true;
    cm.purchaseScreenView.purchaseScreenDescText = MakeText(host, "PurchaseScreenDesc", panel, kTop, {0.0f, -92.0f}, "", 20.0f,
                                         palette::kTextDim);
    MakePanel(host, "PurchaseScreenPictureBack", panel, kTop, {0.0f, -190.0f}, {150.0f, 150.0f}, palette::kPanel);
    SceneObject* picture = MakeUi(host, "PurchaseScreenPictureHolder", panel, kTop, {0.0f, -190.0f}, {100.0f, 100.0f});
    // A 100 unit picture is shown at 130, inside the 150 unit panel behind it.
    picture->localScale = {1.3f, 1.3f};
    cm.purchaseScreenView.purchaseScreenItemImage = MakePicture(host, "PurchaseScreenItemImage", picture, kCenter, {}, {100.0f, 100.0f});

    SceneObject* stats = MakeUi(host, "PurchaseScreenStats", panel, kCenter, {0.0f, -40.0f}, {320.0f, 120.0f});
    cm.purchaseScreenView.purchaseScreenStatsHolder = stats;
    const char* const barNames[3] = {"PurchaseScreenStat1Bar", "PurchaseScreenStat2Bar", "PurchaseScreenStat3Bar"};
    SceneObject* bars[3];
    MakeStatBars(host, "PurchaseScreenStat", stats, 220.0f, 36.0f, barNames, bars, true);
    cm.purchaseScreenView.purchaseScreenStat1bar = bars[0];
    cm.purchaseScreenView.purchaseScreenStat2bar = bars[1];
    cm.purchaseScreenView.purchaseScreenStat3bar = bars[2];
    // The map bonus sits on the same spot as the stat bars, so the two holders are alternatives:
    // one has to be off while the other shows.
    SceneObject* bonus = MakeUi(host, "PurchaseScreenMapBonus", panel, kCenter, {0.0f, -40.0f}, {360.0f, 80.0f});
    cm.purchaseScreenView.purchaseScreenMapBonusHolder = bonus;
    MakePanel(host, "PurchaseScreenMapBonusIcon", bonus, kLeft, {30.0f, 0.0f}, {40.0f, 40.0f}, palette::kXp, "icon-Xp");
    cm.purchaseScreenView.purchaseScreenMapBonusText = MakeText(host, "PurchaseScreenMapBonusText", bonus, kCenter, {20.0f, 0.0f}, "", 20.0f);
    cm.purchaseScreenView.purchaseScreenActiveChallengeHolder = MakePanel(host, "PurchaseScreenChallenge", panel, kTop, {170.0f, -40.0f},
                                                       {36.0f, 36.0f}, palette::kButtonAlt, "icon-star");

    SceneObject* buy = MakeButton(host, "PurchaseScreenBuyButton", panel, kBottom, {0.0f, 75.0f}, {220.0f, 86.0f}, "",
                                  cm.purchaseButtonCanAffordColor);
    buy->onClick = [&cm] { cm.ConfirmPurchaseOnPurchaseScreen(); };
    cm.purchaseScreenView.purchaseScreenPurchaseButton = buy;
    cm.purchaseScreenView.purchaseScreenPriceText = MakeText(host, "PurchaseScreenPrice", buy, kCenter, {-18.8f, 4.5f}, "", 32.0f);
    cm.purchaseScreenView.purchaseScreenPriceText->text->bold = true;
    // A store price stands alone in the middle of the button, while the price in coins or diamonds
    // is moved left to make room for its symbol. The two texts overlap and are not meant to show
    // together.
    cm.purchaseScreenView.purchaseScreenIapPriceText = MakeText(host, "PurchaseScreenIapPrice", buy, kCenter, {}, "", 32.0f);
    cm.purchaseScreenView.purchaseScreenCoinSymbol = MakeCoinSymbol(host, "PurchaseScreenCoin", buy, false);
    cm.purchaseScreenView.purchaseScreenDiamondSymbol = MakeCoinSymbol(host, "PurchaseScreenDiamond", buy, true);

    SceneObject* close = MakeButton(host, "PurchaseScreenCloseButton", panel, kTop, {180.0f, -40.0f}, {56.0f, 50.0f}, "X",
                                    palette::kButtonAlt);
    // Closes only from state 0. Once closing has begun the state is 1, so a second tap during the
    // animation does not start the close again.
    close->onClick = [&cm] { if (cm.purchaseScreenView.purchaseScreen && cm.purchaseScreenView.purchaseScreen->animator->state == 0) cm.ClosePurchaseScreen(); };
    screen->SetActive(false);
}

// ---- The unlocks screen ----

SceneObject* BuildCard(host::Host& host, CollectionManager& cm, SceneObject* holder) {
    // One card carries the blocks for every kind of unlock, and several share a place, so whoever
    // fills a card has to switch off those that do not apply. The clip table poses it by state: 1
    // is the front at full size, 2 stands 26 units higher at 0.93, 0 waits 48 higher at 0.86, and
    // 100 slides off to the left and fades.
    SceneObject* card = MakePanel(host, "UnlockCard", holder, kCenter, {}, {380.0f, 470.0f}, palette::kPanelLight, "card");
    AddAnimator(card);  // 11 / 12 opening, 0 waiting, 2 second, 1 front, 100 dismissed
    MakeText(host, part::kCardTitleText, card, kTop, {0.0f, -50.0f}, "", 36.0f)->text->bold = true;
    MakeText(host, part::kCardDescText, card, kTop, {0.0f, -90.0f}, "", 20.0f, palette::kTextDim);

    SceneObject* level = MakeUi(host, part::kCardLevelHolder, card, kTopLeft, {56.0f, -40.0f}, {70.0f, 70.0f});
    MakePanel(host, "CardLevelBadge", level, kCenter, {}, {62.0f, 62.0f}, palette::kXp, "circle");
    MakeText(host, part::kCardLevelText, level, kCenter, {0.0f, 4.0f}, "", 26.0f)->text->bold = true;
    MakeText(host, "CardLevelCaption", level, kBottom, {0.0f, -8.0f}, "level", 14.0f, palette::kTextDim);
    // The score badge takes exactly the place of the level badge, as a card names one or the other
    // as its reason.
    SceneObject* score = MakeUi(host, part::kCardScoreHolder, card, kTopLeft, {56.0f, -40.0f}, {70.0f, 70.0f});
    MakePanel(host, "CardScoreBadge", score, kCenter, {}, {62.0f, 62.0f}, palette::kCoin, "circle");
    MakeText(host, part::kCardScoreText, score, kCenter, {0.0f, 4.0f}, "", 24.0f)->text->bold = true;
    MakeText(host, "CardScoreCaption", score, kBottom, {0.0f, -8.0f}, "score", 14.0f, palette::kTextDim);

    SceneObject* item = MakeUi(host, part::kCardItemHolder, card, kCenter, {0.0f, 40.0f}, {200.0f, 200.0f});
    // The 100 unit picture comes out at 160, well inside the 380 wide card.
    item->localScale = {1.6f, 1.6f};
    MakePicture(host, part::kCardItemImage, item, kCenter, {}, {100.0f, 100.0f});
    SceneObject* stats = MakeUi(host, part::kCardStatsHolder, card, kBottom, {0.0f, 90.0f}, {300.0f, 110.0f});
    const char* const barNames[3] = {part::kCardStatBars[0], part::kCardStatBars[1], part::kCardStatBars[2]};
    SceneObject* bars[3];
    // Label space and bar take 70 + 200 = 270 of the holder's 300 units, in rows at 32, 0 and -32.
    MakeStatBars(host, "CardStat", stats, 200.0f, 32.0f, barNames, bars, true);
    SceneObject* bonus = MakeUi(host, part::kCardMapBonusHolder, card, kBottom, {0.0f, 80.0f}, {320.0f, 60.0f});
    MakeText(host, part::kCardMapBonusText, bonus, kCenter, {}, "", 22.0f, palette::kXp);

    SceneObject* currency = MakeUi(host, part::kCardCurrencyHolder, card, kCenter, {0.0f, 30.0f}, {200.0f, 120.0f});
    MakePanel(host, "CardCoin", currency, kCenter, {0.0f, 20.0f}, {90.0f, 90.0f}, palette::kCoin, "icon-Coins");
    MakeText(host, part::kCardCurrencyAmount, currency, kBottom, {0.0f, -20.0f}, "", 34.0f)->text->bold = true;
    // Bonus lives, the map bonus and the stat bars share the lower part of the card and would
    // cover one another if shown together.
    SceneObject* lives = MakeUi(host, part::kCardBonusLivesHolder, card, kBottom, {0.0f, 70.0f}, {300.0f, 50.0f});
    MakePanel(host, "CardLivesIcon", lives, kLeft, {60.0f, 0.0f}, {36.0f, 36.0f}, palette::kLife, "icon-life");
    MakeText(host, "CardLivesText", lives, kCenter, {20.0f, 0.0f}, "lives refilled", 22.0f);
    (void)cm;
    return card;
}

// Builds the screen that presents waiting unlocks one card at a time: a backdrop, the category
// title, a holder with a single card, the progress dots and the button that moves on. The manager
// gets the holders of the cards and the dots rather than the single pieces.
void BuildUnlockScreen(host::Host& host, CollectionManager& cm) {
    SceneObject* screen = MakeUi(host, "UnlockScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer::kUnlocks;
    AddAnimator(screen);  // 0 shown, 1 closing
    cm.unlockScreen = screen;
    MakePanel(host, "UnlockScreenBackdrop", screen, kCenter, {}, {4000.0f, 4000.0f}, Color::Rgb(0x0b1d2a, 0.75f), "veil")
        ->blocksTouches = true;
    SceneObject* category = MakeText(host, "UnlockScreenCategory", screen, kTop, {0.0f, -200.0f}, "LEVEL UP", 54.0f,
                                     palette::kCoin);
    category->text->bold = true;
    // The title needs an animator of its own for the "CategoryIn" clip, which swells it to 1.15
    // and back in 0.4 seconds.
    AddAnimator(category);
    cm.unlockScreenCategoryText = category;

    SceneObject* cards = MakeUi(host, "UnlockCards", screen, kCenter, {0.0f, -10.0f}, {380.0f, 470.0f});
    cm.unlockCardsHolder = cards;
    BuildCard(host, cm, cards);

    SceneObject* dots = MakeUi(host, "UnlockDots", screen, kBottom, {0.0f, 250.0f}, {400.0f, 20.0f});
    cm.unlockScreenBubblesHolder = dots;
    for (int k = 0; k < kCards; ++k) {
        // The dots share one name on purpose: the clip row matches "UnlockDot" without a wildcard,
        // so numbered names would lose their poses. They run from -165 to -165 + 22 * 15 = 165,
        // centred on the holder.
        SceneObject* dot = MakePanel(host, "UnlockDot", dots, kCenter, {-165.0f + 22.0f * static_cast<float>(k), 0.0f},
                                     {14.0f, 14.0f}, palette::kText, "pip");
        AddAnimator(dot);  // 1 marks the current card
    }
    SceneObject* next = MakeButton(host, "UnlockNextButton", screen, kBottom, {0.0f, 150.0f}, {240.0f, 86.0f}, "",
                                   palette::kButton);
    // A tap counts only while the screen is in state 0, so quick taps during the closing animation
    // do not advance the unlocks again.
    next->onClick = [&cm] { if (cm.unlockScreen && cm.unlockScreen->animator->state == 0) cm.UnlocksNext(); };
    // The button is made with an empty caption and this text is added as its own object, which
    // gives the manager a label it can reword.
    cm.unlockScreenCornerText = MakeText(host, "UnlockNextText", next, kCenter, {}, "next", 34.0f);
    cm.unlockScreenCornerText->text->bold = true;
    screen->SetActive(false);
}

// The end screen's way back to the menu doubles as the claim for waiting unlocks: its label
// reads "claim" and a glow and the pending count show beside it.
void BuildEndScreenCorner(host::Host& host, CollectionManager& cm, rally::Views& views) {
    // Each lookup passes a null on to the next, so the one test of the label covers a missing end
    // screen, panel or button as well. In that case the manager's corner fields keep the values
    // they had.
    SceneObject* panel = views.endScreenView.endScreen ? views.endScreenView.endScreen->FindChild("EndScreenPanel") : nullptr;
    SceneObject* corner = panel ? panel->FindChild("MenuButton") : nullptr;
    SceneObject* label = corner ? corner->FindChild("MenuButtonLabel") : nullptr;
    if (!label) return;
    SceneObject* flash = MakePanel(host, "EndScreenCornerFlash", corner, kCenter, {}, {124.0f, 84.0f},
                                   palette::kCoin.WithAlpha(0.5f), "glow");
    // The glow is made after the button's label, so the negative order is what puts it behind.
    flash->sortOrder = -1;
    flash->SetActive(false);
    cm.endScreenCornerFlash = flash;
    AddAnimator(label);  // 1 while unlocks wait
    // The end screen's existing label is reused, not replaced. In state 1 the clip table makes it
    // swell and shrink by 8 percent.
    cm.endScreenCornerText = label;
    // The count is a child of the glow, so switching the glow on or off does the same for the
    // number.
    SceneObject* count = MakePanel(host, "EndScreenCornerCount", flash, kTop, {46.0f, 4.0f}, {30.0f, 30.0f},
                                   palette::kLife, "circle");
    cm.endScreenCornerNewUnlocksText = MakeText(host, "EndScreenCornerCountText", count, kCenter, {}, "", 18.0f);
}

// The player's head, racket and ball show the chosen items' pictures, in their own colours: the
// world figure starts in the first items' until the selection is applied.
void DressWorldFigure(const Catalogue& catalogue) {
    // Needs the player to exist already, and does nothing without one. The test for empty lists
    // guards the front() calls below, which are undefined on an empty vector.
    PlayerScript* player = PlayerScript::instance;
    if (!player || catalogue.characters.empty() || catalogue.rackets.empty()) return;
    // Only the head and racket themselves are retinted; the strokes around them keep their colour.
    for (SceneObject* o : {player->headSr, player->racketSr})
        if (o) o->color = palette::kText;
    // The stroke gets the same sprite as the head, so the outline matches the picture it
    // surrounds. Each part may be absent and is then passed over.
    for (SceneObject* o : {player->headSr, player->headStrokeSr})
        if (o && o->image) o->image->sprite = catalogue.characters.front().headSprite;
    for (SceneObject* o : {player->racketSr, player->racketStrokeSr})
        if (o && o->image) o->image->sprite = catalogue.rackets.front().sprite;
}

// The audio manager plays the equipped items' sounds from lists of its own, one entry per item.
void GiveSounds(const Catalogue& catalogue, AudioManager& audio) {
    // The lists are emptied first, so a second call replaces the sounds instead of adding them
    // again. Afterwards entry n of each list belongs to item n of the catalogue, which is why an
    // item without a sound must still take up an entry.
    audio.racketSounds.clear();
    audio.racketSoundVolumes.clear();
    for (const RacketItem& racket : catalogue.rackets) {
        audio.racketSounds.push_back(racket.hitSound);
        audio.racketSoundVolumes.push_back(racket.soundVolume);
    }
    audio.ballHitSounds.clear();
    audio.ballBounceSounds.clear();
    for (const BallItem& ball : catalogue.balls) {
        audio.ballHitSounds.push_back(ball.hitSound);
        audio.ballBounceSounds.push_back(ball.bounceSound);
    }
}

}  // namespace

// Entry point for the collection. It fills the manager's catalogue, sizes and colours, dresses the
// world figure, passes on the sounds and then builds the screens. The settings come first because
// the builders read them: BuildTabs takes the unselected tab colour, BuildListElement the element
// and button colours, BuildPurchaseScreen the colour of an affordable price. The menu and end
// screens must already be in views.
void BuildCollectionInterface(host::Host& host, CollectionManager& cm, rally::Views& views) {
    const content::Catalogue& shipped = content::ShippedCatalogue();
    cm.catalogue = shipped;
    // Has to match the list holders, which BuildListView makes two cells wide; a third column
    // needs a wider holder and view too.
    cm.listColumns = 2;
    cm.listCellSize = kCellSize;
    cm.selectedTabColor = palette::kButton;
    cm.unselectedTabColor = palette::kPanelLight;
    cm.cornerTabSelectedSprite = "tab-corner-selected";
    cm.cornerTabUnselectedSprite = "tab-corner";
    cm.regularTabSelectedSprite = "tab-selected";
    // The same shape BuildTabs gives a new tab, so a tab looks unselected from the start.
    cm.regularTabUnselectedSprite = "tab";
    cm.elementRegularColor = palette::kPanelLight;
    cm.elementSelectedColor = Color::Rgb(0x2f8f5b);
    cm.elementHiddenColor = Color::Rgb(0x1a3a52);
    cm.ownedItemImageColor = Color::Rgb(0xffffff);
    cm.notOwnedItemImageColor = Color::Rgb(0x8f9faa);
    cm.positiveStatColor = kPositive;
    cm.negativeStatColor = kNegative;
    cm.purchaseButtonNormalColor = palette::kButton;
    cm.purchaseButtonUnavailableColor = palette::kTextDim;
    cm.purchaseButtonCanAffordColor = palette::kButton;
    cm.purchaseButtonCantAffordColor = Color::Rgb(0x7f8c8d);
    // The ball in the world figure's hand comes from the playfield's views, so those have to be
    // filled before this call.
    cm.worldHandBallSr = views.playfieldView.ballInHand;
    DressWorldFigure(shipped);
    // The audio manager is optional here: without one the sound lists are skipped and the screens
    // are built all the same.
    if (AudioManager* audio = AudioManager::instance) GiveSounds(shipped, *audio);

    BuildCollectionScreen(host, cm, views);
    BuildPurchaseScreen(host, cm);
    BuildUnlockScreen(host, cm);
    BuildEndScreenCorner(host, cm, views);
}

}  // namespace scene
