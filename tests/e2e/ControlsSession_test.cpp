// Whole sessions of the real program played without a mouse: once only by
// keyboard, once only by gamepad. Each goes through the menus and the
// fishery choice, shoots, switches the cannon, uses each item, opens the
// settings and the store (buying with --sandbox-store) and goes back to
// the main menu, and the events show it took the same paths as touches.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "support/TestPaths.h"

namespace coral::e2e {
namespace {

// Window points of the buttons the focus must reach (960 x 640).
constexpr const char* kFocusStart = "expect-focus 480 274\n";
constexpr const char* kFocusLoginOk = "expect-focus 760 60\n";
constexpr const char* kFocusPlay = "expect-focus 480 210\n";
constexpr const char* kFocusTopBarMenu = "expect-focus 898 43\n";
constexpr const char* kFocusStoreButton = "expect-focus 895 124\n";
constexpr const char* kFocusFirstGold = "expect-focus 400 360\n";
constexpr const char* kFocusFisheryBack = "expect-focus 800 50\n";

// The same session for both devices; the names are the script commands
// that press a key or a gamepad button, and their parts of the session.
struct Device {
    const char* name;
    std::string press;    // "press" or "pad"
    std::string hold;     // "hold" or "pad-hold"
    std::string release;  // "release" or "pad-release"
    std::string confirm;  // enter / a
    std::string down, up, left, right;
    std::string fire;  // space / a
    std::string nextGun, previousGun;
    std::string items[3];
    std::string menu;       // menu / start
    std::string back;       // escape / b (off the play screen)
    std::string playBack;   // escape / back (on the play screen)
    std::string turnRight;  // the command pair that turns right for 0.5 s
};

std::string turnRightHeld(const Device& d) {
    if (d.turnRight == "stick") return "stick 1 0\nwait 0.5\nstick 0 0\n";
    return d.hold + " " + d.right + "\nwait 0.5\n" + d.release + " " + d.right + "\n";
}

std::string session(const Device& d) {
    const std::string press = d.press + " ";
    std::string s =
        "wait 0.5\n"
        "expect-scene MainScene\n"
        "expect-no-focus\n" +
        press + d.down + "\n" + kFocusStart + press + d.confirm +
        "\n"
        "wait 0.5\n"
        "expect-scene OZLoginCoinsScene\n" +
        press + d.confirm + "\n" + kFocusLoginOk + press + d.confirm +
        "\n"
        "wait 0.5\n"
        "expect-scene OZSeeChooseScene\n" +
        press + d.right + "\n" + press + d.left + "\n" + kFocusPlay + press + d.confirm +
        "\n"
        "wait 3.5\n"
        "expect-scene GameScene\n"
        "log turn and shoot with cannon 1\n" +
        turnRightHeld(d) + press + d.fire +
        "\n"
        "wait 0.5\n" +
        d.hold + " " + d.fire +
        "\n"
        "wait 0.6\n" +
        d.release + " " + d.fire +
        "\n"
        "wait 0.5\n"
        "log cannon 5, one shot, back to cannon 1\n" +
        press + d.nextGun +
        "\n"
        "wait 0.5\n" +
        press + d.fire +
        "\n"
        "wait 0.5\n" +
        press + d.previousGun +
        "\n"
        "wait 0.5\n"
        "log each item\n";
    for (const std::string& item : d.items) s += press + item + "\nwait 2\n";
    s += "log the settings panel and out of it\n" + press + d.menu +
         "\n"
         "wait 0.2\n" +
         press + d.back +
         "\n"
         "wait 0.2\n"
         "log the store from the top bar, one purchase\n" +
         press + d.down + "\n" + press + d.down + "\n" + kFocusTopBarMenu + press + d.confirm +
         "\n"
         "wait 0.5\n" +
         press + d.up + "\n" + press + d.up + "\n" + kFocusStoreButton + press + d.confirm +
         "\n"
         "wait 0.2\n" +
         press + d.confirm + "\n" + press + d.down + "\n" + press + d.left + "\n" + press + d.left +
         "\n" + kFocusFirstGold + press + d.confirm +
         "\n"
         "wait 0.2\n" +
         press + d.back +
         "\n"
         "wait 0.2\n"
         "log back to the fishery selection and the main menu\n" +
         press + d.playBack +
         "\n"
         "wait 0.5\n"
         "expect-scene OZSeeChooseScene\n" +
         press + d.down + "\n" + press + d.down + "\n" + kFocusFisheryBack + press + d.confirm +
         "\n"
         "wait 0.5\n"
         "expect-scene MainScene\n";
    return s;
}

const Device kKeyboard{"keyboard", "press",  "hold",  "release", "enter", "down",          "up",
                       "left",     "right",  "space", "e",       "q",     {"1", "2", "3"}, "menu",
                       "escape",   "escape", "keys"};
const Device kGamepad{"gamepad",   "pad",     "pad-hold",      "pad-release", "a",
                      "dpad-down", "dpad-up", "dpad-left",     "dpad-right",  "a",
                      "rb",        "lb",      {"x", "y", "b"}, "start",       "b",
                      "back",      "stick"};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

class ControlsSession : public testing::TestWithParam<Device> {};

TEST_P(ControlsSession, PlaysAWholeSessionThroughTheSamePathsAsTouches) {
    const Device& device = GetParam();
    const std::string dir = coral::test::makeScratchDir(std::string("e2e-controls-") + device.name);
    const SessionResult run =
        runSession(dir, device.name, session(device), kNoonDay1, {"--sandbox-store"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // Shots: one, then a held fire button (one at once, two more in 0.6 s
    // at four a second), with cannon 1 at 1 gold; one with cannon 5.
    std::vector<int> costs;
    for (const LoggedEvent& event : run.named("OZEVENT_COIN_COST")) {
        if (event.time > 0.0) costs.push_back(std::stoi(event.payload.at("coin")));
    }
    EXPECT_EQ(costs, (std::vector<int>{1, 1, 1, 1, 5})) << run.eventText;
    // Every bullet opens its net, reported once, with the cannon that fired.
    std::vector<std::string> netGuns;
    for (const LoggedEvent& event : run.named("OZEVENT_CATCH_FISH")) {
        if (event.payload.at("paolevel") != "0") netGuns.push_back(event.payload.at("paolevel"));
    }
    EXPECT_EQ(netGuns, (std::vector<std::string>{"1", "1", "1", "1", "5"})) << run.eventText;

    // Each item was used once, at the aim.
    std::vector<int> magic(4, 0);
    for (const LoggedEvent& event : run.named("OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER")) {
        const int type = std::stoi(event.payload.at("magictype"));
        if (type >= 1 && type <= 3) ++magic[type];
    }
    // One catch report per item used.
    EXPECT_EQ(magic, (std::vector<int>{0, 1, 1, 1})) << run.eventText;
    for (const char* key : {"K_USER_MAGIC1_COUNT", "K_USER_MAGIC2_COUNT", "K_USER_MAGIC3_COUNT"}) {
        EXPECT_EQ(run.value(key), "2") << key;
    }

    // The sandbox purchase of the first gold pack arrived: the balance is
    // what the shots and catches left plus 250.
    const std::vector<LoggedEvent> balances = run.named("OZEVENT_ACCOUNT_CHANGE");
    ASSERT_FALSE(balances.empty());
    EXPECT_EQ(run.value("K_USER_GOLD"), balances.back().payload.at("coin"));
    bool bought = false;
    for (size_t i = 1; i < balances.size(); ++i) {
        bought = bought || std::stoi(balances[i].payload.at("coin")) -
                                   std::stoi(balances[i - 1].payload.at("coin")) ==
                               250;
    }
    EXPECT_TRUE(bought) << run.eventText;
}

INSTANTIATE_TEST_SUITE_P(Devices, ControlsSession, testing::Values(kKeyboard, kGamepad),
                         [](const testing::TestParamInfo<Device>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
}  // namespace coral::e2e
