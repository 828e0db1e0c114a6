#pragma once
// The one table every benchmark reports into: each road prints a line
// "@road<TAB>name<TAB>ms<TAB>floor ms<TAB>ratio goal<TAB>ms goal<TAB>state", which
// bench/table.sh gathers from all of them. A road whose run or floor failed
// prints no ratio and fails the benchmark's exit status.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kiv::bench {

// Names of the runs (layer or floor) that failed.
// A run's name without its arguments ("BM_X/iterations:2" is "BM_X").
inline std::string plain(const std::string& name) { return name.substr(0, name.find('/')); }

inline std::set<std::string>& failures() {
    static std::set<std::string> f;
    return f;
}

inline bool& any_row_failed() {
    static bool f = false;
    return f;
}

// Marks a run failed: its time is no measure, and no ratio is printed against it.
inline void fail(benchmark::State& state, const std::string& run, const char* why) {
    failures().insert(plain(run));
    std::fprintf(stderr, "%s: %s\n", run.c_str(), why);
    state.SkipWithError(why);
}

inline bool failed(const std::string& run) { return failures().count(plain(run)) != 0; }

// One row. A floor of 0 is a road without a floor (held to its time alone);
// a goal of 0 is no goal of that kind, and a row with neither is only read.
inline void row(const std::string& road, double ms, double floor_ms, double ratio_goal, double ms_goal, bool ok = true) {
    if (!ok || ms <= 0) {
        any_row_failed() = true;
        std::printf("@road\t%s\t-\t-\t%.2f\t%.0f\tfailed\n", road.c_str(), ratio_goal, ms_goal);
        return;
    }
    if (ratio_goal > 0 && floor_ms <= 0) {
        any_row_failed() = true;
        std::printf("@road\t%s\t%.1f\t-\t%.2f\t%.0f\tfloor failed\n", road.c_str(), ms, ratio_goal, ms_goal);
        return;
    }
    const bool met = (ratio_goal <= 0 || ms / floor_ms <= ratio_goal) && (ms_goal <= 0 || ms <= ms_goal);
    const char* state = ratio_goal <= 0 && ms_goal <= 0 ? "no goal" : met ? "met" : "not met";
    std::printf("@road\t%s\t%.1f\t%.1f\t%.2f\t%.0f\t%s\n", road.c_str(), ms, floor_ms, ratio_goal, ms_goal, state);
}

// A row with no goal, read beside the others: a time against a floor that must
// have run (0 when it failed).
inline void reading(const std::string& road, double ms, double floor_ms, bool ok = true) {
    if (ok && ms > 0 && floor_ms <= 0) {
        any_row_failed() = true;
        std::printf("@road\t%s\t%.1f\t-\t0.00\t0\tfloor failed\n", road.c_str(), ms);
        return;
    }
    row(road, ms, floor_ms, 0, 0, ok);
}

// The exit status of a benchmark: a failed run or floor fails it.
inline int exit_code() { return failures().empty() && !any_row_failed() ? 0 : 1; }

// Keeps each run's time and whether it failed, for the rows printed after the runs.
class Runs : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = plain(r.benchmark_name());
            if (r.error_occurred)
                failures().insert(name);
            else
                ms_[name] = r.GetAdjustedRealTime();
        }
    }
    // The run's time in ms, 0 when it did not run or failed.
    double ms(const std::string& name) const {
        if (failed(name)) return 0;
        auto it = ms_.find(plain(name));
        return it == ms_.end() ? 0 : it->second;
    }
    // A row of a run against its floor run (floor may be empty).
    void row(const std::string& road, const std::string& run, const std::string& floor, double ratio_goal, double ms_goal) const {
        // A run left out by --benchmark_filter has no row.
        if (!ran(run)) return;
        const double f = floor.empty() ? 0 : ms(floor);
        kiv::bench::row(road, ms(run), f, floor.empty() ? 0 : ratio_goal, ms_goal);
    }

    bool ran(const std::string& name) const { return failed(name) || ms_.count(plain(name)) != 0; }

private:
    std::map<std::string, double> ms_;
};

// Best times of the measured parts of a round (benchmarks that time their rounds themselves).
class Best {
public:
    void keep(const std::string& name, double ms) {
        auto it = ms_.find(name);
        if (it == ms_.end() || ms < it->second) ms_[name] = ms;
    }
    double ms(const std::string& name) const {
        if (failed(name)) return 0;
        auto it = ms_.find(name);
        return it == ms_.end() ? 0 : it->second;
    }
    void row(const std::string& road, const std::string& run, const std::string& floor, double ratio_goal, double ms_goal) const {
        kiv::bench::row(road, ms(run), floor.empty() ? 0 : ms(floor), floor.empty() ? 0 : ratio_goal, ms_goal);
    }

private:
    std::map<std::string, double> ms_;
};

}  // namespace kiv::bench
