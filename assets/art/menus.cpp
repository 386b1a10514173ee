// Menu screens shown outside the play scene: the main menu buttons, the
// fishery selection (cards, Go and locked buttons, paging arrows, Back) and
// the daily login reward (background, prize boxes, day plates, today's
// marker, OK). All of them are image files: these screens come up before
// the play sheets are loaded.

#include <cmath>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "Filters.h"
#include "FisheryCards.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {
// The glyph sits 2 px off the middle (32) toward the side it points to, and moves down 4 px when
// pressed.
Canvas arrowButton(bool left, bool pressed) {
    Canvas c(64, 80);
    cairo_t* cr = c.cr();
    glossyButton(cr, 2, 2, 60, 76, {hex(0xFF9F1C), hex(0x8A3A00), 24, 3}, pressed);
    arrowGlyph(cr, left ? 30 : 34, pressed ? 42 : 38, 34, left, hex(0xFFFFFF));
    return c;
}

// Holds borrowed pointers, so the strings must outlive the fisheryCard() call. line1 is the text
// on the badge and line2 the unlock hint; use "" for no hint, not null, because its first
// character is read.
struct FisheryInfo {
    Reef reef;
    const char* name;
    const char* line1;
    const char* line2;
};

// Fishery cards: 560 x 380. The pager shows the card from 50 px below its
// top edge, so the top band is left clear; the Go button sits over the
// plinth at the bottom (30 px above the card's lower edge).
Canvas fisheryCard(int n, const FisheryInfo& info) {
    const int w = 560, h = 380, top = 52;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // The card body is 532 x 322 px and ends at y = 374. The shadow, drawn 6 px lower, then ends
    // exactly at the canvas edge, so a larger offset would be cut off.
    const double x0 = 14, y0 = top, cw = w - 28, ch = h - top - 6;
    roundedRect(cr, x0 + 3, y0 + 6, cw, ch, 30);
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.4);
    cairo_fill(cr);
    // The reef, framed in gold.
    cairo_save(cr);
    roundedRect(cr, x0, y0, cw, ch, 30);
    cairo_clip(cr);
    // Moves the origin so the scene can be drawn from (0, 0) at the card's size. The restore
    // undoes both the shift and the clip; the shapes after it use canvas coordinates again.
    cairo_translate(cr, x0, y0);
    drawReefScene(cr, cw, ch, info.reef, 1000 + n, false);
    cairo_restore(cr);
    // Name banner.
    roundedRect(cr, w / 2.0 - 170, y0 + 14, 340, 58, 29);
    setLinear(cr, 0, y0 + 14, 0, y0 + 72, {{0, hex(0x1A4A7A, 0.9)}, {1, hex(0x0A2440, 0.9)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    // The text is centred on the banner, which starts at y0 + 14 and is 58 px high. The limit of
    // 310 leaves room inside its 340 px width for the rounded ends.
    textFit(cr, info.name, w / 2.0, y0 + 43, Align::Center,
            {30, hex(0xFFFFFF), hex(0x0A1A30), 3, true, true}, 310);
    // Reward multiplier badge.
    const double bx = w - 78.0, by = y0 + 118;
    starPath(cr, bx, by, 46, 36, 14);
    setLinear(cr, 0, by - 46, 0, by + 46, {{0, hex(0xFFE27A)}, {1, hex(0xE0901A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0x7A4A08));
    cairo_stroke(cr);
    text(cr, info.line1, bx, by - 8, Align::Center, {26, hex(0xFFFFFF), hex(0x7A3A00), 3});
    text(cr, "GOLD", bx, by + 16, Align::Center, {13, hex(0x7A3A00)});
    // Plinth under the Go button, and the unlock hint.
    roundedRect(cr, w / 2.0 - 118, h - 68.0, 236, 56, 20);
    setColor(cr, hex(0x0A1A30, 0.55));
    cairo_fill(cr);
    // Cards that are open from the start pass an empty hint and get no text here.
    if (info.line2[0] != '\0') {
        textFit(cr, info.line2, 30, y0 + 100, Align::Left,
                {17, hex(0xFFFFFF), hex(0x0A1A30, 0.9), 2.5}, 260);
    }
    // Gold frame.
    roundedRect(cr, x0, y0, cw, ch, 30);
    // Drawn last so the frame covers the clipped edge of the reef. Half of the 6 px line lies
    // outside the path, which still fits: the lowest pixel row it reaches is about y = 377.
    cairo_set_line_width(cr, 6);
    setLinear(cr, 0, y0, 0, y0 + ch,
              {{0, hex(0xFFF0A0)}, {0.5, hex(0xE8B23A)}, {1, hex(0x8A5A10)}});
    cairo_stroke(cr);
    return c;
}

// Builds a soft backdrop first and then puts the sharp parts on top: board, ribbon, header, shelf
// and decorations.
Canvas loginBackground() {
    const int w = 960, h = 640;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    drawReefScene(cr, w, h, Reef::Lagoon, 77, false);
    // Has to come straight after the scene, since it works on the whole canvas and would also
    // smear anything else drawn by then.
    blur(c, 10);
    // Fetches the context again, so the drawing below does not rely on the pointer taken before
    // blur() changed the canvas.
    cr = c.cr();
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source_rgba(cr, 0.02, 0.15, 0.3, 0.25);
    cairo_fill(cr);
    // The reward board.
    panel(cr, 50, 110, 860, 420,
          {hex(0x1E6AA0, 0.92), hex(0x0C3260, 0.92), hex(0xFFD24A), 34, 6, true});
    // Title ribbon (the game writes today's reward on it in brown).
    const double ry = 160;
    // A six-sided ribbon with its points at x = 110 and 850, centred on the 960 px canvas. It
    // spans y = 126 to 194, inside the board that starts at 110.
    cairo_new_path(cr);
    cairo_move_to(cr, 150, ry - 34);
    cairo_line_to(cr, 810, ry - 34);
    cairo_line_to(cr, 850, ry);
    cairo_line_to(cr, 810, ry + 34);
    cairo_line_to(cr, 150, ry + 34);
    cairo_line_to(cr, 110, ry);
    cairo_close_path(cr);
    setLinear(cr, 0, ry - 34, 0, ry + 34, {{0, hex(0xFFF8E0)}, {1, hex(0xF0D49A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xB8862B));
    cairo_stroke(cr);
    // Each star sits 26 px in from its ribbon point: 110 + 26 and 850 - 26.
    for (double x : {136.0, 824.0}) {
        starPath(cr, x, ry, 12, 5, 5);
        setColor(cr, hex(0xFFB82A));
        cairo_fill(cr);
    }
    // Header above the board.
    text(cr, "DAILY REWARD", w / 2.0, 70, Align::Center,
         {44, hex(0xFFE27A), hex(0x5A2A00), 4, true, true});
    // The two stacks are 290 px to either side of the centre, framing the header.
    for (int i = 0; i < 2; ++i) coinStack(cr, i == 0 ? 190 : 770, 78, 16, 3);
    // Shelf under the prize boxes.
    roundedRect(cr, 82, 480, 796, 24, 12);
    setColor(cr, hex(0x0A2240, 0.6));
    cairo_fill(cr);
    drawStarfish(cr, 76, 560, 50, hex(0xFF7A45), 12);
    drawShell(cr, 890, 590, 40, hex(0xF8D7C0));
    return c;
}

// day decides how many coin stacks are drawn, while gold is only printed, so the picture does not
// show the exact amount.
Canvas prizeBox(int day, int gold) {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    panel(cr, 3, 3, 144, 144, {hex(0xFFF4D0), hex(0xF0C870), hex(0xB8701A), 22, 4, true});
    glow(cr, 75, 62, 60, hex(0xFFF0A0, 0.8));
    const int coins = 1 + day;
    // Spreads 1 + day stacks evenly around x = 75, 20 px apart. Day 1 gives x = 65 and 85, day 5
    // gives 25 to 125. The 2.0 matters: whole-number division would push an even number of stacks
    // off centre. Odd stacks sit 6 px higher and get a 3 instead of a 2 as their last argument.
    for (int i = 0; i < coins; ++i)
        coinStack(cr, 75 + (i - (coins - 1) / 2.0) * 20, 84 - (i % 2) * 6, 15, 2 + i % 2);
    coin(cr, 75, 48, 18);
    text(cr, "+" + std::to_string(gold), 62, 118, Align::Center,
         {26, hex(0xFFFFFF), hex(0x8A3A00), 3});
    return c;
}

// Has the same canvas and panel outline as prizeBox(), so either picture fills the same place.
Canvas mysteryBox() {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    panel(cr, 3, 3, 144, 144, {hex(0x6A8AB8), hex(0x2A4A78), hex(0x1A2A48), 22, 4, true});
    chestIcon(cr, 75, 80, 104, 0);
    text(cr, "?", 75, 74, Align::Center, {52, hex(0xFFFFFF), hex(0x1A2A48), 4, true, true});
    return c;
}

// Shown at 1.2 times its size above each box (boxes are 5 px apart).
Canvas dayPlate(bool reached) {
    // At 1.2 times its size the plate is 144 px wide, still narrower than a 150 px prize box.
    Canvas c(120, 34);
    cairo_t* cr = c.cr();
    // Grey stands for a reached day and green for one that is not; the border colour below follows
    // the same choice.
    const Rgba body = reached ? hex(0x7A8698) : hex(0x2EA84A);
    roundedRect(cr, 2, 2, 116, 30, 15);
    setLinear(cr, 0, 2, 0, 32, {{0, lighten(body, 0.25)}, {1, darken(body, 0.25)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, reached ? hex(0xE8EEF4) : hex(0xD8FFC8));
    cairo_stroke(cr);
    roundedRect(cr, 8, 5, 104, 10, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    return c;
}

// A frame with an open middle, so the box under it shows through. At 166 px it is 8 px larger on
// each side than a 150 px prize box.
Canvas todayMarker() {
    Canvas c(166, 166);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, 162, 162, 28);
    // Added to the same path as the outer rectangle. With the even-odd rule the area inside both
    // counts as outside, which leaves a band 10 px wide; filled separately, or with the winding
    // rule and both outlines in the same direction, the middle would be solid.
    roundedRect(cr, 12, 12, 142, 142, 20);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setLinear(cr, 0, 0, 166, 166, {{0, hex(0xFFF6B0)}, {0.5, hex(0xFFC02A)}, {1, hex(0xFF8A1A)}});
    cairo_fill(cr);
    // Puts back cairo's default rule, with which the corner stars are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so 0 to 3 visit (14, 14), (152, 14), (14, 152)
        // and (152, 152).
        double x = i % 2 ? 152 : 14, y = i / 2 ? 152 : 14;
        starPath(cr, x, y, 13, 5, 4);
        setColor(cr, hex(0xFFFFFF));
        cairo_fill(cr);
    }
    return c;
}
}  // namespace

// Buttons come in pairs, normal and pressed, built with the same size and label, so swapping the
// pictures moves nothing on screen. Keep both calls of a pair in step when changing one.
void drawMenus(Catalog& catalog) {
    using namespace look;
    // Main menu.
    catalog.addImage("main_button1_1.png",
                     labelButton(260, 84, "START", kOrange, false, 36, Glyph::Play));
    catalog.addImage("main_button1_2.png",
                     labelButton(260, 84, "START", kOrange, true, 36, Glyph::Play));
    catalog.addImage("main_button2_1.png",
                     labelButton(260, 84, "HOW TO PLAY", kBlue, false, 28, Glyph::Question));
    catalog.addImage("main_button2_2.png",
                     labelButton(260, 84, "HOW TO PLAY", kBlue, true, 28, Glyph::Question));
    // Fishery selection and help paging.
    catalog.addImage("btn_back.png", labelButton(180, 64, "Back", kBlue, false, 28, Glyph::Left));
    catalog.addImage("btn_back_tap.png",
                     labelButton(180, 64, "Back", kBlue, true, 28, Glyph::Left));
    catalog.addImage("btn_left.png", arrowButton(true, false));
    catalog.addImage("btn_left_tap.png", arrowButton(true, true));
    catalog.addImage("btn_right.png", arrowButton(false, false));
    catalog.addImage("btn_right_tap.png", arrowButton(false, true));
    // Indexed by card.fishery - 1, so fishery numbers must run from 1 to 4. A fifth card needs a
    // fifth reef here, or the lookup reads past the end.
    const Reef reefs[] = {Reef::Lagoon, Reef::CoralGarden, Reef::Kelp, Reef::Abyss};
    for (const FisheryCardText& card : kFisheryCards) {
        // Kept in a named string because fisheryCard() receives only its c_str() pointer. A level
        // of 3 gives "Opens at level 3"; 0 gives an empty string, which leaves the hint off the
        // card.
        const std::string opens =
            card.opensAtLevel > 0 ? "Opens at level " + std::to_string(card.opensAtLevel) : "";
        catalog.addImage("fishery" + std::to_string(card.fishery) + ".png",
                         fisheryCard(card.fishery, {reefs[card.fishery - 1], card.name,
                                                    card.multiplier, opens.c_str()}));
    }
    catalog.addImage("btn_fishery2.png",
                     labelButton(200, 64, "PLAY", kGreen, false, 32, Glyph::Play));
    catalog.addImage("btn_fishery2_tap.png",
                     labelButton(200, 64, "PLAY", kGreen, true, 32, Glyph::Play));
    catalog.addImage("btn_fishery_lock.png",
                     labelButton(200, 64, "LOCKED", kGrey, false, 28, Glyph::Lock));
    catalog.addImage("btn_fishery2_lock_tap.png",
                     labelButton(200, 64, "LOCKED", kGrey, true, 28, Glyph::Lock));
    // Daily login reward.
    catalog.addImage("loginBg.png", loginBackground());
    // One amount for each of the five days, read as gold[d - 1]. They are painted into Day1.png to
    // Day5.png, so a change here shows only after the pictures are generated again.
    const int gold[] = {20, 40, 80, 80, 100};
    for (int d = 1; d <= 5; ++d)
        catalog.addImage("Day" + std::to_string(d) + ".png", prizeBox(d, gold[d - 1]));
    catalog.addImage("unknow.png", mysteryBox());
    catalog.addImage("DayGrey.png", dayPlate(true));
    catalog.addImage("dayGreen.png", dayPlate(false));
    catalog.addImage("currentKuang.png", todayMarker());
    catalog.addImage("right.png", checkBadge(56));
    catalog.addImage("OKBtn.png", labelButton(160, 60, "OK", kGreen, false, 30));
    catalog.addImage("OKBtnP.png", labelButton(160, 60, "OK", kGreen, true, 30));
}

}  // namespace art
