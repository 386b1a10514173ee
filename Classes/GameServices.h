#pragma once
// The composition root: the one place that knows every screen and every
// long-lived component. The desktop program and the Android glue call
// installGame() on their AppDelegate before handing it to the shell.

class AppDelegate;

/// Registers the scene table (registerSceneTable) and the launch steps.
void installGame(AppDelegate& app);

/// Hands every screen's factory to OZSceneManager (SceneTable.cpp).
void registerSceneTable();
