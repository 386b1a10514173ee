package com.ozmari.fish;

import java.util.ArrayList;
import java.util.List;

/**
 * A host activity that offers none of the methods the game calls: every
 * outgoing request must be skipped without an exception reaching Java.
 */
public class FishActivity {
    static volatile boolean throwOnNextCall = false;

    static List<String> takeCalls() { return new ArrayList<>(); }

    public static native String getPrice(String key);
    public static native void setPrice(String key, String value);
    public static native void setAdWallShow(boolean show);
    public static native void buyCoin(int amount);
    public static native void buySuccess(String productId, int count);
    public static native void buySuccess91(String productCode, int count);
}
