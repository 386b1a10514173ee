// Panels shown over the play scene: the alert, update and rating popups,
// the settings panel, the store and the about screen, with their buttons
// and the store's product icons.

#include <string>

#include "Art.h"
#include "Draw.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
const Rgba kPanelBlue = hex(0x1E5A8A);
const Rgba kBandBlue = hex(0x2A86C8);

// Popups are 460 x 360 and centred: the game writes the alert's title 40 px
// below the top edge and puts the buttons 35 px above the bottom edge.
Canvas popupBackground(const std::string& title, const std::string& message, bool stars) {
    const int w = 460, h = 360;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    titledPanel(cr, w, h, title, 62, kPanelBlue, kBandBlue);
    parchment(cr, 30, 86, w - 60, 190, 18);
    if (!message.empty()) {
        const double top = stars ? 128 : 122;
        paragraph(cr, message, 50, top, w - 100, 30, Align::Center,
                  {21, hex(0x4A2A08), {}, 0, true});
    }
    if (stars) {
        for (int i = 0; i < 5; ++i) {
            double x = w / 2.0 + (i - 2) * 46;
            starPath(cr, x, 236, 19, 8, 5);
            setLinear(cr, 0, 217, 0, 255, {{0, hex(0xFFF4A0)}, {1, hex(0xF0A020)}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2);
            setColor(cr, hex(0x8A4A00));
            cairo_stroke(cr);
        }
    }
    return c;
}

// The alert writes its own title and message: the title in white on the
// band, the message in blue in a 300 x 300 box right of centre.
Canvas alertBackground() {
    const int w = 460, h = 360;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    titledPanel(cr, w, h, "", 62, kPanelBlue, kBandBlue);
    cairo_save(cr);
    roundedRect(cr, 10, 10, w - 20, h - 26, 22);
    cairo_clip(cr);
    cairo_rectangle(cr, 10, 10, w - 20, 62);
    setLinear(cr, 0, 10, 0, 72, {{0, lighten(kBandBlue, 0.2)}, {1, darken(kBandBlue, 0.15)}});
    cairo_fill(cr);
    cairo_restore(cr);
    parchment(cr, 26, 86, w - 52, 190, 18);
    // A friendly marker left of the message.
    cairo_new_path(cr);
    cairo_arc(cr, 68, 140, 28, 0, 2 * kPi);
    setRadial(cr, 60, 130, 2, 68, 140, 28, {{0, hex(0xFFE27A)}, {1, hex(0xF0A020)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0x8A4A00));
    cairo_stroke(cr);
    text(cr, "!", 68, 140, Align::Center, {34, hex(0xFFFFFF), hex(0x8A4A00), 2.5});
    return c;
}

// Settings panel, 760 x 380 and unscaled: the game places the three
// buttons left of centre, the row captions in the middle and the switches
// on the right, rows at 48 px above, 20 px below and 90 px below centre.
Canvas settingsBackground() {
    const int w = 760, h = 380;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    titledPanel(cr, w, h, "Settings", 60, kPanelBlue, kBandBlue);
    roundedRect(cr, 108, 90, 184, 264, 18);
    setColor(cr, hex(0x0A2440, 0.45));
    cairo_fill(cr);
    const double rows[] = {190 - 48.0, 190 + 20.0, 190 + 90.0};
    for (double y : rows) {
        roundedRect(cr, 300, y - 28, 410, 56, 18);
        setColor(cr, hex(0x0A2440, 0.45));
        cairo_fill(cr);
    }
    // Row icons: bell, note, speaker.
    const Rgba icon = hex(0xFFE27A);
    cairo_save(cr);
    setColor(cr, icon);
    cairo_new_path(cr);
    cairo_move_to(cr, 318, rows[0] + 10);
    cairo_curve_to(cr, 318, rows[0] - 20, 342, rows[0] - 20, 342, rows[0] + 10);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 330, rows[0] + 13, 4, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 324, rows[1] + 10, 6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_rectangle(cr, 328, rows[1] - 14, 3, 24);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 331, rows[1] - 14);
    cairo_line_to(cr, 342, rows[1] - 8);
    cairo_line_to(cr, 331, rows[1] - 6);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 316, rows[2] - 6);
    cairo_line_to(cr, 324, rows[2] - 6);
    cairo_line_to(cr, 334, rows[2] - 14);
    cairo_line_to(cr, 334, rows[2] + 14);
    cairo_line_to(cr, 324, rows[2] + 6);
    cairo_line_to(cr, 316, rows[2] + 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_new_path(cr);
    cairo_arc(cr, 334, rows[2], 9, -0.8, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    return c;
}

Canvas switchKnob() {
    Canvas c(50, 44);
    cairo_t* cr = c.cr();
    glossyButton(cr, 2, 2, 46, 40, {hex(0xF4F8FF), hex(0x5A6A80), 14, 2.5}, false);
    for (int i = -1; i <= 1; ++i) {
        cairo_rectangle(cr, 25 + i * 7 - 1, 13, 2, 14);
        setColor(cr, hex(0x8A9AB0));
        cairo_fill(cr);
    }
    return c;
}

// The switch track: "OFF" on the left half shows while the knob sits right
// (off), "ON" on the right half shows while it sits left (on).
Canvas switchTrack() {
    Canvas c(124, 48);
    cairo_t* cr = c.cr();
    roundedRect(cr, 2, 4, 120, 40, 18);
    setColor(cr, hex(0x0A1A30));
    cairo_fill(cr);
    cairo_save(cr);
    roundedRect(cr, 4, 6, 116, 36, 16);
    cairo_clip(cr);
    cairo_rectangle(cr, 4, 6, 58, 36);
    setLinear(cr, 0, 6, 0, 42, {{0, hex(0xE86A5A)}, {1, hex(0xA82A1A)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 62, 6, 58, 36);
    setLinear(cr, 0, 6, 0, 42, {{0, hex(0x7AE06A)}, {1, hex(0x2A9A2A)}});
    cairo_fill(cr);
    cairo_restore(cr);
    text(cr, "OFF", 33, 24, Align::Center, {15, hex(0xFFFFFF), hex(0x5A0A00), 1.5});
    text(cr, "ON", 91, 24, Align::Center, {16, hex(0xFFFFFF), hex(0x0A4A0A), 1.5});
    return c;
}

// Store panel, 740 x 480: tabs down the left, products on the right.
Canvas storeBackground() {
    const int w = 740, h = 480;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    titledPanel(cr, w, h, "Store", 64, kPanelBlue, kBandBlue);
    roundedRect(cr, 22, 86, 180, 370, 20);
    setColor(cr, hex(0x0A2440, 0.5));
    cairo_fill(cr);
    roundedRect(cr, 212, 86, 506, 370, 20);
    setColor(cr, hex(0x0A2440, 0.3));
    cairo_fill(cr);
    coinStack(cr, 112, 408, 22, 4);
    bagIcon(cr, 150, 400, 46);
    return c;
}

Canvas tabHighlight() {
    Canvas c(200, 64);
    cairo_t* cr = c.cr();
    roundedRect(cr, 4, 4, 192, 56, 24);
    setLinear(cr, 0, 4, 0, 60, {{0, hex(0xFFF0A0, 0.95)}, {1, hex(0xFFB82A, 0.95)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFFFFF));
    cairo_stroke(cr);
    return c;
}

Canvas storeTab(const std::string& caption, bool gold) {
    Canvas c(150, 42);
    cairo_t* cr = c.cr();
    glossyButton(cr, 2, 2, 146, 38, gold ? look::kOrange : look::kPurple, false);
    if (gold)
        coin(cr, 28, 19, 12);
    else
        lightningIcon(cr, 28, 19, 26);
    text(cr, caption, 88, 19, Align::Center, {20, hex(0xFFFFFF), hex(0x3A1A00, 0.8), 2});
    return c;
}

// Product icons, 150 x 150: the game writes the price in black 22 px above
// the lower edge, so the bottom carries a light price plate.
Canvas productIcon(const std::string& amount, const std::string& label, int coins, int tool) {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    panel(cr, 3, 3, 144, 144, {hex(0x3A8AD8), hex(0x14487E), hex(0xFFD24A), 20, 4, true});
    glow(cr, 75, 58, 56, hex(0xFFF0A0, 0.5));
    if (tool == 0) {
        const int stacks = 2 + coins;
        for (int i = 0; i < stacks; ++i) {
            double x = 75 + (i - (stacks - 1) / 2.0) * (stacks > 4 ? 17 : 22);
            coinStack(cr, x, 74 - (i % 2) * 5, 14, 2 + (i + coins) % 3);
        }
        if (coins >= 4) bagIcon(cr, 75, 40, 40);
    } else {
        const double cx = 75, cy = 56;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
        const Rgba disc = tool == 1 ? hex(0x8A4AE0) : tool == 2 ? hex(0x22B08A) : hex(0x4AB8F0);
        setRadial(cr, cx - 8, cy - 10, 2, cx, cy, 30,
                  {{0, lighten(disc, 0.45)}, {1, darken(disc, 0.3)}});
        cairo_fill(cr);
        if (tool == 1) lightningIcon(cr, cx, cy, 40);
        if (tool == 2) netGlyph(cr, cx, cy, 20, hex(0xEFFFF4), 1.8);
        if (tool == 3) {
            snowflake(cr, cx, cy, 38, hex(0x0E3A6A), 5);
            snowflake(cr, cx, cy, 38, hex(0xF0FCFF), 2.6);
        }
    }
    textFit(cr, amount, 75, 96, Align::Center, {22, hex(0xFFFFFF), hex(0x0A2440), 3}, 130);
    if (!label.empty())
        text(cr, label, 75, 18, Align::Center, {13, hex(0xFFE27A), hex(0x0A2440), 2});
    roundedRect(cr, 18, 112, 114, 30, 14);
    setLinear(cr, 0, 112, 0, 142, {{0, hex(0xFFFFFF)}, {1, hex(0xE8E0C8)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xB88A4A));
    cairo_stroke(cr);
    return c;
}

// About panel, 600 x 540: the game lays its text in the right-hand
// 360 x 440 box (x 160..520), 20 px in from the box's left edge, and puts
// the mail button (centre x 120) with its caption on the left; the paper
// leaves room for both.
Canvas aboutBackground() {
    const int w = 600, h = 540;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    titledPanel(cr, w, h, "", 0, kPanelBlue, kBandBlue);
    parchment(cr, 164, 62, 374, 462, 20);
    text(cr, "About", 120, 38, Align::Center, {28, hex(0xFFFFFF), hex(0x0A2440), 3, true, true});
    simpleFish(cr, 80, 120, 90, hex(0xFF8A3A), hex(0xFFD060), false);
    simpleFish(cr, 60, 420, 60, hex(0x3AB8E8), hex(0x9AE8FF), true);
    for (int i = 0; i < 4; ++i) bubble(cr, 40 + i * 22, 190 + i * 30, 4 + i, 0.9);
    text(cr, "Mail us", 120, 330, Align::Center, {15, hex(0xFFFFFF), hex(0x0A2440), 2});
    return c;
}

Canvas mailButton(bool pressed) {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    roundButton(cr, 48, 46, 38, {hex(0xFF9F1C), hex(0xFFF0D0), 38, 4}, pressed);
    envelopeIcon(cr, 48, pressed ? 49 : 46, 48);
    return c;
}
}  // namespace

void drawPopups(Catalog& catalog) {
    using namespace look;
    catalog.addImage("CloseBtn.png", closeButton(false));
    catalog.addImage("CloseBtnP.png", closeButton(true));
    // Popups.
    catalog.addImage("AlertBg3.png", alertBackground());
    catalog.addImage("CancelBtn.png", labelButton(150, 56, "Cancel", kRed, false, 24));
    catalog.addImage("CancelBtnP.png", labelButton(150, 56, "Cancel", kRed, true, 24));
    catalog.addImage("ConfirmN.png", labelButton(150, 56, "OK", kGreen, false, 26));
    catalog.addImage("ConfirmP.png", labelButton(150, 56, "OK", kGreen, true, 26));
    catalog.addImage(
        "UpdateBg.png",
        popupBackground("New version!",
                        "A new version of Coral Catch is ready, with fresh fish and more fun. "
                        "Update now?",
                        false));
    catalog.addImage("rateLaterN.png", labelButton(150, 56, "Later", kBlue, false, 24));
    catalog.addImage("rateLaterP.png", labelButton(150, 56, "Later", kBlue, true, 24));
    catalog.addImage(
        "MarkBg2.png",
        popupBackground("Enjoying Coral Catch?",
                        "If you like the game, please take a moment to rate it. Thank you!", true));
    catalog.addImage("rateItN.png",
                     labelButton(150, 56, "Rate it", kOrange, false, 24, Glyph::Star));
    catalog.addImage("rateItP.png",
                     labelButton(150, 56, "Rate it", kOrange, true, 24, Glyph::Star));
    // Settings.
    catalog.addImage("SettingsBg.png", settingsBackground());
    catalog.addImage("segBtn.png", switchKnob());
    catalog.addImage("segmentBg.png", switchTrack());
    catalog.addImage("MainMenu.png",
                     labelButton(170, 52, "Main Menu", kBlue, false, 21, Glyph::Home));
    catalog.addImage("MenuP.png", labelButton(170, 52, "Main Menu", kBlue, true, 21, Glyph::Home));
    catalog.addImage("HelpBtn.png",
                     labelButton(170, 52, "Help", kBlue, false, 22, Glyph::Question));
    catalog.addImage("HelpBtnP.png",
                     labelButton(170, 52, "Help", kBlue, true, 22, Glyph::Question));
    catalog.addImage("aboutBtnN.png", labelButton(170, 52, "About", kBlue, false, 22, Glyph::Info));
    catalog.addImage("aboutBtnP.png", labelButton(170, 52, "About", kBlue, true, 22, Glyph::Info));
    // Store.
    catalog.addImage("StoreBg.png", storeBackground());
    catalog.addImage("SelectedBg.png", tabHighlight());
    catalog.addImage("storejinbi.png", storeTab("Gold", true));
    catalog.addImage("storeDaoju.png", storeTab("Tools", false));
    const char* goldAmounts[] = {"250", "550", "1,300", "3,100", "7,500", "36,000"};
    const char* goldLabels[] = {"", "", "POPULAR", "", "GREAT VALUE", "BEST VALUE"};
    for (int i = 0; i < 6; ++i) {
        catalog.addImage("store_gold" + std::to_string(i + 1) + ".png",
                         productIcon(std::string(goldAmounts[i]) + " gold", goldLabels[i], i, 0));
    }
    const char* tools[] = {"6 Lightning", "6 Magic nets", "6 Ice"};
    for (int i = 0; i < 3; ++i) {
        catalog.addImage("store_magic" + std::to_string(i + 1) + ".png",
                         productIcon(tools[i], "", 0, i + 1));
    }
    // About.
    catalog.addImage("aboutBg.png", aboutBackground());
    catalog.addImage("kaxin.png", mailButton(false));
    catalog.addImage("kaxinP.png", mailButton(true));
}

}  // namespace art
