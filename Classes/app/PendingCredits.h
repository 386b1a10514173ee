#pragma once
// Credits the host has reported (purchases, offer-wall payouts), kept on
// disk until the game has applied them.
//
// The host's callbacks come from its own threads, while a credit is applied
// on the main thread at the next frame; a paused game runs no frames and the
// process may be killed in the background before one comes. So a report is
// first appended to a small journal, "pending-credits.plist" beside the
// settings file, written atomically before the callback returns. Each entry
// carries a sequence number; the main thread credits an entry and stores its
// number ("K_USER_CREDIT_APPLIED") in the same settings write as the credit,
// then prunes the journal. At launch every entry above the stored number is
// credited. A kill at any instant therefore neither loses nor doubles a
// credit that was reported.
//
// Threads: record may be called from any thread; open, applyPending and
// forgetForTesting belong to the main thread (or run before it starts).

#include <cstdint>
#include <string>

class PendingCredits {
  public:
    static constexpr const char* kFileName = "pending-credits.plist";
    static constexpr const char* kAppliedKey = "K_USER_CREDIT_APPLIED";

    enum class Kind { Product, Product91, OfferWall };

    /// Appends the report to the journal on disk and returns once it is
    /// there (or the write failed, which is logged; the credit then still
    /// waits in memory). Any thread.
    static void record(Kind kind, const std::string& id, int count);

    /// Main thread: applies every journalled entry not applied yet, in the
    /// order reported, through the AdsAndroid credit rules (an unknown id,
    /// a count of zero or less or an overflow is refused and reported to
    /// the host as ever), then prunes the journal. Cheap when nothing waits.
    static void applyPending();

    /// The journal's path: beside the settings file.
    static std::string journalPath();

    /// Tests: forgets what is held in memory, as a killed process would;
    /// the next call reads the journal from disk again.
    static void forgetForTesting();
};
