#include "app/OZRandomUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Clock.h"

namespace {

TEST(OZRandomUtil, EmptyArraysGiveNull) {
    EXPECT_EQ(OZRandomUtil::pickRandFromArray(engine::ValueVector{}), nullptr);
    EXPECT_EQ(OZRandomUtil::pickRandFromArray(engine::RefVector<engine::ValueObject>{}), nullptr);
}

TEST(OZRandomUtil, PicksTheElementAtTheNextDrawModuloTheSize) {
    const engine::ValueVector values = {"a", "b", "c", "d", "e", "f", "g"};
    engine::RefVector<engine::ValueObject> objects;
    for (const engine::Value& v : values) objects.pushBack(engine::ValueObject::create(v));

    srand48(1234);
    std::vector<long> draws;
    for (int i = 0; i < 20; ++i) draws.push_back(lrand48());

    srand48(1234);
    for (int i = 0; i < 20; i += 2) {
        const size_t expected = size_t(draws[i] % 7);
        EXPECT_EQ(OZRandomUtil::pickRandFromArray(values), &values[expected]);
        EXPECT_EQ(OZRandomUtil::pickRandFromArray(objects), objects.at(size_t(draws[i + 1] % 7)));
    }
}

TEST(OZRandomUtil, ReseedUsesTheClockInWholeSeconds) {
    engine::Clock::setSource([] { return std::time_t(1700000000); });
    OZRandomUtil::reseedWithClock();
    const long first = lrand48();
    srand48(1700000000);
    EXPECT_EQ(first, lrand48());
    engine::Clock::setSource(nullptr);
}

}  // namespace
