// One engine frame of a scene with many active behaviours: the cost of the frame loop itself
// (start, fixed steps, update, timed sequences, late update) per behaviour.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void FixedUpdate() override { angle += 0.5f; }
    void Update() override { transform().localPosition.x += engine::Time::deltaTime(); }
    void LateUpdate() override { angle *= 0.999f; }
    float angle = 0.0f;
};

engine::Routine Ticker(int& count) {
    for (;;) {
        co_await engine::Wait(0.1);
        ++count;
    }
}

void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = e.CreateObject("Spinner");
        auto* s = o->AddComponent<Spinner>();
        if (i % 10 == 0) {
            s->StartRoutine(Ticker(ticks)); // one in ten also runs a timed sequence
        }
    }
    e.Frame(1.0f / 60.0f); // starts
    for (auto _ : state) {
        e.Frame(1.0f / 60.0f);
    }
    // Seconds per behaviour-update, shown in nanoseconds.
    state.counters["per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
