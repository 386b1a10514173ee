// The seven how-to-play pages, the ground and panels of the controls page
// (desktop only) and the frame drawn around them. Each picture page
// shows the real game pictures (cannons, fish, nets, items) beside a few
// sentences that explain one part of the game.

#include <cmath>
#include <string>

#include "Art.h"
#include "Digits.h"
#include "Draw.h"
#include "Filters.h"
#include "Scenery.h"
#include "Widgets.h"

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kPageW = 700, kPageH = 440;
// Place of the illustration on the page. It ends at x 332 and y 420, which leaves 20 below it;
// helpPage derives the text panel from the same values.
constexpr double kArtX = 20, kArtY = 76, kArtW = 312, kArtH = 344;

// Paints a frame from the catalog centred at (cx, cy).
void paint(cairo_t* cr, const Catalog& catalog, const std::string& name, double cx, double cy,
           double scale = 1.0, double degrees = 0.0, double scaleY = 0.0) {
    // The frame is looked up by name, so it must have been added to the catalog before the help
    // pages are drawn.
    const Canvas& f = catalog.frame(name);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Cairo applies the last transform first: the picture is scaled, then turned, then moved. A
    // separate scaleY therefore stretches it along its own height, even when turned. Positive
    // degrees turn clockwise, since y grows downward.
    cairo_rotate(cr, degrees * kPi / 180);
    // A scaleY of 0, the default, means the same scale both ways.
    cairo_scale(cr, scale, scaleY > 0 ? scaleY : scale);
    // Shifting by half the size puts the picture's middle on the origin, so it turns and scales
    // about (cx, cy).
    cairo_set_source_surface(cr, f.surface(), -f.width() / 2.0, -f.height() / 2.0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Dashes of 9 with gaps of 7. The save and restore keep the dash pattern from reaching later
// strokes.
void dashedLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    const double dash[] = {9, 7};
    cairo_save(cr);
    cairo_set_dash(cr, dash, 2, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Three rings around the touched point, with radii 8, 16 and 24, get thinner and fainter outward:
// widths 3, 2.3 and 1.6, alpha 0.9, 0.65 and 0.4. The finger is painted over them.
void touchMark(cairo_t* cr, double x, double y) {
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 8 + i * 8, 0, 2 * kPi);
        cairo_set_line_width(cr, 3 - i * 0.7);
        cairo_set_source_rgba(cr, 1, 1, 0.7, 0.9 - i * 0.25);
        cairo_stroke(cr);
    }
    // A fingertip coming from the lower right.
    cairo_new_path(cr);
    cairo_move_to(cr, x + 4, y + 6);
    cairo_curve_to(cr, x + 18, y - 4, x + 34, y + 10, x + 30, y + 22);
    cairo_line_to(cr, x + 58, y + 60);
    cairo_line_to(cr, x + 36, y + 74);
    cairo_line_to(cr, x + 10, y + 30);
    cairo_close_path(cr);
    setLinear(cr, x, y, x + 50, y + 70, {{0, hex(0xFFE2C8)}, {1, hex(0xE8B08A)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0x8A5A3A));
    cairo_stroke(cr);
}

// Both control points lie at the middle of the line, moved sideways by bend, so a bend of 0 gives
// a straight arrow. Width, round cap and colour stay set on the context; helpPage's restore after
// the illustration undoes them.
void curvedArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    const double mx = (x0 + x1) / 2 + bend, my = (y0 + y1) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0xFFE27A));
    cairo_stroke(cr);
    // A curve arrives at its end along the line from its last control point, so this angle makes
    // the head follow the bend.
    const double a = std::atan2(y1 - my, x1 - mx);
    cairo_new_path(cr);
    // The tip reaches 8 past the end of the curve. The other corners, turned 2.5 radians from the
    // direction, lie about 13 behind the end and 10 to either side.
    cairo_move_to(cr, x1 + std::cos(a) * 8, y1 + std::sin(a) * 8);
    cairo_line_to(cr, x1 + std::cos(a + 2.5) * 16, y1 + std::sin(a + 2.5) * 16);
    cairo_line_to(cr, x1 + std::cos(a - 2.5) * 16, y1 + std::sin(a - 2.5) * 16);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void floatText(cairo_t* cr, const std::string& s, double x, double y, double size, const Rgba& top,
               const Rgba& bottom) {
    drawDigits(cr, s, x, y, {size, top, bottom, hex(0x4A1A00), size * 0.08});
}

