// Per-frame cost of the scheduler and the action manager with 2,000 running
// actions: one frame = scheduler update + action manager update at 1/60 s.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Speed.h"

using namespace engine;

namespace {

// Both benchmarks put the same 2,000 endless actions on their nodes and time whole frames,
// scheduler first and then action manager. Only the node count differs, 2,000 against 200, which
// also changes the number of scheduled callbacks, since every tenth node gets two. The setup fills
// the director's own scheduler and action manager, so each run resets the director before and
// after.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTotalActions = 2000;

// Never-ending actions of the kinds the game runs: plain moves, sequences
// with call-backs, eased moves and speed-wrapped paths.
Action* makeAction(int i, int* counter) {
    // Durations run from 0.5 to 2.0 in steps of 0.25. Since 7 and 4 share no factor, each kind of
    // action meets each duration: i = 9 gives 1.0 and the rotating sequence.
    const float d = 0.5f + static_cast<float>(i % 7) * 0.25f;
    switch (i % 4) {
        case 0:
            return RepeatForever::create(Sequence::create(MoveBy::create(d, Vec2(40, 10)),
                                                          MoveBy::create(d, Vec2(-40, -10))));
        case 1:
            return RepeatForever::create(Sequence::create(
                RotateBy::create(d, 90), DelayTime::create(0.1f),
                CallFunc::create([counter] { ++*counter; }), FadeTo::create(d, 128)));
        case 2:
            return RepeatForever::create(EaseBounceOut::create(ScaleBy::create(d, 1.01f)));
        default:
            return Speed::create(RepeatForever::create(Sequence::create(
                                     DelayTime::create(0.2f), MoveBy::create(d, Vec2(5, 5)),
                                     CallFuncN::create([counter](Node*) { ++*counter; }))),
                                 1.0f + static_cast<float>(i % 3));
    }
}

// Builds nodeCount nodes sharing kTotalActions actions, plus one update
// and one timer on every tenth node, then measures whole frames.
void runFrames(benchmark::State& state, int nodeCount) {
    Director& director = Director::getInstance();
    director.resetForTesting();
    Scheduler* scheduler = director.getScheduler();
    ActionManager* actions = director.getActionManager();

    int counter = 0;
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(static_cast<size_t>(nodeCount));
    for (int n = 0; n < nodeCount; ++n) nodes.emplace_back(Node::create());
    for (int i = 0; i < kTotalActions; ++i) {
        // Both node counts divide by 4, so with 200 nodes the ten actions of one node are all of
        // one kind: node 1 gets 1, 201, 401 and so on.
        actions->addAction(makeAction(i, &counter), nodes[static_cast<size_t>(i % nodeCount)].get(),
                           false);
    }
    for (int n = 0; n < nodeCount; n += 10) {
        Node* node = nodes[static_cast<size_t>(n)].get();
        scheduler->scheduleUpdate([&counter](float) { ++counter; }, node, n % 3 - 1, false);
        // 0.05 is three frames of kFrame, so this callback is due in about one frame of three.
        scheduler->schedule([&counter](float) { ++counter; }, node, "tick", 0.05f, false);
    }
    AutoreleasePool::getInstance().drain();

    for (auto _ : state) {
        scheduler->update(kFrame);
        actions->update(kFrame);
    }
    benchmark::DoNotOptimize(counter);
    state.counters["actions"] = kTotalActions;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);

    // The reset comes while counter and the nodes still exist, because the callbacks hold the
    // address of counter.
    director.resetForTesting();
    nodes.clear();
    AutoreleasePool::getInstance().drain();
}

void BM_Frame_2000Nodes_OneActionEach(benchmark::State& state) {
    runFrames(state, 2000);
}

void BM_Frame_200Nodes_TenActionsEach(benchmark::State& state) {
    runFrames(state, 200);
}

}  // namespace

BENCHMARK(BM_Frame_2000Nodes_OneActionEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_200Nodes_TenActionsEach)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
