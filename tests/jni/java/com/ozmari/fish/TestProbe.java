package com.ozmari.fish;

/** Test-only views into the game, present only in the test build of the library. */
final class TestProbe {
    private TestProbe() {}

    /** Starts recording the money and magic notifications. */
    static native void nativeTestStartRecording();
    /** "NAME[:value]@main|@other" entries, comma separated, since the last call. */
    static native String nativeTestTakeNotices();
    static native int nativeTestGold();
    static native int nativeTestMagicCount(int type);
    static native void nativeTestSetGold(int gold);
    /** The value under key in the settings file on disk, as text ("" if none). */
    static native String nativeTestSavedValue(String key);
    /** Calls an outgoing AdsAndroid operation by name. */
    static native void nativeTestCallHost(String operation, String argument);
    static native boolean nativeTestIsShowAd();
    static native String nativeTestFrameSize();
    static native boolean nativeTestIsPaused();
    /** The tag of the running screen, -1 while no scene runs. */
    static native int nativeTestRunningSceneTag();
    static native boolean nativeTestOnMainThread();
    /** Makes an OpenGL ES pbuffer context current on this thread (dropping any earlier one). */
    static native boolean nativeTestMakeGlContext(int width, int height);
    /** Share of the last frame's pixels within tolerance of the software renderer's. */
    static native double nativeTestAgreementWithSoftware();
    static native void nativeTestCaptureFrame();
    /** Share of the last frame's pixels equal to the captured frame's. */
    static native double nativeTestAgreementWithCapture();
    static native void nativeTestGoPlay(int tag);
    /** The font file a font name is drawn with. */
    static native String nativeTestFontFile(String name);
    static native boolean nativeTestLabelHasInk(String text, String font);
    /** Whether the sound player installed is the silent one. */
    static native boolean nativeTestAudioIsSilent();
    /** "DIFFERING TOUCHING CASES" of the pixel test drawn through a render texture against the direct one. */
    static native String nativeTestRenderedCollisions();
}
