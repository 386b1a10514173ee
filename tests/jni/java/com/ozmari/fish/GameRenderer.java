package com.ozmari.fish;

/** The renderer entry points of the game's library. */
public final class GameRenderer {
    private GameRenderer() {}

    public static native void nativeSetPaths(String resourceDir, String dataDir);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native boolean nativeKeyBack();
    public static native boolean nativeKeyMenu();
}
