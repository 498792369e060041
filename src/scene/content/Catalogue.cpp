// The item catalogue, one row per item, in item order (the item index).
//
// Price curve, measured with tools/economy-figures on runs capped to a person's (most between 10
// and 25 points; the autoplayer itself makes some 180). A run pays its score in coins plus the
// coins picked up, and the first challenge pays 20: the cheapest ball (30) is bought after the
// first run or two, level 10 comes in the first ten runs, level 20 after about a hundred (an
// hour of play), half of the catalogue after some 250 (two and a half hours). Coins then come
// at some 17 a run and diamonds, from the challenges, at one every twelve runs or so: the coin
// items (about 65,000 coins in all) are owned after some 4,000 runs (35 hours of play), the
// diamond items (about 400) after some 5,000. The whole catalogue is a long goal, never a quick
// one. Maps are revealed by hiscores a person reaches now and then (up to 50).
// Requirements rise with the index, so a challenge's item link counts items in catalogue order.
//
// Stats (agility, strength, reach): the starters give nothing, so the rally's tuning is the
// baseline and every buy is felt. Characters carry most of it; rackets and balls trade one stat
// for another.
#include <cctype>

#include "scene/content/Content.h"

namespace content {

using host::Color;

namespace {

constexpr Color Rgb(uint32_t rgb, float alpha = 1.0f) { return Color::Rgb(rgb, alpha); }

struct Price {
    int amount;
    const char* type;
};
constexpr Price Free() { return {0, "Currency"}; }
constexpr Price Coins(int amount) { return {amount, "Currency"}; }
constexpr Price Diamonds(int amount) { return {amount, "SpecialCurrency"}; }

// "Lanky Lou" -> "lanky-lou": the picture names the window knows an item by.
std::string Slug(const char* name) {
    std::string s;
    for (const char* c = name; *c; ++c)
        s += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return s;
}

// An item's picture is named after it: "character-lanky-lou".
std::string PictureName(const char* kind, const char* name) {
    std::string picture = kind;
    picture += '-';
    picture += Slug(name);
    return picture;
}

ItemCommon Common(const char* kind, const char* name, int level, Price price) {
    return {name, PictureName(kind, name), price.amount, price.type, level};
}

CharacterItem Character(const char* name, int level, Price price, ItemStats stats, Color shirt, Color shorts,
                        CharacterLook look) {
    return {Common("character", name, level, price), stats, PictureName("head", name), shirt, shorts, look};
}

RacketItem Racket(const char* name, int level, Price price, ItemStats stats, const char* hitSound, float volume,
                  RacketLook look) {
    return {Common("racket", name, level, price), stats, PictureName("racket", name), hitSound, volume, look};
}

BallItem Ball(const char* name, int level, Price price, ItemStats stats, const char* hitSound, const char* bounceSound,
              BallLook look) {
    return {Common("ball", name, level, price), stats, PictureName("ball", name), hitSound, bounceSound, look};
}

MapItem Map(const char* name, int hiscore, Price price, MapSwatch swatch) {
    return {Common("map", name, hiscore, price), swatch};
}

using H = HairStyle;
using W = Headwear;
using M = RacketMark;
using P = BallPattern;

// clang-format off
std::vector<CharacterItem> Characters() {
    return {
        //          name              level price          agi str rch  shirt             shorts            skin, hair, style, headwear, its colour
        Character("Rookie",            1, Free(),          {0, 0, 0}, Rgb(0x3d7dd8), Rgb(0x2b2d42), {Rgb(0xf1c27d), Rgb(0x6b4226), H::Short,  W::None,     Rgb(0x000000)}),
        Character("Pip",               3, Coins(100),      {2, 0, 1}, Rgb(0xf4a261), Rgb(0x264653), {Rgb(0xffdbac), Rgb(0xe0a526), H::Spiky,  W::Headband, Rgb(0xe63946)}),
        Character("Bruno",             5, Coins(250),      {0, 3, 0}, Rgb(0x6a994e), Rgb(0x3a3a3a), {Rgb(0xc68642), Rgb(0x1b1b1b), H::Bald,   W::Beard,    Rgb(0x3b2a1a)}),
        Character("Lanky Lou",         7, Coins(450),      {0, 1, 3}, Rgb(0x9b5de5), Rgb(0x2b2d42), {Rgb(0xe0ac69), Rgb(0x8d5524), H::Curly,  W::Glasses,  Rgb(0x222222)}),
        Character("Mira",             10, Coins(800),      {2, 2, 1}, Rgb(0x00bbf9), Rgb(0x1d3557), {Rgb(0x8d5524), Rgb(0x2b1b0f), H::Bun,    W::Headband, Rgb(0xf15bb5)}),
        Character("Coach Kato",       13, Coins(1200),     {1, 2, 3}, Rgb(0xe9ecef), Rgb(0x003049), {Rgb(0xf1c27d), Rgb(0x9e9e9e), H::Short,  W::Cap,      Rgb(0xd62828)}),
        Character("Zap",              16, Diamonds(40),    {4, 1, 1}, Rgb(0xfee440), Rgb(0x111111), {Rgb(0xffe0bd), Rgb(0x00f5d4), H::Mohawk, W::Visor,    Rgb(0x00f5d4)}),
        Character("Hilda",            20, Coins(4000),     {1, 4, 2}, Rgb(0x780000), Rgb(0x1b263b), {Rgb(0xffdbac), Rgb(0xc1121f), H::Long,   W::Bandana,  Rgb(0xfdf0d5)}),
        Character("Captain Reef",     24, Coins(5500),     {3, 3, 2}, Rgb(0x1d3557), Rgb(0xf1faee), {Rgb(0xc68642), Rgb(0xf1faee), H::Short,  W::Cap,      Rgb(0x1d3557)}),
        Character("Nova",             28, Diamonds(80),    {4, 2, 3}, Rgb(0x3a0ca3), Rgb(0x4cc9f0), {Rgb(0x5c3a21), Rgb(0x7209b7), H::Long,   W::Glasses,  Rgb(0xffd60a)}),
        Character("Grandmaster Wu",   34, Coins(9000),     {3, 4, 4}, Rgb(0x9d0208), Rgb(0xffba08), {Rgb(0xf1c27d), Rgb(0xdddddd), H::Bald,   W::Beard,    Rgb(0xdddddd)}),
        Character("Blaze",            40, Coins(12000),    {5, 5, 4}, Rgb(0xff4800), Rgb(0x370617), {Rgb(0xe0ac69), Rgb(0xff6d00), H::Spiky,  W::Headband, Rgb(0xffd000)}),
    };
}

// The hit sounds are the sound bank's: the plain knock, the opponent's deeper pock, the robot's
// metal clack and the target's bell.
std::vector<RacketItem> Rackets() {
    return {
        //       name              level price          agi str rch  sound              volume  face, rim, handle, face scale, handle scale, mark, its colour
        Racket("Plywood",           1, Free(),          { 0, 0, 0}, "racketHit0",       1.0f, {Rgb(0xc0392b), Rgb(0x5a1a12), Rgb(0xd4a373), {1.0f, 1.0f},   1.0f,  M::None,   Rgb(0x000000)}),
        Racket("Cork Grip",         2, Coins(60),       { 1, 0, 0}, "racketHit0",       0.9f, {Rgb(0x2a9d8f), Rgb(0x1b4332), Rgb(0xe9c46a), {1.0f, 1.0f},   1.0f,  M::Dot,    Rgb(0xf4f1de)}),
        Racket("Long Handle",       4, Coins(150),      { 0,-1, 2}, "racketHit0",       0.8f, {Rgb(0x457b9d), Rgb(0x1d3557), Rgb(0xa8dadc), {0.95f, 0.95f}, 1.45f, M::Stripe, Rgb(0xf1faee)}),
        Racket("Slammer",           6, Coins(300),      {-1, 3, 0}, "enemyHitSound",    1.0f, {Rgb(0x6d2e46), Rgb(0x1a1a1a), Rgb(0x3d405b), {1.2f, 1.15f},  0.85f, M::Bolt,   Rgb(0xffd166)}),
        Racket("Featherlite",       9, Coins(500),      { 2, 1, 0}, "racketHit0",       0.6f, {Rgb(0xf1faee), Rgb(0xa8dadc), Rgb(0xcaf0f8), {0.85f, 0.9f},  1.0f,  M::Ring,   Rgb(0x90e0ef)}),
        Racket("Carbon Pro",       12, Coins(900),      { 1, 2, 1}, "racketHit0",       1.0f, {Rgb(0x222222), Rgb(0x444444), Rgb(0xe63946), {1.0f, 1.05f},  1.05f, M::Stripe, Rgb(0xe63946)}),
        Racket("Wide Body",        15, Diamonds(30),    {-1, 1, 3}, "enemyHitSound",    0.9f, {Rgb(0xff9f1c), Rgb(0xcb6a00), Rgb(0x5c4033), {1.35f, 1.1f},  0.9f,  M::Dot,    Rgb(0xffffff)}),
        Racket("Thunder",          19, Coins(3000),     {-1, 4, 0}, "roboHitSound",     0.8f, {Rgb(0x3a0ca3), Rgb(0xffd60a), Rgb(0x14213d), {1.1f, 1.1f},   1.0f,  M::Bolt,   Rgb(0xffd60a)}),
        Racket("Twin Blade",       25, Coins(5000),     { 2, 2, 2}, "racketHit0",       1.0f, {Rgb(0x06d6a0), Rgb(0x118ab2), Rgb(0x073b4c), {0.9f, 1.2f},   1.1f,  M::Stripe, Rgb(0xffd166)}),
        Racket("Golden Paddle",    32, Diamonds(80),    { 2, 3, 2}, "shootTargetSound", 0.7f, {Rgb(0xffd000), Rgb(0xb8860b), Rgb(0x7f5539), {1.05f, 1.05f}, 1.0f,  M::Star,   Rgb(0xfff3b0)}),
    };
}

std::vector<BallItem> Balls() {
    return {
        //     name              level price          agi str rch  hit sound          bounce sound      base, pattern colour, pattern, trail
        Ball("Club Ball",         1, Free(),          { 0, 0, 0}, "ballHit0",         "ballBounce0",    {Rgb(0xfffaf0), Rgb(0xe0e0e0), P::Plain,  Rgb(0xffffff, 0.5f)}),
        Ball("Bouncy",            2, Coins(30),       { 1, 0, 0}, "ballHit0",         "ballBounce0",    {Rgb(0xff6b6b), Rgb(0xffffff), P::Dots,   Rgb(0xff6b6b, 0.5f)}),
        Ball("Heavy",             5, Coins(200),      {-1, 2, 0}, "ballHit0",         "enemyHitSound",  {Rgb(0x6c757d), Rgb(0x343a40), P::Seam,   Rgb(0xadb5bd, 0.5f)}),
        Ball("Glow",              8, Coins(350),      { 0, 0, 2}, "ballHit0",         "ballBounce0",    {Rgb(0xd9ed92), Rgb(0xffffff), P::Plain,  Rgb(0xb5e48c, 0.7f)}),
        Ball("Feather",          11, Coins(600),      { 2,-1, 1}, "ballHit0",         "timerClick",     {Rgb(0xfdf0d5), Rgb(0xc9ada7), P::Seam,   Rgb(0xfdf0d5, 0.4f)}),
        Ball("Comet",            14, Coins(1000),     { 1, 2, 0}, "ballHit0",         "ballBounce0",    {Rgb(0xff9e00), Rgb(0xff5400), P::Stripe, Rgb(0xff6d00, 0.8f)}),
        Ball("Crystal",          18, Diamonds(25),    { 0, 1, 2}, "diamondAdd",       "ballBounce0",    {Rgb(0xa2d2ff), Rgb(0xffffff), P::Swirl,  Rgb(0xcdb4db, 0.6f)}),
        Ball("Magma",            22, Coins(4000),     {-1, 4, 1}, "ballHit0",         "enemyHitSound",  {Rgb(0x9d0208), Rgb(0xffba08), P::Swirl,  Rgb(0xdc2f02, 0.8f)}),
        Ball("Storm",            27, Coins(6000),     { 2, 2, 1}, "ballHit0",         "ballBounce0",    {Rgb(0x4361ee), Rgb(0xf1faee), P::Stripe, Rgb(0x4cc9f0, 0.7f)}),
        Ball("Star Ball",        36, Diamonds(80),    { 2, 2, 2}, "shootTargetSound", "ballBounce0",    {Rgb(0xffd60a), Rgb(0xfff3b0), P::Star,   Rgb(0xffd60a, 0.8f)}),
    };
}

// The swatches repeat the world's colours (scene/World.cpp) in the same order; a test holds
// the two together. Each map adds 20% experience, so the later ones are dear.
std::vector<MapItem> Maps() {
    return {
        //    name      hiscore price          background        rings                    dots              accent
        Map("Harbour",     0, Free(),          {Rgb(0x1d5c7a), Rgb(0xffffff, 0.35f), Rgb(0xffd23f), Rgb(0x8d5a3b)}),
        Map("Meadow",     10, Coins(150),      {Rgb(0x3f7d3a), Rgb(0xeaf7c8, 0.4f),  Rgb(0xfff3b0), Rgb(0x2d6a4f)}),
        Map("Sunset",     20, Coins(600),      {Rgb(0xb5523b), Rgb(0xffe0c2, 0.45f), Rgb(0xffd166), Rgb(0xffb703)}),
        Map("Night",      30, Coins(2500),     {Rgb(0x14213d), Rgb(0x8ecae6, 0.45f), Rgb(0xfca311), Rgb(0xe5e5e5)}),
        Map("Blossom",    40, Diamonds(60),    {Rgb(0xc97b93), Rgb(0xfff0f5, 0.45f), Rgb(0x6a2c70), Rgb(0xffc8dd)}),
        Map("Desert",     50, Coins(6000),     {Rgb(0xc9a66b), Rgb(0x5e3a1a, 0.45f), Rgb(0x2a9d8f), Rgb(0x52796f)}),
    };
}
// clang-format on

Catalogue BuildCatalogue() {
    Catalogue c;
    c.characters = Characters();
    c.rackets = Rackets();
    c.balls = Balls();
    c.maps = Maps();
    return c;
}

}  // namespace

const Catalogue& ShippedCatalogue() {
    static const Catalogue catalogue = BuildCatalogue();
    return catalogue;
}

}  // namespace content
