package com.ozmari.fish;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in for the host activity. The game calls the instance methods on
 * instances made without a constructor, so they only touch static state:
 * each records what it received and on which thread. The native methods are
 * the game's callbacks.
 */
public class FishActivity {
    private static final List<String> calls = new ArrayList<>();
    /** When set, the next outgoing call throws (once). */
    static volatile boolean throwOnNextCall = false;

    /** The calls recorded so far, as "method[:argument]@thread", and forgets them. */
    static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void note(String call) {
        calls.add(call + "@" + Thread.currentThread().getName());
        if (throwOnNextCall) {
            throwOnNextCall = false;
            throw new IllegalStateException("host failure in " + call);
        }
    }

    public void setAdsVisible(String visible) { note("setAdsVisible:" + visible); }
    public void showAdWall() { note("showAdWall"); }
    public void queryProductInfo() { note("queryProductInfo"); }
    public void buy(String productId) { note("buy:" + productId); }
    public void sendMail() { note("sendMail"); }
    public void quitGame() { note("quitGame"); }

    public static native String getPrice(String key);
    public static native void setPrice(String key, String value);
    public static native void setAdWallShow(boolean show);
    public static native void buyCoin(int amount);
    public static native void buySuccess(String productId, int count);
    public static native void buySuccess91(String productCode, int count);
}
