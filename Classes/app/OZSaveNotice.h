#pragma once
// Tells the player when progress cannot be saved: one top notice when
// saving starts failing ("SAVE_FAILED") and one when it works again
// ("SAVE_WORKS_AGAIN"). The settings store logs the reasons; a failure
// whose reason changes does not show a second notice. The notice is shown
// at the next frame, so a save that fails inside a scene change or the
// store's first build never builds a panel mid-way. Main thread only.

class OZSaveNotice {
  public:
    static constexpr const char* kFailedKey = "SAVE_FAILED";
    static constexpr const char* kWorksAgainKey = "SAVE_WORKS_AGAIN";

    /// Listens to the settings store's save status (replacing any listener).
    static void install();
    /// Stops listening and forgets the state (tests).
    static void uninstall();
};
