// The play screen's bottom: the bar with its turret socket, the cannon
// switch buttons, the offer-wall gold button, the three magic item buttons
// and their drag ring, the small digit frames, the low-gold countdown
// plate, and the number strips of the gold counter and the prize numbers.

#include <cmath>
#include <string>

#include "Art.h"
#include "Digits.h"
#include "Draw.h"
#include "PlayLayout.h"

namespace art {

namespace {
// Paints each bottom-of-screen picture on its own fresh canvas and hands it to the catalog, once
// per run of drawPlayUi. The helpers share no canvas or other mutable state, so their order is
// free, but inside a helper later calls paint over earlier ones. Buttons take a pressed flag and
// are drawn twice, giving a normal and a "_tap" picture of equal size. The bar alone takes its
// positions from the shared layout constants; the other pictures use fixed pixel coordinates.
constexpr double kPi = 3.14159265358979323846;
using namespace play;

// Layers are painted back to front: body, seams and bolts, slot, tray, plates, trim, then the hole
// and its rings. Positions pass through barX and barY, and horizontal radii are multiplied by sx
// so that they come out right at the displayed width.
Canvas bottomBar() {
    Canvas c(kBarWidth, kBarHeight);
    cairo_t* cr = c.cr();
    const double w = kBarWidth, h = kBarHeight;
    const double sx = 1 / kDesignT;  // pre-stretch: drawn wide, shown at 960
    // Body.
    roundedRect(cr, 0, 0, w, h + 20, 10);
    // The body's shape runs 20 px past the canvas, so its lower rounded corners are cut off and
    // the bar ends square at the bottom.
    setLinear(cr, 0, 0, 0, h, {{0, hex(0x2A6A8E)}, {0.12, hex(0x1C4E72)}, {1, hex(0x0C2240)}});
    cairo_fill(cr);
    // Panel seams and bolts.
    cairo_set_line_width(cr, 1.5);
    for (double x : {barX(300), barX(620), barX(880)}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 6);
        cairo_line_to(cr, x, h);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_stroke(cr);
    }
    // Fourteen bolts make 13 equal gaps between x = 14 and x = w - 14. Those within the socket's
    // radius plus 20 px of the middle are left out, so none is cut by the hole or hidden by its
    // ring.
    for (int i = 0; i < 14; ++i) {
        double x = 14 + i * (w - 28) / 13.0;
        if (std::fabs(x - w / 2) < kSocketRadius * sx + 20) continue;
        ellipsePath(cr, x, h - 8, 2.2 * sx, 2.2);
        cairo_set_source_rgba(cr, 0.7, 0.85, 1, 0.45);
        cairo_fill(cr);
    }
    // Gold counter slot, where the seven wheels turn.
    const double gx0 = barX(kGoldCounterRight - 7 * 21.5 - 4), gx1 = barX(kGoldCounterRight + 4);
    // The slot is seven wheels of 21.5 wide, 150.5 in all, plus a margin of 4 at each end. Layout
    // y grows upwards, so barY(46) is the top edge and the height comes out positive.
    insetSlot(cr, gx0, barY(46), gx1 - gx0, barY(6) - barY(46), 8, hex(0x081428));
    // Seven wheels need six dividers, counted leftwards from the counter's right edge at 21.5, 43
    // and so on up to 129. The step must equal the cell width of goldStrip.
    for (int i = 1; i < 7; ++i) {
        double x = barX(kGoldCounterRight - 21.5 * i);
        cairo_new_path(cr);
        cairo_move_to(cr, x, barY(44));
        cairo_line_to(cr, x, barY(8));
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 0.5, 0.7, 1, 0.18);
        cairo_stroke(cr);
    }
    // Tray under the magic item buttons.
    const double tx0 = barX(kItemBarX - 42), tx1 = barX(kItemBarX + 170 + 38);
    // The tray reaches 42 left of kItemBarX and 208 right of it, 250 layout units in all. The
    // shift of 4 px moves it down without changing its height.
    roundedRect(cr, tx0, barY(58) + 4, tx1 - tx0, barY(0) - barY(58), 12);
    setLinear(cr, 0, 4, 0, h, {{0, hex(0x143A5C)}, {1, hex(0x0A1E36)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.6, 0.85, 1, 0.3);
    cairo_stroke(cr);
    // Round plates under the gold button and the menu button.
    for (double x : {kGoldButtonX, kMenuButtonX}) {
        ellipsePath(cr, barX(x), barY(40), 34 * sx, 26);
        setRadial(cr, barX(x), barY(40), 4, barX(x), barY(40), 36 * sx,
                  {{0, hex(0x2A5A80)}, {1, hex(0x0E2A48)}});
        cairo_fill(cr);
    }
    // Gold trim along the top edge.
    cairo_rectangle(cr, 0, 0, w, 5);
    setLinear(cr, 0, 0, 0, 5, {{0, hex(0xFFE9A0)}, {0.5, hex(0xE8B23A)}, {1, hex(0x8A5A10)}});
    cairo_fill(cr);
    // The turret socket: cut a round hole (round once shown at 960) so the
    // energy dial's platform shows through, then ring it with gold.
    const double cx = barX(480), cy = barY(kPivotY);
    cairo_save(cr);
    // CLEAR erases to transparent whatever lies inside the path, so the hole must come after the
    // body layers and before the rings. The save and restore pair confines the operator; without
    // it the ring strokes below would erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipsePath(cr, cx, cy, kSocketRadius * sx, kSocketRadius);
    cairo_fill(cr);
    cairo_restore(cr);
    ellipsePath(cr, cx, cy, (kSocketRadius + 3) * sx, kSocketRadius + 3);
    // Above and below the hole, a 7 px stroke centred 3 px outside its radius covers from 0.5 px
    // inside the edge to 6.5 px outside, which hides the cut edge.
    cairo_set_line_width(cr, 7);
    setLinear(cr, 0, 0, 0, h, {{0, hex(0xFFE9A0)}, {0.4, hex(0xE8B23A)}, {1, hex(0x7A4A08)}});
    cairo_stroke(cr);
    ellipsePath(cr, cx, cy, (kSocketRadius + 7) * sx, kSocketRadius + 7);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_stroke(cr);
    return c;
}

// add picks the plus or the minus glyph. The glyph drops 2.5 px when pressed to follow the button
// face.
Canvas gunButton(bool add, bool pressed) {
    Canvas c(56, 40);
    cairo_t* cr = c.cr();
    glossyButton(cr, 1, 1, 54, 38, {hex(0x2E8BE8), hex(0x0E3A78), 12, 2.5}, pressed);
    plusMinusGlyph(cr, 28, pressed ? 21 : 18.5, 18, add, hex(0xFFFFFF));
    return c;
}

Canvas goldButton(bool pressed) {
    Canvas c(72, 60);
    cairo_t* cr = c.cr();
    glossyButton(cr, 2, 2, 68, 56, {hex(0xFFB02E), hex(0x9A4A06), 16, 3}, pressed);
    // Coins and caption share this offset, so they move down together with the pressed face.
    const double dy = pressed ? 2 : 0;
    coinStack(cr, 24, 30 + dy, 11, 3);
    coin(cr, 45, 22 + dy, 11);
    text(cr, "FREE", 36, 45 + dy, Align::Center, {13, hex(0xFFFFFF), hex(0x7A3000), 2.2});
    return c;
}

// The values index the looks table in magicButton, so the order here and the order of the colours
// there must change together.
enum class Magic { Lightning, Net, Ice };

Canvas magicButton(Magic kind, bool pressed) {
    Canvas c(68, 62);
    cairo_t* cr = c.cr();
    const ButtonLook looks[] = {{hex(0x8A4AE0), hex(0x3A1478), 14, 3},
                                {hex(0x22B08A), hex(0x0A4A3A), 14, 3},
                                {hex(0x4AB8F0), hex(0x124A80), 14, 3}};
    ButtonLook look = looks[static_cast<int>(kind)];
    // look is a copy of the table entry, so the pressed state can brighten its body colour. The
    // glow further down goes over the face but under the icon.
    if (pressed) look.body = lighten(look.body, 0.25);
    glossyButton(cr, 2, 2, 64, 58, look, pressed);
    const double cx = 34, cy = pressed ? 32 : 29.5;
    if (pressed) glow(cr, cx, cy, 30, {1, 1, 0.8, 0.6});
    switch (kind) {
        case Magic::Lightning:
            lightningIcon(cr, cx, cy, 38);
            break;
        case Magic::Net:
            netGlyph(cr, cx, cy, 16, hex(0xEFFFF4), 1.6);
            break;
        case Magic::Ice:
            // The snowflake is drawn twice: the wide dark strokes go first and the narrower light
            // ones on top, leaving a dark outline of about 1.2 px on each side.
            snowflake(cr, cx, cy, 36, hex(0x0E3A6A), 5);
            snowflake(cr, cx, cy, 36, hex(0xF0FCFF), 2.6);
            break;
    }
    return c;
}

Canvas magicRing() {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    const double cx = 48, cy = 48;
    glow(cr, cx, cy, 46, {1, 0.9, 0.4, 0.35});
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 36, 0, 2 * kPi);
    cairo_set_line_width(cr, 5);
    const double dash[] = {14, 8};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, hex(0xFFE070));
    cairo_stroke(cr);
    // Dashing is part of the context's state, so it is reset to solid here; otherwise the inner
    // circle and the cross arms would be broken up too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 24, 0, 2 * kPi);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xFFFFFF, 0.85));
    cairo_stroke(cr);
    // Four arms at quarter turns run from radius 12 to 44. They cross both circles, leave the
    // centre open and stop 4 px short of the canvas edge.
    for (int i = 0; i < 4; ++i) {
        double a = i * kPi / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, cx + std::cos(a) * 12, cy + std::sin(a) * 12);
        cairo_line_to(cr, cx + std::cos(a) * 44, cy + std::sin(a) * 44);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, hex(0xFFFFFF, 0.9));
        cairo_stroke(cr);
    }
    return c;
}

