#pragma once
// Google Benchmark's console report, then the benchmark table's rows
// (bench/bench_row.hpp) made from the runs it reported.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

namespace bench {

class TableReporter : public benchmark::ConsoleReporter {
public:
    // In colour only on a terminal: a reporter of our own gets no --benchmark_color.
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) take(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        print_rows();
    }

protected:
    // Keeps what the rows need of one run (a run of iterations, never an aggregate).
    virtual void take(const Run& run) = 0;
    // Prints the rows, once every benchmark has run and its report is out.
    virtual void print_rows() = 0;
};

}  // namespace bench
