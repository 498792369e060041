#pragma once
#include "host/Math.h"

// The game's colours, in one place so screens stay consistent.
namespace palette {
using host::Color;
inline constexpr Color kBackground = Color::Rgb(0x1d5c7a);
inline constexpr Color kTable = Color::Rgb(0x1f7a4d);
inline constexpr Color kTableLine = Color::Rgb(0xf4f1e8);
inline constexpr Color kNet = Color::Rgb(0xdfe6ea);
inline constexpr Color kPlayer = Color::Rgb(0xf2a65a);
inline constexpr Color kPlayerShirt = Color::Rgb(0x3d7dd8);
inline constexpr Color kEnemy = Color::Rgb(0xe9c46a);
inline constexpr Color kEnemyShirt = Color::Rgb(0xd64545);
inline constexpr Color kSkin = Color::Rgb(0xf1c27d);
inline constexpr Color kRacket = Color::Rgb(0xc0392b);
inline constexpr Color kRobot = Color::Rgb(0x9aa5b1);
inline constexpr Color kBall = Color::Rgb(0xfffaf0);
inline constexpr Color kShadow = Color::Rgb(0x000000, 0.25f);
inline constexpr Color kRing = Color::Rgb(0xffffff, 0.35f);
inline constexpr Color kPanel = Color::Rgb(0x14324a, 0.94f);
inline constexpr Color kPopUpPanel = Color::Rgb(0x14324a);            // nothing shows through a pop-up
inline constexpr Color kVeil = Color::Rgb(0x0b1d2a, 0.72f);           // what lies under a pop-up is out of reach
inline constexpr Color kPanelLight = Color::Rgb(0x24506e);
inline constexpr Color kButton = Color::Rgb(0x2ecc71);
inline constexpr Color kButtonAlt = Color::Rgb(0xf39c12);
inline constexpr Color kText = Color::Rgb(0xffffff);
inline constexpr Color kTextDim = Color::Rgb(0xb8c7d3);
inline constexpr Color kCoin = Color::Rgb(0xf5c542);
inline constexpr Color kDiamond = Color::Rgb(0x5ad1f0);
inline constexpr Color kXp = Color::Rgb(0x9b6cf0);
inline constexpr Color kLife = Color::Rgb(0xf0506e);
inline constexpr Color kNetSafety = Color::Rgb(0xffffff, 0.6f);
inline constexpr Color kInk = Color::Rgb(0x0b1d2a);       // veils, drop shadows, pillarbox bars
inline constexpr Color kGold = Color::Rgb(0xffd23f);      // bolts, robot hands, the world's accents
inline constexpr Color kDarkCloth = Color::Rgb(0x2b2d42); // legs, net posts
inline constexpr Color kAlarm = Color::Rgb(0xe63946);     // the robot's lights
inline constexpr Color kWhite = Color::Rgb(0xffffff);     // highlights, at some alpha
inline constexpr Color kBlack = Color::Rgb(0x000000);     // shadows, at some alpha
inline constexpr Color kTrail = Color::Rgb(0xfff4d6);     // the ball's trail, at some alpha
inline constexpr Color kNetMesh = Color::Rgb(0x1b2a35);
inline constexpr Color kGrip = Color::Rgb(0xd9b382);      // a racket's handle
inline constexpr Color kEyes = Color::Rgb(0x1b1b2f);
inline constexpr Color kVisor = Color::Rgb(0x12263a);     // the robot's face plate
inline constexpr Color kFlame = Color::Rgb(0xff7b00);     // a fast ball's sparks
inline constexpr Color kFlameHot = Color::Rgb(0xff4d00);  // where sparks end
}  // namespace palette