// Illustrations, drawn in the art panel's own coordinates (kArtW x kArtH).
void artAim(cairo_t* cr, const Catalog& c) {
    // Later paints cover earlier ones, here and in the other illustrations, so the order of the
    // calls is the stacking order.
    paint(cr, c, "fish06_01.png", 200, 90, 1.1);
    paint(cr, c, "fish03_01.png", 80, 150, 1.2);
    // The line goes 58 right and 190 up, which is 17 degrees from vertical. That is the turn given
    // to the bullet and the cannon, and the bullet's centre (178, 228) lies on the line. Move one
    // and the others must follow.
    dashedLine(cr, 156, 300, 214, 110);
    paint(cr, c, "bullet03.png", 178, 228, 1.2, 17);
    touchMark(cr, 214, 104);
    paint(cr, c, "gun_32.png", 156, 306, 1.3, 17);
}

void artCost(cairo_t* cr, const Catalog& c) {
    // The slot's middle is (156, 282), the point handed to drawDigits for the gold count.
    insetSlot(cr, 46, 256, 220, 52, 12, hex(0x081428));
    drawDigits(cr, "0000297", 156, 282, {34, hex(0xFFF6C8), hex(0xFFB81E), hex(0x3A1A00), 1.6});
    paint(cr, c, "gun_31.png", 156, 150, 1.5);
    // Matches the page text, where cannon 3 costs 3 gold a shot; change the two together.
    floatText(cr, "-3", 236, 90, 44, hex(0xFFD0C0), hex(0xE8402A));
    paint(cr, c, "gold01.png", 90, 210, 0.9);
    paint(cr, c, "time_down_bg.png", 64, 96, 1.6);
    paint(cr, c, "0005.png", 70, 95, 1.1);
    paint(cr, c, "0009.png", 89, 95, 1.1);
}

void artCatch(cairo_t* cr, const Catalog& c) {
    paint(cr, c, "fish05_catch_01.png", 130, 170, 1.2);
    paint(cr, c, "fish02_catch_03.png", 190, 205, 1.3);
    // Painted after the two fish, so the net lies over them. The fish lower down stays outside it.
    paint(cr, c, "net06.png", 160, 190, 1.0);
    paint(cr, c, "gold01.png", 236, 86, 1.0);
    paint(cr, c, "gold04.png", 270, 120, 0.8);
    floatText(cr, "+18", 110, 78, 44, hex(0xFFFBE0), hex(0xFF9A1E));
    paint(cr, c, "fish17_01.png", 156, 300, 0.8);
}

void artLevels(cairo_t* cr, const Catalog& c) {
    paint(cr, c, "level_bg.png", 150, 60, 1.0);
    paint(cr, c, "0001.png", 26, 63, 1.0);
    paint(cr, c, "0002.png", 44, 63, 1.0);
    paint(cr, c, "gun_11.png", 46, 190, 1.0);
    paint(cr, c, "gun_41.png", 116, 186, 1.1);
    paint(cr, c, "gun_81.png", 194, 182, 1.2);
    paint(cr, c, "gun_121.png", 272, 178, 1.25);
    curvedArrow(cr, 50, 120, 270, 108, 0);
    paint(cr, c, "btn_gun_sub.png", 110, 300, 1.2);
    paint(cr, c, "btn_gun_add.png", 200, 300, 1.2);
    // The bar inside the plate, most of the way full.
    cairo_save(cr);
    // The clip shows x 92 to 237. A bar picture 180 wide is 194.4 at scale 1.08, and centring it
    // at 92 + 90 * 1.08 puts its left end at 92, so about three quarters of it shows. The explicit
    // scaleY of 1.0 leaves its height alone.
    cairo_rectangle(cr, 92, 60, 145, 20);
    cairo_clip(cr);
    paint(cr, c, "progressBar.png", 92 + 90 * 1.08, 70.5, 1.08, 0, 1.0);
    cairo_restore(cr);
}

