#pragma once
// Runs the benchmarks the command line selects. An exception a benchmark lets out (a floor whose
// check failed, a database that could not be made) is printed and gives exit code 1, so a run that
// measured nothing never looks like a result.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

inline int ExecuterBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
