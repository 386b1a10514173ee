/*
 * Declares nineteen drawing functions with one shared signature, the one KindDrawer names, so a
 * caller can hold any of them in a single pointer and call it without knowing the kind. The cairo
 * context receives the picture, the Canvas gives the frame size and line width, and the Motion
 * carries the pose. Nothing is returned.
 */
#pragma once
// One drawing function per fish kind. Each draws its fish facing left in
// design units (see FishKit.h) for the given motion.
#include "FishKit.h"

namespace art::fish {

using KindDrawer = void (*)(cairo_t* cr, const Canvas& cv, const Motion& m);

void drawMinnow(cairo_t* cr, const Canvas& cv, const Motion& m);         // 1
void drawDamsel(cairo_t* cr, const Canvas& cv, const Motion& m);         // 2
void drawClownfish(cairo_t* cr, const Canvas& cv, const Motion& m);      // 3
void drawBlueTang(cairo_t* cr, const Canvas& cv, const Motion& m);       // 4
void drawParrotfish(cairo_t* cr, const Canvas& cv, const Motion& m);     // 5
void drawAngelfish(cairo_t* cr, const Canvas& cv, const Motion& m);      // 6
void drawButterflyfish(cairo_t* cr, const Canvas& cv, const Motion& m);  // 7
void drawPufferfish(cairo_t* cr, const Canvas& cv, const Motion& m);     // 8
void drawLionfish(cairo_t* cr, const Canvas& cv, const Motion& m);       // 9
void drawBoxfish(cairo_t* cr, const Canvas& cv, const Motion& m);        // 10
void drawGrouper(cairo_t* cr, const Canvas& cv, const Motion& m);        // 11
void drawSquid(cairo_t* cr, const Canvas& cv, const Motion& m);          // 12
void drawSwordfish(cairo_t* cr, const Canvas& cv, const Motion& m);      // 13
void drawManta(cairo_t* cr, const Canvas& cv, const Motion& m);          // 14
void drawHammerhead(cairo_t* cr, const Canvas& cv, const Motion& m);     // 15
void drawMoray(cairo_t* cr, const Canvas& cv, const Motion& m);          // 16
void drawShark(cairo_t* cr, const Canvas& cv, const Motion& m);          // 17
void drawTortoise(cairo_t* cr, const Canvas& cv, const Motion& m);       // 18
void drawDragonfish(cairo_t* cr, const Canvas& cv, const Motion& m);     // 19

}  // namespace art::fish
