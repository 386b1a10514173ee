package com.ozmari.fish;

import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.atomic.AtomicReference;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Loads the game's library into this JVM and checks both directions of the
 * host bridge. This thread plays the host's rendering thread: it enters the
 * game (nativeInit) and runs its frames (nativeRender).
 *
 * Usage: BridgeTest MODE LIBRARY RESOURCE_DIR DATA_DIR
 *   full     the test build of the library with the recording host
 *   bare     the test build with a host that has none of the called methods
 *   shipped  the shipped library: the callbacks and the entry points only
 */
public final class BridgeTest {
    private static int failures = 0;

    private BridgeTest() {}

    private static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok    " + what);
        } else {
            failures++;
            System.out.println("FAIL  " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean same = Objects.equals(expected, actual);
        check(same, what + (same ? "" : " (expected <" + expected + ">, got <" + actual + ">)"));
    }

    private static void frames(int count) {
        for (int i = 0; i < count; i++) GameRenderer.nativeRender();
    }

    /** Runs body on a new Java thread and waits for it. */
    private static void onOtherThread(Runnable body) throws InterruptedException {
        Thread thread = new Thread(body, "host-callback");
        thread.start();
        thread.join();
    }

    // The game is paused (no frames run), the host reports a purchase from
    // its own thread, and the process is killed with SIGKILL at once. The
    // gold the next launch must show is left in `expected` for "relaunch".
    private static void killWhilePaused(File expected) throws Exception {
        GameRenderer.nativeOnPause();
        int gold = TestProbe.nativeTestGold();
        java.nio.file.Files.writeString(expected.toPath(), Integer.toString(gold + 1300));
        onOtherThread(() -> FishActivity.buySuccess("com.fishing.glod3", 1));
        String pid = Long.toString(ProcessHandle.current().pid());
        new ProcessBuilder("kill", "-KILL", pid).inheritIO().start().waitFor();
        Thread.sleep(5000);
        System.err.println("the process outlived its SIGKILL");
        System.exit(1);
    }

    // A launch after "kill": the purchase is credited exactly once, however
    // many launches follow.
    private static void relaunch(File expected) throws Exception {
        int want = Integer.parseInt(java.nio.file.Files.readString(expected.toPath()).trim());
        frames(2);
        checkEquals(want, TestProbe.nativeTestGold(),
                "a purchase reported just before a kill is credited once at the next launch");
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: BridgeTest full|bare|shipped LIBRARY RESOURCE_DIR DATA_DIR");
            System.exit(2);
        }
        String mode = args[0];
        String settings = System.getenv("ENGINE_SETTINGS_FILE");
        if (settings == null || settings.isEmpty()) {
            System.err.println("ENGINE_SETTINGS_FILE must name a private settings file");
            System.exit(2);
        }
        // Each run starts as a first run, except a relaunch after a kill.
        if (!mode.equals("relaunch")) new File(settings).delete();
        new File(args[3]).mkdirs();

        System.loadLibrary(args[1]);
        if (mode.equals("frames") && !TestProbe.nativeTestMakeGlContext(960, 640)) {
            System.err.println("no OpenGL ES context on this machine");
            System.exit(1);
        }
        GameRenderer.nativeSetPaths(args[2], args[3]);
        GameRenderer.nativeInit(960, 640);
        frames(2);

        switch (mode) {
            case "full":
                full();
                break;
            case "bare":
                bare();
                break;
            case "shipped":
                shipped();
                break;
            case "frames":
                frames();
                break;
            case "android":
                androidPlatform(args[2]);
                break;
            case "kill":
                killWhilePaused(new File(args[3], "expected-gold"));
                break;
            case "relaunch":
                relaunch(new File(args[3], "expected-gold"));
                break;
            default:
                System.err.println("unknown mode " + mode);
                System.exit(2);
        }
        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void full() throws Exception {
        checkEquals("960x640", TestProbe.nativeTestFrameSize(), "nativeInit sets the frame size");
        check(TestProbe.nativeTestOnMainThread(), "the thread that entered the game is its main thread");
        checkEquals(2, TestProbe.nativeTestRunningSceneTag(), "the launch shows the main menu");
        TestProbe.nativeTestStartRecording();
        FishActivity.takeCalls();
        outgoingCalls();
        purchases();
        settingsCallbacks();
        otherThreads();
        refusedCredits();
        pauseAndResume();
    }

    private static void outgoingCalls() throws Exception {
        TestProbe.nativeTestCallHost("showAndroidAds", "true");
        checkEquals(List.of("setAdsVisible:true@main"), FishActivity.takeCalls(), "showAndroidAds(true)");
        check(TestProbe.nativeTestIsShowAd(), "isShowAd after showing the banner");
        TestProbe.nativeTestCallHost("showAndroidAds", "false");
        checkEquals(List.of("setAdsVisible:false@main"), FishActivity.takeCalls(), "showAndroidAds(false)");
        check(!TestProbe.nativeTestIsShowAd(), "isShowAd after hiding the banner");

        String[][] cases = {
            {"buy", "com.fishing.glod3", "buy:com.fishing.glod3@main"},
            {"showAdWall", "", "showAdWall@main"},
            {"queryPrice", "", "queryProductInfo@main"},
            {"sendMail", "", "sendMail@main"},
            {"quitGame", "", "quitGame@main"},
        };
        for (String[] c : cases) {
            TestProbe.nativeTestCallHost(c[0], c[1]);
            checkEquals(List.of(c[2]), FishActivity.takeCalls(), c[0] + " reaches the host");
        }

        FishActivity.throwOnNextCall = true;
        TestProbe.nativeTestCallHost("sendMail", "");
        TestProbe.nativeTestCallHost("showAdWall", "");
        checkEquals(List.of("sendMail@main", "showAdWall@main"), FishActivity.takeCalls(),
                "a host method that throws is skipped and the next call still arrives");

        // Requested on another thread: the call reaches Java on the main thread.
        onOtherThread(() -> TestProbe.nativeTestCallHost("buy", "com.fishing.magic1"));
        checkEquals(List.of(), FishActivity.takeCalls(), "an off-thread request waits for a frame");
        frames(1);
        checkEquals(List.of("buy:com.fishing.magic1@main"), FishActivity.takeCalls(),
                "an off-thread request arrives on the main thread");
    }

    private static void purchases() {
        int gold = TestProbe.nativeTestGold();
        FishActivity.buySuccess("com.fishing.glod3", 2);
        checkEquals(gold + 2600, TestProbe.nativeTestGold(), "buySuccess(glod3, 2) adds 2600 gold");
        checkEquals(String.valueOf(gold + 2600), TestProbe.nativeTestSavedValue("K_USER_GOLD"),
                "the purchase is saved at once");
        checkEquals("K_USER_MONEY_OBSERVER@main", TestProbe.nativeTestTakeNotices(),
                "the gold purchase posts K_USER_MONEY_OBSERVER");

        int nets = TestProbe.nativeTestMagicCount(2);
        FishActivity.buySuccess("com.fishing.magic2", 1);
        checkEquals(nets + 6, TestProbe.nativeTestMagicCount(2), "buySuccess(magic2, 1) adds six nets");
        checkEquals(String.valueOf(nets + 6), TestProbe.nativeTestSavedValue("K_USER_MAGIC2_COUNT"),
                "the nets are saved at once");
        checkEquals("K_USER_MAGIC_OBSERVER:2@main", TestProbe.nativeTestTakeNotices(),
                "the magic purchase posts K_USER_MAGIC_OBSERVER with 2");

        gold = TestProbe.nativeTestGold();
        FishActivity.buySuccess91("91.fishing.glod1", 3);
        checkEquals(gold + 750, TestProbe.nativeTestGold(), "buySuccess91 credits by the 91 code");
        int ice = TestProbe.nativeTestMagicCount(3);
        FishActivity.buySuccess91("91.fishing.magic3", 2);
        checkEquals(ice + 12, TestProbe.nativeTestMagicCount(3), "buySuccess91 credits magic items");
        gold = TestProbe.nativeTestGold();
        FishActivity.buyCoin(40);
        checkEquals(gold + 40, TestProbe.nativeTestGold(), "buyCoin credits the offer-wall payout");
        TestProbe.nativeTestTakeNotices();
    }

    private static void settingsCallbacks() {
        FishActivity.setAdWallShow(true);
        checkEquals("false", TestProbe.nativeTestSavedValue("K_USER_HIDE_WALL"), "setAdWallShow(true)");
        FishActivity.setAdWallShow(false);
        checkEquals("true", TestProbe.nativeTestSavedValue("K_USER_HIDE_WALL"),
                "setAdWallShow(false) stores K_USER_HIDE_WALL true");

        checkEquals("", FishActivity.getPrice("com.fishing.never.stored"),
                "getPrice of a key never stored");
        String price = "\u20ac 0,99 \ud83d\udc1f";
        FishActivity.setPrice("com.fishing.glod1", price);
        checkEquals(price, FishActivity.getPrice("com.fishing.glod1"), "setPrice then getPrice");
        checkEquals(price, TestProbe.nativeTestSavedValue("com.fishing.glod1"),
                "setPrice flushes the settings");
    }

    private static void otherThreads() throws Exception {
        TestProbe.nativeTestTakeNotices();
        int gold = TestProbe.nativeTestGold();
        onOtherThread(() -> FishActivity.buySuccess("com.fishing.glod1", 1));
        checkEquals(gold, TestProbe.nativeTestGold(), "an off-thread purchase is not applied on that thread");
        frames(1);
        checkEquals(gold + 250, TestProbe.nativeTestGold(), "an off-thread purchase is applied at the next frame");
        checkEquals("K_USER_MONEY_OBSERVER@main", TestProbe.nativeTestTakeNotices(),
                "an off-thread purchase is applied on the main thread");

        // While frames run, an off-thread getPrice is answered, after the
        // setPrice the same thread made just before.
        AtomicReference<String> answer = new AtomicReference<>();
        Thread asker = new Thread(() -> {
            FishActivity.setPrice("com.fishing.glod2", "1.99");
            answer.set(FishActivity.getPrice("com.fishing.glod2"));
        }, "host-callback");
        asker.start();
        while (asker.isAlive()) {
            GameRenderer.nativeRender();
            Thread.sleep(2);
        }
        checkEquals("1.99", answer.get(), "getPrice from another thread while frames run");

        // No frames at all: the answer is empty instead of a hang.
        long start = System.nanoTime();
        onOtherThread(() -> answer.set(FishActivity.getPrice("com.fishing.glod2")));
        long waitedMs = (System.nanoTime() - start) / 1_000_000;
        checkEquals("", answer.get(), "getPrice from another thread with no frames gives up");
        check(waitedMs < 10_000, "getPrice with no frames returns (waited " + waitedMs + " ms)");
        frames(1);
    }

    private static void refusedCredits() {
        TestProbe.nativeTestTakeNotices();
        int gold = TestProbe.nativeTestGold();
        int lightning = TestProbe.nativeTestMagicCount(1);
        Object[][] refused = {
            {"glod6 x MAX_VALUE overflows", (Runnable) () -> FishActivity.buySuccess("com.fishing.glod6", Integer.MAX_VALUE)},
            {"magic1 x MAX_VALUE overflows", (Runnable) () -> FishActivity.buySuccess("com.fishing.magic1", Integer.MAX_VALUE)},
            {"91 glod6 x MAX_VALUE overflows", (Runnable) () -> FishActivity.buySuccess91("91.fishing.glod6", Integer.MAX_VALUE)},
            {"count 0", (Runnable) () -> FishActivity.buySuccess("com.fishing.glod1", 0)},
            {"count -3", (Runnable) () -> FishActivity.buySuccess("com.fishing.glod1", -3)},
            {"91 count MIN_VALUE", (Runnable) () -> FishActivity.buySuccess91("91.fishing.glod1", Integer.MIN_VALUE)},
            {"unknown id", (Runnable) () -> FishActivity.buySuccess("com.fishing.glod7", 1)},
            {"null id", (Runnable) () -> FishActivity.buySuccess(null, 1)},
            {"unknown 91 code", (Runnable) () -> FishActivity.buySuccess91("com.fishing.glod1", 1)},
            {"buyCoin 0", (Runnable) () -> FishActivity.buyCoin(0)},
            {"buyCoin -50", (Runnable) () -> FishActivity.buyCoin(-50)},
        };
        for (Object[] c : refused) {
            ((Runnable) c[1]).run();
            checkEquals(gold, TestProbe.nativeTestGold(), "refused (" + c[0] + "): gold unchanged");
            checkEquals(lightning, TestProbe.nativeTestMagicCount(1), "refused (" + c[0] + "): items unchanged");
        }
        checkEquals("", TestProbe.nativeTestTakeNotices(), "refused credits post nothing");

        TestProbe.nativeTestSetGold(Integer.MAX_VALUE - 100);
        FishActivity.buySuccess("com.fishing.glod1", 1);
        FishActivity.buyCoin(101);
        checkEquals(Integer.MAX_VALUE - 100, TestProbe.nativeTestGold(),
                "credits that would overflow the balance are refused");
        FishActivity.buyCoin(100);
        checkEquals(Integer.MAX_VALUE, TestProbe.nativeTestGold(), "a credit up to the limit is taken");
        TestProbe.nativeTestSetGold(gold);
        TestProbe.nativeTestTakeNotices();
    }

    private static void pauseAndResume() throws Exception {
        // A purchase reported on another thread just before the pause: no
        // frame runs in between, yet it is credited and saved before the
        // game goes to the background.
        int gold = TestProbe.nativeTestGold();
        onOtherThread(() -> FishActivity.buySuccess("com.fishing.glod2", 1));
        GameRenderer.nativeOnPause();
        check(TestProbe.nativeTestIsPaused(), "nativeOnPause pauses the game");
        checkEquals(gold + 550, TestProbe.nativeTestGold(),
                "a purchase reported just before the pause is credited");
        checkEquals(String.valueOf(gold + 550), TestProbe.nativeTestSavedValue("K_USER_GOLD"),
                "going to the background saves the player data, pending purchases included");
        GameRenderer.nativeOnResume();
        check(!TestProbe.nativeTestIsPaused(), "nativeOnResume resumes the game");
        frames(1);
    }

    /** Frames for about the given seconds of game time, at 60 per second. */
    private static void play(double seconds) throws InterruptedException {
        for (int i = 0; i < seconds * 60; i++) {
            GameRenderer.nativeRender();
            Thread.sleep(16);
        }
    }

    /** What the Android variant of the library does without SDL and fontconfig. */
    private static void androidPlatform(String resources) {
        String fonts = new File(resources, "fonts").getPath() + File.separator;
        String regular = TestProbe.nativeTestFontFile("Thonburi");
        String bold = TestProbe.nativeTestFontFile("Helvetica Bold");
        check(regular.startsWith(fonts), "the game's fonts are found among the shipped files (" + regular + ")");
        check(bold.startsWith(fonts) && !bold.equals(regular),
                "a bold name takes the shipped bold face (" + bold + ")");
        check(TestProbe.nativeTestLabelHasInk("Catch 42", "Thonburi"), "labels draw their text");
        check(TestProbe.nativeTestAudioIsSilent(), "sound goes to the silent player");
        String[] collisions = TestProbe.nativeTestRenderedCollisions().split(" ");
        int differ = Integer.parseInt(collisions[0]);
        int touch = Integer.parseInt(collisions[1]);
        int cases = Integer.parseInt(collisions[2]);
        checkEquals(0, differ, "the pixel test drawn through a render texture answers as the direct one ("
                + touch + " of " + cases + " cases touch)");
        check(touch > 0 && touch < cases, "the sweep has both answers");
    }

    private static void checkAgreement(String where, double least) {
        double share = TestProbe.nativeTestAgreementWithSoftware();
        check(share >= least, where + ": the GLES frame agrees with the software renderer's ("
                + (share * 100) + "% of pixels, at least " + (least * 100) + "% asked)");
    }

    private static void frames() throws Exception {
        play(2);
        checkEquals(2, TestProbe.nativeTestRunningSceneTag(), "the launch shows the main menu");
        checkAgreement("main menu", 0.99);

        TestProbe.nativeTestGoPlay(0);
        play(3);
        checkEquals(0, TestProbe.nativeTestRunningSceneTag(), "the play scene runs");
        // Turned sprites (fish, the level bar) are sampled nearest by the
        // software rasteriser but smoothly by GLES; the comparison allows for
        // where within a pixel each samples, not for a different picture.
        checkAgreement("play scene", 0.99);

        // The host pauses, the surface goes, a new one comes with a new
        // context and nativeInit again: the next frame is the same frame.
        GameRenderer.nativeOnPause();
        GameRenderer.nativeRender();
        TestProbe.nativeTestCaptureFrame();
        check(TestProbe.nativeTestMakeGlContext(960, 640), "a new context after the surface is lost");
        GameRenderer.nativeInit(960, 640);
        GameRenderer.nativeRender();
        double same = TestProbe.nativeTestAgreementWithCapture();
        check(same == 1.0, "after a lost context the paused frame is drawn again identically ("
                + (same * 100) + "% of pixels equal)");
        GameRenderer.nativeOnResume();
        play(1);
        checkAgreement("play scene after the lost context", 0.99);
    }

    private static void bare() throws Exception {
        String[][] ops = {
            {"showAndroidAds", "true"}, {"showAdWall", ""}, {"queryPrice", ""},
            {"buy", "com.fishing.glod1"}, {"sendMail", ""}, {"quitGame", ""},
        };
        for (String[] op : ops) {
            String thrown = "";
            try {
                TestProbe.nativeTestCallHost(op[0], op[1]);
            } catch (Throwable t) {
                thrown = t.toString();
            }
            checkEquals("", thrown, op[0] + " to a host without the method is skipped");
        }
        check(TestProbe.nativeTestIsShowAd(), "the requested banner state is kept even so");
        int gold = TestProbe.nativeTestGold();
        FishActivity.buySuccess("com.fishing.glod2", 1);
        checkEquals(gold + 550, TestProbe.nativeTestGold(), "callbacks still work");
    }

    /** The plain value stored under key in the settings file ("" when missing). */
    private static String savedInFile(String key) throws Exception {
        String xml = new String(Files.readAllBytes(Paths.get(System.getenv("ENGINE_SETTINGS_FILE"))),
                StandardCharsets.UTF_8);
        Matcher m = Pattern.compile("<key>" + Pattern.quote(key)
                + "</key>\\s*<(?:integer|string)>([^<]*)</|<key>" + Pattern.quote(key)
                + "</key>\\s*<(true|false)/>").matcher(xml);
        if (!m.find()) return "";
        return m.group(1) != null ? m.group(1) : m.group(2);
    }

    private static void shipped() throws Exception {
        checkEquals("", FishActivity.getPrice("com.fishing.never.stored"), "getPrice of a key never stored");
        FishActivity.setPrice("com.fishing.glod4", "4.99");
        checkEquals("4.99", FishActivity.getPrice("com.fishing.glod4"), "setPrice then getPrice");
        AtomicReference<String> answer = new AtomicReference<>();
        Thread asker = new Thread(() -> answer.set(FishActivity.getPrice("com.fishing.glod4")), "host-callback");
        asker.start();
        while (asker.isAlive()) {
            GameRenderer.nativeRender();
            Thread.sleep(2);
        }
        checkEquals("4.99", answer.get(), "getPrice from another thread while frames run");

        // Going to the background saves the player data, so the file holds a balance.
        GameRenderer.nativeOnPause();
        GameRenderer.nativeOnResume();
        int gold = Integer.parseInt(savedInFile("K_USER_GOLD"));
        FishActivity.buySuccess("com.fishing.glod1", 1);
        checkEquals(String.valueOf(gold + 250), savedInFile("K_USER_GOLD"), "buySuccess credits and saves");
        FishActivity.buyCoin(10);
        checkEquals(String.valueOf(gold + 260), savedInFile("K_USER_GOLD"), "buyCoin credits and saves");
        int lightning = Integer.parseInt(savedInFile("K_USER_MAGIC1_COUNT"));
        FishActivity.buySuccess91("91.fishing.magic1", 1);
        checkEquals(String.valueOf(lightning + 6), savedInFile("K_USER_MAGIC1_COUNT"),
                "buySuccess91 credits and saves");
        FishActivity.setAdWallShow(false);
        checkEquals("true", savedInFile("K_USER_HIDE_WALL"), "setAdWallShow(false) is stored");

        boolean returned = false;
        try {
            GameRenderer.nativeTouchesBegin(0, 100f, 100f);
            GameRenderer.nativeTouchesMove(0, 120f, 100f);
            GameRenderer.nativeTouchesEnd(0, 120f, 100f);
            GameRenderer.nativeTouchesCancel(1, 0f, 0f);
            GameRenderer.nativeKeyBack();
            GameRenderer.nativeKeyMenu();
            GameRenderer.nativeOnPause();
            GameRenderer.nativeOnResume();
            frames(2);
            returned = true;
        } catch (Throwable thrown) {
            System.out.println("      " + thrown);
        }
        check(returned, "every renderer entry point links and returns");

        boolean probeFound = true;
        try {
            TestProbe.nativeTestGold();
        } catch (UnsatisfiedLinkError expected) {
            probeFound = false;
        }
        check(!probeFound, "the shipped library carries no test probes");
    }
}
