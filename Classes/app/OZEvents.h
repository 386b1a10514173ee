#pragma once
// Every event and notification name the game posts or listens to. Code uses
// these constants, never the literal text, so a typo cannot silently split a
// sender from its listeners.

// Bus events (OZEventBus: the listener receives an event record).
inline constexpr const char* OZEVENT_LEVEL_UP = "OZEVENT_LEVEL_UP";
inline constexpr const char* OZEVENT_COIN_ADD = "OZEVENT_COIN_ADD";
inline constexpr const char* OZEVENT_ACCOUNT_CHANGE = "OZEVENT_ACCOUNT_CHANGE";
inline constexpr const char* OZEVENT_COIN_COST = "OZEVENT_COIN_COST";
inline constexpr const char* OZEVENT_OPEN_ISLAND = "OZEVENT_OPEN_ISLAND";
inline constexpr const char* OZEVENT_CATCH_FISH = "OZEVENT_CATCH_FISH";
inline constexpr const char* OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER =
    "OZEVENT_CATCH_FISH_BY_MAGIC_OR_LASTER";
inline constexpr const char* OZEVENT_GAME_ENTER_MAIN_VIEW = "OZEVENT_GAME_ENTER_MAIN_VIEW";
inline constexpr const char* OZEVENT_EXIT_MAIN_GAMEVIEW = "OZEVENT_EXIT_MAIN_GAMEVIEW";
inline constexpr const char* OZEVENT_BEGIN_TIMING_TASK = "OZEVENT_BEGIN_TIMING_TASK";
inline constexpr const char* OZEVENT_STOP_TIMING_TASK = "OZEVENT_STOP_TIMING_TASK";
inline constexpr const char* OZEVENT_OPEN_TIMING_TASK_IN_BOARD =
    "OZEVENT_OPEN_TIMING_TASK_IN_BOARD";
inline constexpr const char* OZEVENT_CLOSE_TASK_BOARD = "OZEVENT_CLOSE_TASK_BOARD";
inline constexpr const char* OZEVENT_TIMING_TASK_CATCH_AOID = "OZEVENT_TIMING_TASK_CATCH_AOID";
inline constexpr const char* OZEVENT_TASKDATA_INIT_COMPLETE = "OZEVENT_TASKDATA_INIT_COMPLETE";
inline constexpr const char* OZEVENT_TASKOBJECT_CREATE_COMPLETE =
    "OZEVENT_TASKOBJECT_CREATE_COMPLETE";
inline constexpr const char* OZEVENT_TASKCONDITION_COMPLETE = "OZEVENT_TASKCONDITION_COMPLETE";
inline constexpr const char* OZEVENT_TASK_COMPLETE = "OZEVENT_TASK_COMPLETE";
inline constexpr const char* OZEVENT_GAME_ENTER_BACKGROUND = "OZEVENT_GAME_ENTER_BACKGROUND";

// Plain notifications (engine::NotificationCenter directly: the listener
// receives the posted object itself, or null).
inline constexpr const char* K_USER_MONEY_OBSERVER = "K_USER_MONEY_OBSERVER";
/// Object: an engine::ValueObject holding the MagicType (int) that grew.
inline constexpr const char* K_USER_MAGIC_OBSERVER = "K_USER_MAGIC_OBSERVER";
inline constexpr const char* K_USER_DOUBLE_EXP_OBSERVER = "K_USER_DOUBLE_EXP_OBSERVER";
/// Object: an engine::ValueObject holding the text that tells the player
/// what a completed purchase credited.
inline constexpr const char* K_USER_PURCHASE_OBSERVER = "K_USER_PURCHASE_OBSERVER";

// Payload keys of the bus events above.
namespace ozkey {
inline constexpr const char* kName = "name";
inline constexpr const char* kObject = "object";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kExp = "exp";
inline constexpr const char* kDaoId = "daoid";
inline constexpr const char* kFishId = "fishid";
inline constexpr const char* kPaoLevel = "paolevel";
inline constexpr const char* kMagicType = "magictype";
inline constexpr const char* kTid = "tid";
inline constexpr const char* kTcid = "tcid";
inline constexpr const char* kTstate = "tstate";
inline constexpr const char* kSucc = "succ";
inline constexpr const char* kAoId = "aoid";
inline constexpr const char* kValue = "value";
}  // namespace ozkey
