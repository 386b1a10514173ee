#pragma once
// The drawing passes, one per group of pictures. Each adds its frames and
// image files to the catalog; main.cpp runs them all and writes the result.

#include "Catalog.h"

namespace art {

void drawFishSheets(Catalog& catalog);   // fish_sheets.cpp: every fish frame
void drawCannons(Catalog& catalog);      // cannons.cpp: cannons, bullets, nets
void drawLaser(Catalog& catalog);        // laser.cpp: laser cannon, charge and beam
void drawPlayUi(Catalog& catalog);       // play_ui.cpp: bottom bar, dial, buttons, digits
void drawPlayHud(Catalog& catalog);      // play_hud.cpp: top bar, level view, notices
void drawEffects(Catalog& catalog);      // effects.cpp: coins, lightning, ice, box, particles
void drawBackgrounds(Catalog& catalog);  // backgrounds.cpp: reefs, blurred menu scenes
void drawMenus(Catalog& catalog);        // menus.cpp: main menu, fisheries, daily reward
void drawPopups(Catalog& catalog);       // popups.cpp: alerts, settings, store, about
void drawTaskScreens(Catalog& catalog);  // tasks_ui.cpp: mission screen and task board
void drawHelpPages(Catalog& catalog);    // help_pages.cpp: how-to-play pages
void drawBranding(Catalog& catalog);     // branding.cpp: logo, icon, loading view

}  // namespace art
