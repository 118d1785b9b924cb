// Runs the registered benchmarks. A figure measured both as "<figure>/ours"
// and "<figure>/reference" is measured in alternating rounds, ours first in
// one round and the reference first in the next, and printed as one line
//   <figure> ours=<time> reference=<time> ratio=<ratio> spread=<low>..<high>
// where ratio is the median over the rounds of (reference time / our time)
// in that round, so a ratio above 1 means we are faster, and the spread is
// the lowest and the highest ratio of a round. The times are the medians of
// each side. Load that falls on the machine while one side runs shows in the
// spread instead of moving the ratio. Benchmarks without a pair run once.
#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace benchtools {
namespace {

std::map<std::string, std::function<std::string()>>& Notes()
{
    static std::map<std::string, std::function<std::string()>> notes;
    return notes;
}

} // namespace

void NoteBesideFigure(const std::string& Figure, std::function<std::string()> Note)
{
    Notes()[Figure] = std::move(Note);
}

} // namespace benchtools

namespace {

constexpr int DefaultRounds = 5;

// The time of the last run reported, or the error it ended with.
class LastRun : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                Error = run.error_message.empty() ? "failed" : run.error_message;
                continue;
            }
            Seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    double Seconds = 0;
    std::string Error;
};

// Writes nothing: the benchmarks' names arrive on its output stream.
class NameList : public benchmark::BenchmarkReporter {
public:
    NameList() { SetOutputStream(&names_); }
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>&) override { }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::istringstream lines(names_.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                names.push_back(line);
        return names;
    }

private:
    std::ostringstream names_;
};

// A benchmark's name split into the figure and its side ("ours",
// "reference", or "" for a benchmark of its own); run options the library
// appends ("/iterations:1/manual_time") are dropped.
struct Figure {
    std::string Name;
    std::string Side;
};

Figure FigureOf(const std::string& benchmark)
{
    std::vector<std::string> parts;
    std::istringstream in(benchmark);
    for (std::string part; std::getline(in, part, '/');)
        parts.push_back(part);
    std::string name;
    for (const std::string& part : parts) {
        if (part == "ours" || part == "reference")
            return {name, part};
        if (part.find(':') != std::string::npos)
            break;
        name += (name.empty() ? "" : "/") + part;
    }
    return {benchmark, ""};
}

std::string RegexQuoted(const std::string& text)
{
    std::string quoted;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::string FormatTime(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3fms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3fus", seconds * 1e6);
    return text;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One side of a figure in one round: its time, or 0 after printing why it failed.
double RunSide(const std::string& figure, const std::string& side)
{
    LastRun run;
    benchmark::RunSpecifiedBenchmarks(&run, "^" + RegexQuoted(figure) + "/" + side + "(/|$)");
    if (!run.Error.empty() || run.Seconds <= 0) {
        std::fprintf(stderr, "%s/%s: %s\n", figure.c_str(), side.c_str(),
                     run.Error.empty() ? "no time measured" : run.Error.c_str());
        return 0;
    }
    return run.Seconds;
}

void MeasureFigure(const std::string& figure, int rounds)
{
    std::vector<double> ours, references, ratios;
    for (int round = 0; round < rounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        const double first = RunSide(figure, oursFirst ? "ours" : "reference");
        const double second = first > 0 ? RunSide(figure, oursFirst ? "reference" : "ours") : 0;
        if (first <= 0 || second <= 0)
            return;
        ours.push_back(oursFirst ? first : second);
        references.push_back(oursFirst ? second : first);
        ratios.push_back(references.back() / ours.back());
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s ours=%s reference=%s ratio=%.2f spread=%.2f..%.2f\n", figure.c_str(),
                FormatTime(Median(ours)).c_str(), FormatTime(Median(references)).c_str(), Median(ratios), *low, *high);
    if (const auto note = benchtools::Notes().find(figure); note != benchtools::Notes().end())
        std::printf("%s", note->second().c_str());
    std::fflush(stdout);
}

// The benchmarks the command line selects, in the order they were registered.
std::vector<std::string> SelectedBenchmarks(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string list = "--benchmark_list_tests=true";
    args.push_back(list.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    NameList names;
    benchmark::RunSpecifiedBenchmarks(&names);
    return names.Names();
}

// Whether the command line asks only for the names of the benchmarks.
bool ListAsked(int argc, char** argv)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--benchmark_list_tests" || arg == "--benchmark_list_tests=true" ||
            arg == "--benchmark_list_tests=1")
            asked = true;
        else if (arg == "--benchmark_list_tests=false" || arg == "--benchmark_list_tests=0")
            asked = false;
    }
    return asked;
}

int Rounds()
{
    const char* text = std::getenv("VISTELO_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : DefaultRounds;
    return std::max(rounds, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Windows made in this process are measured, never looked at; programs
    // started under a display server are given their platform explicitly.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::vector<std::string> selected = SelectedBenchmarks(argc, argv);
    if (ListAsked(argc, argv)) {
        for (const std::string& name : selected)
            std::printf("%s\n", name.c_str());
        return 0;
    }
    std::vector<char*> args(argv, argv + argc);
    std::string noList = "--benchmark_list_tests=false";
    args.push_back(noList.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    std::vector<std::string> figuresDone;
    for (const std::string& name : selected) {
        const Figure figure = FigureOf(name);
        if (std::find(figuresDone.begin(), figuresDone.end(), figure.Name) != figuresDone.end())
            continue;
        figuresDone.push_back(figure.Name);
        if (figure.Side.empty()) {
            LastRun run;
            benchmark::RunSpecifiedBenchmarks(&run, "^" + RegexQuoted(name) + "$");
            if (!run.Error.empty())
                std::fprintf(stderr, "%s: %s\n", name.c_str(), run.Error.c_str());
            continue;
        }
        MeasureFigure(figure.Name, Rounds());
    }
    benchmark::Shutdown();
    return 0;
}
