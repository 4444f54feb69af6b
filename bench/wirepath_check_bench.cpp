// The path check against building the path it checks: the chain of a long
// contour (the 10,000 and 100,000-element contours of wirepath_bench, as
// lines or with tangent arcs) collected and built at 0.1 mm of compensation,
// one surface or two (a 2-degree taper, or a variable taper of 1 degree
// with some faces at 2), then checked. The check may cost
// at most 0.15 of the build, at 10,000 elements as at 100,000 (its time
// grows with the contour as the build's does): the ratio check/build is
// printed, both timed (thread CPU time) in the same run on the same
// contour in a warm process (the drawing built once, the path built and
// checked again each round). The last rows run with the allocator keeping
// what is freed (KeepFreedMemory, as zorvadraw does from its start): a
// build then reuses pages already mapped, where otherwise much of its time
// is the kernel clearing fresh pages for its arrays.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench/wirepath_contours.h"
#include "geometry/GeometryState.h"
#include "platform/core/heap_settings.h"
#include "wirepath/PathSettings.h"
#include "wirepath/TrailPath.h"
#include "wirepath/WirepathState.h"
#include "wirepath/chain_collect.h"
#include "wirepath/drawn_contour.h"
#include "paths/path_refusal_text.h"
#include "wirepath/path_check.h"

namespace {

constexpr double kComp = 0.1;

// The thread's CPU time: on a shared machine the wall clock also counts
// the time other programs held the core.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A variable taper's angles: 1 degree, and 2 on every twentieth entity
// (relief on some faces); or, the worst case, on every second one.
void SetVariableAngles(WavyJob& job, int every)
{
    for (int i = 0; i < job.doc.m_unitList.GetSize(); ++i)
        job.doc.m_unitList[i]->taperAngle = i % every == every - 1 ? 2.0 : 1.0;
}

// A variable taper in runs: 100 faces at 1 degree, 100 at 2, and so on.
void SetAngleRuns(WavyJob& job)
{
    for (int i = 0; i < job.doc.m_unitList.GetSize(); ++i)
        job.doc.m_unitList[i]->taperAngle = (i / 100) % 2 == 0 ? 1.0 : 2.0;
}

// range(0): elements; range(1): 0 lines, 1 lines and tangent arcs;
// range(2): 0 one surface, 1 taper, 2 variable taper (a face in 20 at
// another angle), 3 variable taper (every second face), 4 variable taper
// (runs of 100 faces at 1 and 2 degrees).
void BM_CheckAgainstBuild(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const bool arcs = state.range(1) != 0;
    const bool taper = state.range(2) != 0;
    const bool variable = state.range(2) >= 2;
    // Variable tapers on an outline whose faces are about 1 mm long (the
    // wire cannot cut faces much shorter than the taper's steps between them).
    WavyJob job(elements, arcs, kComp, variable ? 0.15 * elements : 200.0);
    PathSettings settings;
    settings.cutMode = variable ? 3 : (taper ? 1 : 0);
    settings.taperAngle = 2.0;
    if (state.range(2) == 4)
        SetAngleRuns(job);
    else if (variable)
        SetVariableAngles(job, state.range(2) == 2 ? 20 : 2);
    double build = 0.0, check = 0.0;
    for (auto _ : state) {
        TrailPath path;
        const double t0 = CpuSeconds();
        const int r = CollectChainPoints(job.req, settings, job.doc, job.chain, path);
        const double t1 = CpuSeconds();
        // Reading the drawing for a taper's wire check is the check's own cost.
        const DrawnContour drawn = taper ? ReadDrawnContour(job.doc, job.chain, settings, job.req) : DrawnContour();
        const PathCheckResult c = CheckFinishedPath(path, taper ? &drawn : nullptr);
        const double t2 = CpuSeconds();
        if (r != 1 || !c.Ok())
            state.SkipWithError(("build failed or refused: " + PathCheckHint(c).ToUtf8()).c_str());
        state.SetIterationTime(t2 - t1);
        build += t1 - t0;
        check += t2 - t1;
        job.FreeTemp();
    }
    state.counters["elements"] = elements;
    state.counters["build_ms"] = build / state.iterations() * 1e3;
    state.counters["check_ms"] = check / state.iterations() * 1e3;
    state.counters["check_to_build"] = build > 0.0 ? check / build : 0.0;
    state.SetLabel(std::string(arcs ? "lines and tangent arcs" : "lines")
                   + (state.range(2) == 4 ? ", variable taper, runs of 100 faces at 1 and 2 degrees"
                      : variable    ? (state.range(2) == 2 ? ", variable taper, a face in 20 at 2 degrees, others 1"
                                                           : ", variable taper, every second face at 2 degrees, others 1")
                                    : (taper ? ", taper" : ""))
                   + "; thread CPU time, warm process, contour in memory"
                   + (state.range(3) != 0 ? ", freed memory kept (no page faults)" : ""));
}

// The same with the allocator keeping freed memory from here on (the rows
// run in order, so the rows above are not affected).
void BM_CheckAgainstBuildKeptHeap(benchmark::State& state)
{
    static const bool kept = KeepFreedMemory();
    if (!kept)
        return state.SkipWithError("the allocator's thresholds could not be set");
    BM_CheckAgainstBuild(state);
}

} // namespace

BENCHMARK(BM_CheckAgainstBuild)
    ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1, 2, 3, 4}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAgainstBuildKeptHeap)
    ->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1, 2, 3, 4}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
