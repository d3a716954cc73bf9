// Runs the benchmarks and then reads each figure against the two baselines measured in the
// same run, so the figures compare across machines as ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // OO_Tabular has the console table show user counters, such as rows or bytes/line, as columns.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark.
            const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (usable && !run.error_occurred) {
                const std::string name = run.run_name.str();
                // Since C++17 the right side of the assignment is evaluated first, so the size is
                // read before operator[] inserts the name. The names get 0, 1, 2… in the order
                // they first report, which Finalize uses as indices.
                if (m_order.count(name) == 0) {
                    m_order[name] = m_order.size();
                }
                // Turns the per-iteration CPU time from the run's unit into nanoseconds: 5 at
                // kMicrosecond is 5 × 1e9 / 1e6 = 5000 ns.
                m_cpuNs[name] = run.GetAdjustedCPUTime() * 1e9 /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }

    void Finalize() override {
        // A baseline that did not run, for instance because a filter left it out, reads as 0, and
        // every ratio against it prints "-".
        const double name = Baseline("BaselineCopyName");
        const double image = Baseline("BaselineFillImage");
        // Puts the rows back in run order, since the map itself iterates alphabetically.
        std::vector<std::string> names(m_order.size());
        for (const auto& [n, i] : m_order) {
            names[i] = n;
        }
        std::ostream& out = GetOutputStream();
        out << "\n"
            << std::left << std::setw(24) << "benchmark" << std::right << std::setw(14) << "CPU ns"
            << std::setw(18) << "x copy a name" << std::setw(18) << "x fill an image"
            << "\n";
        for (const std::string& n : names) {
            const double ns = m_cpuNs[n];
            out << std::left << std::setw(24) << n << std::right << std::fixed
                << std::setprecision(1) << std::setw(14) << ns << std::setw(18) << Ratio(ns, name)
                << std::setw(18) << Ratio(ns, image) << "\n";
        }
    }

private:
    double Baseline(const std::string& n) const {
        const auto it = m_cpuNs.find(n);
        return it == m_cpuNs.end() ? 0.0 : it->second;
    }

    // Ratios under 10 keep three significant digits (0.12345 gives "0.123"). Larger ones are
    // rounded to whole numbers (1234.6 gives "1235").
    static std::string Ratio(double ns, double baseline) {
        if (baseline <= 0.0) {
            return "-";
        }
        std::ostringstream s;
        const double ratio = ns / baseline;
        if (ratio < 10) {
            s << std::setprecision(3) << ratio;
        } else {
            s << std::fixed << std::setprecision(0) << ratio;
        }
        return s.str();
    }

    std::map<std::string, std::size_t> m_order;
    std::map<std::string, double> m_cpuNs;
};

}  // namespace

int main(int argc, char** argv) {
    // The draw panels are widgets, so an application, but they never need a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    // Flags the library did not take end the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    // Each benchmark's runs reach ReportRuns, and Finalize prints the ratio table once all have
    // run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