// d is expected to be a single digit, 0 to 9: the frame is 18 px wide and the text is centred at
// 9, 13.
Canvas digitFrame(int d) {
    Canvas c(18, 26);
    drawDigits(c.cr(), std::to_string(d), 9, 13,
               {22, hex(0xFFFFFF), hex(0xFFD24A), hex(0x5A2A00), 2.2});
    return c;
}

Canvas countdownPlate() {
    Canvas c(56, 30);
    cairo_t* cr = c.cr();
    roundedRect(cr, 1, 1, 54, 28, 13);
    setLinear(cr, 0, 0, 0, 30, {{0, hex(0x2A3A5A, 0.92)}, {1, hex(0x0E1830, 0.92)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    // The clock sits near the left end, which leaves the rest of the plate free.
    clockIcon(cr, 12, 15, 18);
    return c;
}

// The gold counter strip: digits 0 to 9 from top to bottom in cells of
// 21.5 x 33.4 (the picture is 22 wide: the game samples 21.5 of it).
Canvas goldStrip() {
    Canvas c(22, 334);
    // Digits are centred on the sampled width, 21.5 / 2 = 10.75, not on the picture's 22.
    // Vertically each sits half a cell below its cell's top: digit 3 is at 3 * 33.4 + 16.7 =
    // 116.9.
    for (int d = 0; d <= 9; ++d) {
        drawDigits(c.cr(), std::to_string(d), 10.75, d * 33.4 + 16.7,
                   {25, hex(0xFFF6C8), hex(0xFFB81E), hex(0x3A1A00), 1.6});
    }
    return c;
}

// Prize digits 0 to 9 side by side in cells of 34 x 40.
Canvas prizeStrip() {
    Canvas c(340, 40);
    // Each centre is half a cell in from the cell's left edge, so digit 7 lands at 7 * 34 + 17 =
    // 255.
    for (int d = 0; d <= 9; ++d) {
        drawDigits(c.cr(), std::to_string(d), d * 34 + 17, 20,
                   {34, hex(0xFFFBE0), hex(0xFF9A1E), hex(0x6A2000), 2.8});
    }
    return c;
}

// The plus sign has the size of one prizeStrip cell and the same colours and outline, so it
// matches the digits when set beside them.
Canvas prizeSign() {
    Canvas c(34, 40);
    drawDigits(c.cr(), "+", 17, 21, {36, hex(0xFFFBE0), hex(0xFF9A1E), hex(0x6A2000), 2.8});
    return c;
}
}  // namespace

void drawPlayUi(Catalog& catalog) {
    catalog.addImage("game_bottom_bg.png", bottomBar());
    catalog.addFrame("bottom", "btn_gun_sub.png", gunButton(false, false));
    catalog.addFrame("bottom", "btn_gun_sub_tap.png", gunButton(false, true));
    catalog.addFrame("bottom", "btn_gun_add.png", gunButton(true, false));
    catalog.addFrame("bottom", "btn_gun_add_tap.png", gunButton(true, true));
    catalog.addFrame("bottom", "btn_gold.png", goldButton(false));
    catalog.addFrame("bottom", "btn_gold_tap.png", goldButton(true));
    const std::pair<Magic, const char*> magics[] = {
        {Magic::Lightning, "elect"}, {Magic::Net, "net"}, {Magic::Ice, "ice"}};
    // The short name goes into both file names, for example "btn_magic_elect.png" and
    // "btn_magic_elect_tap.png".
    for (auto [kind, name] : magics) {
        catalog.addFrame("bottom", std::string("btn_magic_") + name + ".png",
                         magicButton(kind, false));
        catalog.addFrame("bottom", std::string("btn_magic_") + name + "_tap.png",
                         magicButton(kind, true));
    }
    catalog.addFrame("bottom", "magic_ring.png", magicRing());
    // Gives the names "0000.png" to "0009.png"; the fixed "000" prefix keeps them four digits long
    // only while d has one digit.
    for (int d = 0; d <= 9; ++d)
        catalog.addFrame("bottom", "000" + std::to_string(d) + ".png", digitFrame(d));
    catalog.addFrame("bottom", "time_down_bg.png", countdownPlate());
    catalog.addImage("nubmer_gold.png", goldStrip());
    catalog.addImage("prizenum.png", prizeStrip());
    catalog.addImage("prizesign1.png", prizeSign());
}

}  // namespace art