void artLaser(cairo_t* cr, const Catalog& c) {
    // The beam keeps its width and is stretched to 2.9 times its height. The fish are painted
    // afterwards, so they show in front of it.
    paint(cr, c, "laser5_01.png", 156, 130, 1.0, 0, 2.9);
    paint(cr, c, "fish09_catch_01.png", 140, 120, 1.0);
    paint(cr, c, "fish04_catch_03.png", 170, 60, 1.0);
    paint(cr, c, "game_energy_bg.png", 156, 300, 0.9);
    paint(cr, c, "game_energy.png", 156, 300, 0.9, 180);
    paint(cr, c, "jg_pao2.png", 156, 290, 0.9);
}

void artMagic(cairo_t* cr, const Catalog& c) {
    paint(cr, c, "light_strike_3.png", 86, 100, 0.7);
    paint(cr, c, "ice_piton_005.png", 236, 110, 0.75);
    paint(cr, c, "net012.png", 160, 178, 0.5);
    paint(cr, c, "btn_magic_elect.png", 80, 300, 1.0);
    paint(cr, c, "btn_magic_net.png", 156, 300, 1.0);
    paint(cr, c, "btn_magic_ice.png", 232, 300, 1.0);
    // The bend of 48 moves the control point from x 83 to 131, so the arrow swings out to the
    // right on its way up from the button to the lightning.
    curvedArrow(cr, 80, 262, 86, 184, 48);
    paint(cr, c, "magic_ring.png", 86, 168, 0.7);
    paint(cr, c, "ob06.png", 260, 228, 0.6);
}

void artTasks(cairo_t* cr, const Catalog& c) {
    paint(cr, c, "btn_menu.png", 260, 300, 1.2);
    paint(cr, c, "btn_task.png", 260, 220, 1.1);
    // A short arrow straight up, 16 long, in the gap between the menu button and the task button
    // above it.
    curvedArrow(cr, 262, 272, 262, 256, 0);
    paint(cr, c, "fish19_01.png", 90, 70, 0.6);
    paint(cr, c, "btn_magic_elect.png", 236, 76, 0.9);
    paint(cr, c, "net03.png", 200, 150, 0.55);
    coinStack(cr, 110, 230, 24, 4);
    coinStack(cr, 60, 250, 20, 3);
    paint(cr, c, "gold01.png", 160, 200, 1.0);
}

// One page's content. The art function is called with the origin already at the illustration's
// corner and with drawing clipped to that panel.
struct Page {
    const char* title;
    const char* text;
    Reef reef;
    void (*art)(cairo_t*, const Catalog&);
};

