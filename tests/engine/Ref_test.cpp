/*
 * Checks who owns a counted object and when it dies, using objects that add to an int when they
 * are destroyed, so a test can still see the death once the pointer is invalid. A new object
 * starts with one reference, its creator's. Smart pointers and vectors add their own or take that
 * one over, while the autorelease pool gives it up at the next drain. The pool is shared by the
 * whole process, so the fixture drains it before and after each test.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <functional>

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;
using engine::RefVector;

namespace {

// The counter is only pointed to, so it must outlive the object. Draining in TearDown ensures this
// for pooled objects that count into the fixture's member.
class Tracked : public Ref {
  public:
    Tracked() = default;
    explicit Tracked(int* deaths) : _deaths(deaths) {}
    ~Tracked() override {
        // Counted before the callback runs, so the callback already sees the death.
        if (_deaths) ++*_deaths;
        if (onDestroy) onDestroy();
    }
    bool init(int* deaths, bool succeed) {
        // Stored before the result is returned, so that an object whose init fails still reports
        // its deletion.
        _deaths = deaths;
        return succeed;
    }
    std::function<void()> onDestroy;

  private:
    int* _deaths = nullptr;
};

class RefTest : public ::testing::Test {
  protected:
    // Objects left in the pool by earlier code must not die in the middle of a test.
    void SetUp() override { AutoreleasePool::getInstance().drain(); }
    void TearDown() override { AutoreleasePool::getInstance().drain(); }
    int deaths = 0;
};

TEST_F(RefTest, ReleaseToZeroDeletes) {
    auto* object = new Tracked(&deaths);
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_EQ(deaths, 0);
    object->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, DrainReleasesWhatWasAddedBefore) {
    auto* kept = new Tracked(&deaths);
    // Two references now, of which the drain takes one and leaves one. The other object has only
    // its creator's, so the drain deletes it.
    kept->retain();
    kept->autorelease();
    auto* dropped = new Tracked(&deaths);
    dropped->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(dropped));

    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);  // only the object nobody retained
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::getInstance().contains(kept));
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ObjectsAutoreleasedDuringDrainWaitForTheNextDrain) {
    int laterDeaths = 0;
    auto* later = new Tracked(&laterDeaths);
    auto* first = new Tracked(&deaths);
    // Runs inside the drain, when the first object is destroyed, and so adds to the pool while it
    // is being emptied.
    first->onDestroy = [later] { later->autorelease(); };
    first->autorelease();

    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(laterDeaths, 0);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(later));

    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(laterDeaths, 1);
}

TEST_F(RefTest, RefPtrOwnsOneReference) {
    auto* object = new Tracked(&deaths);
    {
        RefPtr<Tracked> a(object);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        RefPtr<Tracked> b = a;
        EXPECT_EQ(object->getReferenceCount(), 3u);
        RefPtr<Tracked>& alias = b;
        b = alias;  // self-assignment keeps the object
        EXPECT_EQ(object->getReferenceCount(), 3u);
        // A move hands the reference over without touching the count: the creator, a and c make 3.
        RefPtr<Tracked> c = std::move(b);
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty
        EXPECT_EQ(object->getReferenceCount(), 3u);
        c.reset();
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    RefPtr<Tracked> last(object);
    // From here the smart pointer holds the only reference, so clearing it deletes the object.
    object->release();  // the creator's reference
    EXPECT_EQ(deaths, 0);
    last = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, AdoptAndMakeRefTakeOverTheCreatorsReference) {
    {
        // Takes the creator's reference without adding one; the plain constructor would have made
        // the count 2.
        RefPtr<Tracked> adopted = RefPtr<Tracked>::adopt(new Tracked(&deaths));
        EXPECT_EQ(adopted->getReferenceCount(), 1u);
        RefPtr<Tracked> made = engine::makeRef<Tracked>(&deaths);
        EXPECT_EQ(made->getReferenceCount(), 1u);
        EXPECT_FALSE(AutoreleasePool::getInstance().contains(made.get()));
        RefPtr<Tracked> none = RefPtr<Tracked>::adopt(nullptr);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(deaths, 2);  // no drain needed: the pointers held the only references
}

TEST_F(RefTest, RefVectorRetainsItsElements) {
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    {
        RefVector<Tracked> items;
        items.pushBack(a);
        items.pushBack(b);
        items.pushBack(nullptr);  // ignored
        // With the creator's references gone, only the vector keeps the two objects alive.
        a->release();
        b->release();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(items.size(), 2u);
        EXPECT_EQ(items.indexOf(b), 1);

        // The copy retains each element itself, so the first object has two references. Erasing it
        // from one vector leaves 1, and clearing the copy deletes it. The second object lives on
        // in the original until the scope ends.
        RefVector<Tracked> copy = items;
        items.eraseObject(a);
        EXPECT_EQ(deaths, 0);  // the copy still holds it
        EXPECT_FALSE(items.contains(a));
        copy.clear();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(items.indexOf(a), -1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, CreateObjectAutoreleasesOrReturnsNull) {
    // The arguments go to init, whose false result makes the helper delete the object and return
    // null.
    Tracked* failed = engine::createObject<Tracked>(&deaths, false);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(deaths, 1);  // the half-built object was deleted

    Tracked* made = engine::createObject<Tracked>(&deaths, true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(made));
    EXPECT_EQ(made->getReferenceCount(), 1u);
    // The pool held the only reference, so no release is needed.
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
