// The play screen's top layer: the menu button with its drop-down (tasks,
// settings, store), the level display with its experience bar, and the top
// notice panels.

#include <cmath>
#include <string>

#include "Art.h"
#include "Draw.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;

Canvas menuButton(bool pressed) {
    Canvas c(52, 52);
    cairo_t* cr = c.cr();
    roundButton(cr, 26, 25, 23, {hex(0x2E8BE8), hex(0xFFD24A), 23, 3}, pressed);
    menuGlyph(cr, 26, pressed ? 26.5 : 25, 22, hex(0xFFFFFF));
    return c;
}

enum class HudIcon { Task, Setting, Store };

Canvas dropDownButton(HudIcon icon, bool pressed) {
    Canvas c(72, 60);
    cairo_t* cr = c.cr();
    const ButtonLook looks[] = {{hex(0xF0A030), hex(0x7A3A06), 14, 3},
                                {hex(0x5A8AD8), hex(0x1A3A78), 14, 3},
                                {hex(0x3AB86A), hex(0x0E5A2A), 14, 3}};
    glossyButton(cr, 2, 2, 68, 56, looks[static_cast<int>(icon)], pressed);
    const double dy = pressed ? 2 : 0;
    const char* captions[] = {"Tasks", "Settings", "Store"};
    switch (icon) {
        case HudIcon::Task:
            scrollIcon(cr, 36, 23 + dy, 30);
            break;
        case HudIcon::Setting:
            gearIcon(cr, 36, 23 + dy, 28, hex(0xE8EEF8));
            break;
        case HudIcon::Store:
            bagIcon(cr, 36, 22 + dy, 30);
            break;
    }
    textFit(cr, captions[static_cast<int>(icon)], 36, 46 + dy, Align::Center,
            {12, hex(0xFFFFFF), hex(0x000000, 0.6), 2}, 62);
    return c;
}

Canvas cameraButton() {
    Canvas c(56, 56);
    cairo_t* cr = c.cr();
    roundButton(cr, 28, 27, 25, {hex(0x6A7A90), hex(0x2A3440), 25, 3}, false);
    cameraIcon(cr, 28, 27, 34);
    return c;
}

Canvas dropDownPanel() {
    Canvas c(92, 290);
    cairo_t* cr = c.cr();
    panel(cr, 2, 2, 88, 286,
          {hex(0x1E5A8A, 0.92), hex(0x0C2A4A, 0.92), hex(0xFFD24A), 30, 4, true});
    for (int i = 0; i < 5; ++i) {
        bubble(cr, 14 + (i * 37) % 64, 30 + i * 52, 3 + i % 3, 0.7);
    }
    return c;
}

// The game centres this picture on the level view, puts the digits 115
// left of that centre and centres the title 30 right of it; the ribbon
// reaches 154 right of the centre so the widest title stays on it.
Canvas levelPlate() {
    Canvas c(312, 70);
    cairo_t* cr = c.cr();
    const double mid = 156;
    // Body ribbon behind the title and the experience bar.
    panel(cr, mid - 106, 10, 260, 52, {hex(0xFFF8E6), hex(0xF0DDB0), hex(0x8A5A20), 20, 3, true});
    // Experience groove (the bar fills it from the left).
    insetSlot(cr, mid - 60, 39, 198, 13, 6, hex(0x3A2A1A));
    // Level badge: the level digits sit on it.
    const double bx = mid - 115, by = 33;
    glow(cr, bx, by, 34, hex(0xFFE070, 0.5));
    starPath(cr, bx, by, 31, 25, 12);
    setLinear(cr, 0, by - 31, 0, by + 31, {{0, hex(0xFFE57A)}, {1, hex(0xD8901A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0x7A4A08));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, bx, by, 21, 0, 2 * kPi);
    setRadial(cr, bx - 6, by - 8, 2, bx, by, 21, {{0, hex(0x4AA8FF)}, {1, hex(0x0E3A8A)}});
    cairo_fill(cr);
    text(cr, "LV", bx, by - 14.5, Align::Center, {8, hex(0xFFFFFF), hex(0x0E2A5A), 1.2});
    return c;
}

Canvas experienceBar() {
    Canvas c(180, 10);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0, 0, 180, 10, 5);
    setLinear(cr, 0, 0, 180, 0, {{0, hex(0x3ADA5A)}, {0.6, hex(0xB8F040)}, {1, hex(0xFFE040)}});
    cairo_fill(cr);
    roundedRect(cr, 2, 1, 176, 4, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    return c;
}

// The top notice panel. It is shown at 1.2 times its size, and the notice
// picture is centred on its left edge: the medallion marks that spot.
Canvas noticePanel(bool fromRight) {
    const int w = 520, h = 96;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double left = 20, right = fromRight ? w - 4 : w - 12;
    cairo_new_path(cr);
    cairo_move_to(cr, left + 20, 10);
    cairo_line_to(cr, right - (fromRight ? 40 : 24), 10);
    if (fromRight) {
        cairo_line_to(cr, right, h / 2.0);
        cairo_line_to(cr, right - 40, h - 10.0);
    } else {
        cairo_curve_to(cr, right, 10, right, h - 10.0, right - 24, h - 10.0);
    }
    cairo_line_to(cr, left + 20, h - 10.0);
    cairo_curve_to(cr, left - 6, h - 10.0, left - 6, 10, left + 20, 10);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.35);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    setLinear(cr, 0, 10, 0, h - 10, {{0, hex(0x2A7AC8)}, {0.5, hex(0x15508E)}, {1, hex(0x0B2E5A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    roundedRect(cr, 60, 16, right - 100, 18, 9);
    setLinear(cr, 0, 16, 0, 34, {{0, {1, 1, 1, 0.3}}, {1, {1, 1, 1, 0.02}}});
    cairo_fill(cr);
    // Medallion socket for the notice picture.
    const double mx = 43.3, my = h / 2.0;
    cairo_new_path(cr);
    cairo_arc(cr, mx, my, 38, 0, 2 * kPi);
    setRadial(cr, mx, my, 10, mx, my, 38, {{0, hex(0x0E2A4A)}, {1, hex(0x1A4A7A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setLinear(cr, 0, my - 38, 0, my + 38, {{0, hex(0xFFF0A0)}, {1, hex(0xC8861A)}});
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        starPath(cr, right - 70 + i * 16, h - 22.0, 4, 1.6, 4);
        cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.7);
        cairo_fill(cr);
    }
    return c;
}

}  // namespace

void drawPlayHud(Catalog& catalog) {
    catalog.addFrame("8goldItem", "btn_menu.png", menuButton(false));
    catalog.addFrame("8goldItem", "btn_menu_tap.png", menuButton(true));
    const std::pair<HudIcon, const char*> buttons[] = {{HudIcon::Task, "btn_task"},
                                                       {HudIcon::Setting, "btn_setting"},
                                                       {HudIcon::Store, "btn_store"}};
    for (auto [icon, name] : buttons) {
        catalog.addFrame("8goldItem", std::string(name) + ".png", dropDownButton(icon, false));
        catalog.addFrame("8goldItem", std::string(name) + "_tap.png", dropDownButton(icon, true));
    }
    catalog.addFrame("8goldItem", "btn_camera.png", cameraButton());
    catalog.addImage("game_menu_bg.png", dropDownPanel());
    catalog.addFrame("8goldItem", "level_bg.png", levelPlate());
    catalog.addFrame("8goldItem", "progressBar.png", experienceBar());
    catalog.addImage("FinishPanel.png", noticePanel(false));
    catalog.addImage("FinishPanelRight.png", noticePanel(true));
}

}  // namespace art
