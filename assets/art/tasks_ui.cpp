// The mission screen (background, tabs, task cards, lock, marks, the start
// button of timed tasks) and the in-game timed-task board.

#include <cmath>
#include <string>

#include "Art.h"
#include "Draw.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

// 960 x 640: the close button sits top left, the two tabs and their
// captions 102 px below the top, the task list below them.
Canvas missionBackground() {
    const int w = 960, h = 640;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    drawWater(cr, w, h, reefPalette(Reef::CoralGarden));
    drawLightRays(cr, w, h, 0.5, 41);
    // Header.
    cairo_rectangle(cr, 0, 0, w, 66);
    setLinear(cr, 0, 0, 0, 66, {{0, hex(0x2A86C8)}, {1, hex(0x154A80)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 63, w, 4);
    setColor(cr, hex(0xFFD24A));
    cairo_fill(cr);
    text(cr, "MISSIONS", w / 2.0, 34, Align::Center,
         {34, hex(0xFFFFFF), hex(0x0A2440), 3.5, true, true});
    trophyIcon(cr, w / 2.0 - 150, 34, 44);
    scrollIcon(cr, w / 2.0 + 150, 34, 44);
    // Board behind the tabs and the list.
    panel(cr, 6, 70, w - 12, h - 74, {hex(0xFFF4DC), hex(0xEED3A0), hex(0x9A6A2A), 26, 5, true});
    cairo_rectangle(cr, 20, 136, w - 40, 3);
    setColor(cr, hex(0xC8A060));
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        drawShell(cr, 40 + i * 220, h - 16.0, 14, hex(0xF8D7C0));
    }
    return c;
}

// Tabs are 457 x 64; the active one shows "UnSelectedSeg.png".
Canvas tab(bool active) {
    Canvas c(457, 64);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 4, 62);
    cairo_line_to(cr, 4, 22);
    cairo_curve_to(cr, 4, 8, 10, 4, 24, 4);
    cairo_line_to(cr, 433, 4);
    cairo_curve_to(cr, 447, 4, 453, 8, 453, 22);
    cairo_line_to(cr, 453, 62);
    cairo_close_path(cr);
    if (active)
        setLinear(cr, 0, 4, 0, 62, {{0, hex(0xFFE9A0)}, {1, hex(0xF0B040)}});
    else
        setLinear(cr, 0, 4, 0, 62, {{0, hex(0xD8C4A0)}, {1, hex(0xB09870)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, active ? hex(0x9A5A10) : hex(0x7A6A50));
    cairo_stroke(cr);
    roundedRect(cr, 14, 9, 429, 16, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, active ? 0.45 : 0.2);
    cairo_fill(cr);
    return c;
}

// Task cards are 420 x 130: the icon sits on the left disc, the text on the
// right, the check mark or start button bottom right.
Canvas cardBackground() {
    const int w = 420, h = 130;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundedRect(cr, 3, 6, w - 6, h - 8, 20);
    cairo_set_source_rgba(cr, 0.3, 0.2, 0.05, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 6, h - 8, 20);
    setLinear(cr, 0, 2, 0, h - 6, {{0, hex(0xFFFDF4)}, {1, hex(0xF4E2B8)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xC8964A));
    cairo_stroke(cr);
    return c;
}

// The round plate behind a card's icon: its own picture, so it stays round
// however the card is stretched.
Canvas iconRing() {
    Canvas c(90, 90);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 45, 45, 42, 0, 2 * kPi);
    setRadial(cr, 45, 45, 10, 45, 45, 42, {{0, hex(0xFFFFFF)}, {1, hex(0xF0D8A0)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0xD8A858));
    cairo_stroke(cr);
    return c;
}

Canvas cardLock() {
    const int w = 420, h = 130;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 2, w - 6, h - 8, 20);
    cairo_set_source_rgba(cr, 0.08, 0.1, 0.18, 0.55);
    cairo_fill(cr);
    // Chains across the card.
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 14; ++i) {
        double x = 20 + i * 28;
        ellipsePath(cr, x, 22 + i * 6.2, 10, 6);
        setColor(cr, hex(0xB8C0CC, 0.6));
        cairo_stroke(cr);
    }
    lockIcon(cr, 360, 64, 70, hex(0xFFC83A));
    return c;
}

Canvas achievementLogo() {
    Canvas c(80, 80);
    cairo_t* cr = c.cr();
    const double cx = 40, cy = 40;
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * 8, cy + 18);
        cairo_line_to(cr, cx + side * 18, cy + 38);
        cairo_line_to(cr, cx + side * 4, cy + 32);
        cairo_line_to(cr, cx, cy + 38);
        cairo_close_path(cr);
        setColor(cr, side < 0 ? hex(0xE84A3A) : hex(0x2E8BE8));
        cairo_fill(cr);
    }
    starPath(cr, cx, cy - 2, 34, 27, 16);
    setLinear(cr, 0, cy - 34, 0, cy + 30, {{0, hex(0xFFF0A0)}, {1, hex(0xD8901A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0x7A4A08));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - 2, 22, 0, 2 * kPi);
    setRadial(cr, cx - 6, cy - 9, 2, cx, cy - 2, 22, {{0, hex(0x5AB8FF)}, {1, hex(0x1A4AA0)}});
    cairo_fill(cr);
    trophyIcon(cr, cx, cy - 2, 30);
    return c;
}

// Shown squeezed to 0.6 x 0.8 by the game, so it is drawn stretched.
Canvas startButton(bool pressed) {
    Canvas c(150, 55);
    cairo_t* cr = c.cr();
    cairo_scale(cr, 1 / 0.6, 1 / 0.8);
    glossyButton(cr, 1, 1, 88, 42, look::kOrange, pressed);
    text(cr, "Start", 45, pressed ? 22 : 20, Align::Center, {19, hex(0xFFFFFF), hex(0x6A2A00), 2});
    return c;
}

// The timed-task board, 336 x 120: time top left, icon and progress top
// right, the task's title below (all written by the game in yellow). The
// game centres the icon (up to 50 wide) 50 right of the middle and ends the
// count 15 before the right edge, so the width leaves room for a count as
// wide as "20/20" between them.
Canvas taskBoard() {
    const int w = 336, h = 120;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    roundedRect(cr, 3, 5, w - 6, h - 7, 18);
    cairo_set_source_rgba(cr, 0, 0, 0.05, 0.35);
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 6, h - 8, 18);
    setLinear(cr, 0, 2, 0, h - 6, {{0, hex(0x1E4A7A, 0.92)}, {1, hex(0x0A1E3A, 0.92)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    cairo_rectangle(cr, 14, 46, w - 34, 2);
    setColor(cr, hex(0xFFD24A, 0.6));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) bubble(cr, w - 40 + i * 9, 96 - i * 14, 3 + i, 0.6);
    return c;
}
}  // namespace

void drawTaskScreens(Catalog& catalog) {
    catalog.addImage("task_bg.png", missionBackground());
    catalog.addImage("FinishTabed.png", tab(false));
    catalog.addImage("UnSelectedSeg.png", tab(true));
    catalog.addImage("task_ItemBg.png", cardBackground());
    catalog.addImage("task_IconRing.png", iconRing());
    catalog.addImage("ArchiveLock.png", cardLock());
    catalog.addImage("Archivelogo.png", achievementLogo());
    catalog.addImage("Ac.png", startButton(false));
    catalog.addImage("AcP.png", startButton(true));
    catalog.addImage("task_board.png", taskBoard());
}

}  // namespace art