// The order sets the numbers: entry 0 shows 1 and becomes howtoplay01.jpg. The count is repeated
// in drawHelpPages. Text split over several literals is joined without a gap, so a piece that ends
// mid-sentence needs its own trailing space.
const Page kPages[7] = {
    {"Aim and shoot",
     "Touch the sea to aim your cannon, then lift your finger to fire.\n"
     "The bullet flies toward the spot you touched. It opens a net when it hits a fish or reaches "
     "the end of its flight.\n"
     "Fire with several fingers at once for several shots.",
     Reef::Lagoon, artAim},
    {"Every shot costs gold",
     "Each shot costs gold: the cannon's number times the reward factor of your fishery. Cannon 3 "
     "in the Shallow "
     "Lagoon costs 3 gold a shot.\n"
     "Your gold is counted at the bottom left. While you have less than 200 gold, the clock beside "
     "it pays you a "
     "free gift every minute.",
     Reef::CoralGarden, artCost},
    {"Catch fish, win gold",
     "Every fish under a net may be caught. Small fish are easy to catch; big and rare fish are "
     "hard, but they pay "
     "far more.\n"
     "Each catch pays gold and experience, and the coins fly to your counter.\n"
     "Stronger cannons catch more often.",
     Reef::Lagoon, artCatch},
    {"Levels and cannons",
     "Experience fills the bar at the top left. Each new level pays a gold bonus and can unlock a "
     "stronger cannon.\n"
     "Switch cannons with the - and + buttons beside the cannon.\n"
     "At levels 5, 10 and 25 new fisheries open, where every fish pays 2, 5 or 10 times as much.",
     Reef::CoralGarden, artLevels},
    {"The laser",
     "Every shot charges the energy dial around your cannon.\n"
     "When the dial is full, the laser cannon rolls in. Tap the sea to fire a mighty beam: it "
     "catches every fish it "
     "crosses, and it costs no gold!\n"
     "Afterwards your normal cannon comes back.",
     Reef::Abyss, artLaser},
    {"Magic items",
     "Drag an item from the bar onto the sea and let go.\n"
     "Lightning strikes three times. The magic net throws three nets that never miss. Ice freezes "
     "every fish for "
     "15 seconds and catches a few.\n"
     "Catch the treasure tortoise to win an item!",
     Reef::Kelp, artMagic},
    {"Tasks and rewards",
     "Tap the menu button at the bottom right, then Tasks, to see your tasks and achievements. "
     "Finish them to earn "
     "gold.\n"
     "Timed tasks appear on a board at the top left: beat the clock for a reward.\n"
     "Come back every day for a growing daily reward!",
     Reef::CoralGarden, artTasks},
};

