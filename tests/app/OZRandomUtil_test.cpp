/*
 * Tests random index and element picks, which draw from the generator that srand48 seeds. That
 * generator is shared by the whole process, so a test that depends on a sequence or a spread seeds
 * it first. Picks are turned into indices, so that two runs can be compared as plain vectors.
 */
#include "app/OZRandomUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/Clock.h"
#include "support/ScopedState.h"

namespace {

/// `count` picks from `values`, as indices into it.
std::vector<size_t> picks(const engine::ValueVector& values, int count) {
    std::vector<size_t> out;
    for (int i = 0; i < count; ++i) {
        const engine::Value* picked = OZRandomUtil::pickRandFromArray(values);
        // The picker returns a pointer into the array itself, so subtracting data() recovers the
        // index. A null pick becomes values.size(), which no real pick can equal and which a range
        // check against the size rejects.
        out.push_back(picked ? static_cast<size_t>(picked - values.data()) : values.size());
    }
    return out;
}

const engine::ValueVector kSeven = {"a", "b", "c", "d", "e", "f", "g"};

TEST(OZRandomUtil, EmptyArraysGiveNull) {
    EXPECT_EQ(OZRandomUtil::pickRandFromArray(engine::ValueVector{}), nullptr);
    EXPECT_EQ(OZRandomUtil::pickRandFromArray(engine::RefVector<engine::ValueObject>{}), nullptr);
    EXPECT_EQ(OZRandomUtil::randomIndex(0), 0u);
}

TEST(OZRandomUtil, IndicesStayInRangeAndEveryIndexComesUpEvenly) {
    srand48(77);
    for (size_t count : {size_t(1), size_t(2), size_t(7), size_t(100)}) {
        SCOPED_TRACE(count);
        std::vector<int> seen(count, 0);
        // Draws grow with count to keep the expected hits per index constant: 7 indices take 7000
        // draws. With count 1 every draw has to be index 0.
        const int draws = 1000 * static_cast<int>(count);
        for (int i = 0; i < draws; ++i) {
            const size_t index = OZRandomUtil::randomIndex(count);
            ASSERT_LT(index, count);
            ++seen[index];
        }
        // 1000 expected each; a fair draw stays well within 20 %.
        for (size_t i = 0; i < count; ++i) {
            EXPECT_GT(seen[i], 800) << "index " << i;
            EXPECT_LT(seen[i], 1200) << "index " << i;
        }
    }
}

TEST(OZRandomUtil, PicksAreElementsOfTheArrayForBothKindsOfArray) {
    engine::RefVector<engine::ValueObject> objects;
    for (const engine::Value& v : kSeven) objects.pushBack(engine::ValueObject::create(v));
    srand48(5);
    std::vector<bool> valueSeen(kSeven.size()), objectSeen(kSeven.size());
    // With seven elements and 700 draws, the chance of a given element never coming up is
    // (6/7)^700, about 1e-47, so a gap in either list means a broken picker and not bad luck.
    for (int i = 0; i < 700; ++i) {
        const size_t v = picks(kSeven, 1)[0];
        ASSERT_LT(v, kSeven.size());
        valueSeen[v] = true;
        engine::ValueObject* object = OZRandomUtil::pickRandFromArray(objects);
        const long o = objects.indexOf(object);
        ASSERT_GE(o, 0) << "a pick from the objects is one of them";
        objectSeen[static_cast<size_t>(o)] = true;
    }
    EXPECT_EQ(valueSeen, std::vector<bool>(kSeven.size(), true));
    EXPECT_EQ(objectSeen, std::vector<bool>(kSeven.size(), true));
}

TEST(OZRandomUtil, TheSameSeedGivesTheSamePicksAndAnotherSeedOthers) {
    srand48(1234);
    const std::vector<size_t> first = picks(kSeven, 40);
    srand48(1234);
    EXPECT_EQ(picks(kSeven, 40), first);
    srand48(4321);
    EXPECT_NE(picks(kSeven, 40), first);
}

TEST(OZRandomUtil, ReseedingFromTheClockRepeatsWithinASecondAndChangesWithIt) {
    std::time_t now = 1700000000;
    // The lambda holds now by reference, so adding 1 to it below moves the clock without
    // installing another.
    const coral::test::ScopedClock clock([&now] { return now; });
    OZRandomUtil::reseedWithClock();
    const std::vector<size_t> first = picks(kSeven, 40);
    OZRandomUtil::reseedWithClock();
    EXPECT_EQ(picks(kSeven, 40), first) << "the same second, the same sequence";
    now += 1;
    OZRandomUtil::reseedWithClock();
    EXPECT_NE(picks(kSeven, 40), first) << "the next second, another sequence";
}

}  // namespace