// The blurred reef under a page and its title ribbon (no text).
void pageGround(Canvas& c, Reef reef, int seed) {
    cairo_t* cr = c.cr();
    drawReefScene(cr, kPageW, kPageH, reef, seed, false);
    // Only the reef is blurred; the tint, ribbon and disc come after it and stay sharp.
    blur(c, 8);
    // The blur works on the canvas itself, so the context is fetched again instead of relying on
    // the one taken before.
    cr = c.cr();
    cairo_rectangle(cr, 0, 0, kPageW, kPageH);
    cairo_set_source_rgba(cr, 0.02, 0.1, 0.25, 0.25);
    cairo_fill(cr);
    // The radius is half the height of 52, which makes the ends half circles. The ribbon's middle
    // is y 38, where the disc, page number and title are centred too.
    roundedRect(cr, 16, 12, kPageW - 32, 52, 26);
    setLinear(cr, 0, 12, 0, 64, {{0, hex(0x2A86C8)}, {1, hex(0x154A80)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFD24A));
    cairo_stroke(cr);
    // The disc the page number sits on.
    cairo_new_path(cr);
    cairo_arc(cr, 46, 38, 21, 0, 2 * kPi);
    setLinear(cr, 0, 17, 0, 59, {{0, hex(0xFFE27A)}, {1, hex(0xE0901A)}});
    cairo_fill(cr);
}

// The index must be 0 to 6, as it is used on the page table unchecked. The layers go down in
// order: ground, ribbon texts, illustration with its border, then the explanation.
Canvas helpPage(int index, const Catalog& catalog) {
    const Page& page = kPages[index];
    Canvas c(kPageW, kPageH);
    // Seeds 70 to 76 give each page its own scene; the controls page takes 77.
    pageGround(c, page.reef, 70 + index);
    cairo_t* cr = c.cr();
    text(cr, std::to_string(index + 1), 46, 38, Align::Center,
         {24, hex(0xFFFFFF), hex(0x7A3A00), 2.5});
    text(cr, page.title, kPageW / 2.0, 38, Align::Center,
         {28, hex(0xFFFFFF), hex(0x0A2440), 3, true, true});
    // The illustration.
    cairo_save(cr);
    roundedRect(cr, kArtX, kArtY, kArtW, kArtH, 20);
    // The path is kept after clipping so that the same rounded shape can be filled as the panel's
    // tint.
    cairo_clip_preserve(cr);
    setColor(cr, hex(0x0A2A4A, 0.35));
    cairo_fill(cr);
    // Moving the origin does not move the clip already set, so the illustration starts at (0, 0)
    // and is still cut at the panel's rounded edge.
    cairo_translate(cr, kArtX, kArtY);
    page.art(cr, catalog);
    // Drops the clip and the offset together. The border below needs both gone: it uses page
    // coordinates, and the outer half of its stroke lies outside the clip.
    cairo_restore(cr);
    roundedRect(cr, kArtX, kArtY, kArtW, kArtH, 20);
    cairo_set_line_width(cr, 3);
    setColor(cr, hex(0xFFFFFF, 0.7));
    cairo_stroke(cr);
    // The explanation.
    const double tx = kArtX + kArtW + 14, tw = kPageW - tx - 18;
    // The panel starts at 20 + 312 + 14 = 346 and is 700 - 346 - 18 = 336 wide. With 18 of inset
    // on both sides, the text gets lines of 300.
    parchment(cr, tx, kArtY, tw, kArtH, 20);
    paragraph(cr, page.text, tx + 18, kArtY + 30, tw - 36, 26, Align::Left,
              {18, hex(0x4A2A08), {}, 0, false});
    return c;
}

// The ground of the controls page: the game writes its number, title and
// lines (on the panels below) itself, so the picture holds no text. (No
// page shows a count of all pages: it differs where this page is shown.)
Canvas controlsPage() {
    Canvas c(kPageW, kPageH);
    pageGround(c, Reef::Lagoon, 77);
    return c;
}

// A parchment panel for lines of dark text, as on the picture pages.
Canvas controlsPanel() {
    // Same height as the panels of the picture pages. The parchment is inset by 2 on all sides,
    // which makes it 320 by 340.
    const int w = 324, h = 344;
    Canvas c(w, h);
    parchment(c.cr(), 2, 2, w - 4, h - 4, 20);
    return c;
}

// Drawn around the pages; the middle is clear so the page shows through.
Canvas helpFrame() {
    // The frame is 40 larger than a page both ways, so 20 stick out on each side and the opening
    // is exactly 700 by 440.
    const int w = 740, h = 480;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    roundedRect(cr, 2, 2, w - 4, h - 4, 30);
    roundedRect(cr, 20, 20, w - 40, h - 40, 16);
    // With both rectangles in one path, the even-odd rule leaves the inner one empty, as it is
    // enclosed twice. This relies on roundedRect adding to the path instead of starting a new one.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setLinear(cr, 0, 0, 0, h, {{0, hex(0xFFF0A0)}, {0.5, hex(0xE8B23A)}, {1, hex(0x8A5A10)}});
    cairo_fill(cr);
    // Back to Cairo's default rule, so the starfish and shells drawn later are not filled by
    // even-odd.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Inset by 11, the line runs down the middle of the gold band, which spans 2 to 20.
    roundedRect(cr, 11, 11, w - 22, h - 22, 22);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0x7A4A08, 0.6));
    cairo_stroke(cr);
    drawStarfish(cr, 24, 24, 40, hex(0xFF7A45), 10);
    drawStarfish(cr, w - 24.0, h - 24.0, 40, hex(0xF25C8A), 30);
    drawShell(cr, w - 26.0, 40, 34, hex(0xF8D7C0));
    drawShell(cr, 26, h - 8.0, 34, hex(0xF8D7C0));
    return c;
}
}  // namespace

// Call this after the cannons, fish, nets, items and buttons are in the catalog, since the
// illustrations read those frames from it.
void drawHelpPages(Catalog& catalog) {
    for (int i = 0; i < 7; ++i) {
        // The fixed 0 in the name gives two digits only while the page number stays below 10.
        catalog.addImage("howtoplay0" + std::to_string(i + 1) + ".jpg", helpPage(i, catalog));
    }
    catalog.addImage("help_controls.jpg", controlsPage());
    // The panel and the frame have clear areas, which JPEG cannot store, hence the .png names.
    catalog.addImage("help_controls_panel.png", controlsPanel());
    catalog.addImage("help_kuang.png", helpFrame());
}

}  // namespace art
