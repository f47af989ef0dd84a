// The Python face of the optimized design.

#include <cstring>

#include "PyErrors.h"
#include "PySession.h"

namespace py = pybind11;

py::object TPySession::Design(std::optional<double> injections, std::optional<double> minutes,
                              std::optional<double> quadripoles, std::optional<int64_t> channels,
                              std::optional<double> maxK, bool nonStraddling,
                              const py::object& progress) {
    const int given = static_cast<int>(injections.has_value()) +
                      static_cast<int>(minutes.has_value()) +
                      static_cast<int>(quadripoles.has_value());
    if (given != 1)
        pyerr::RaiseValueError("give one budget: injections, minutes or quadripoles");
    TDesignBudget budget;
    if (injections) budget = {TDesignBudget::kInjections, *injections};
    if (minutes) budget = {TDesignBudget::kMinutes, *minutes};
    if (quadripoles) budget = {TDesignBudget::kQuadripoles, *quadripoles};
    TDesignOptions options;
    options.channels = session_.Sequence().NbChannels;
    if (channels) {
        if (*channels < 1 || *channels > 10)
            pyerr::RaiseValueError("channels: the channel count goes from 1 to 10");
        options.channels = static_cast<int32_t>(*channels);
    }
    if (maxK) {
        if (!(*maxK > 0.0)) pyerr::RaiseValueError("max_k: a positive number");
        options.maxK = *maxK;
    }
    options.nonStraddling = nonStraddling;

    // The design runs without the interpreter lock; the callback takes it back, and an
    // exception it raises stops the design and is raised again here.
    std::optional<py::error_already_set> raised;
    TDesignProgress report;
    if (!progress.is_none()) {
        if (!PyCallable_Check(progress.ptr())) pyerr::RaiseValueError("progress: a callable");
        report = [&](double fraction) {
            py::gil_scoped_acquire gil;
            try {
                const py::object answer = progress(fraction);
                return answer.is_none() || answer.cast<bool>();
            } catch (py::error_already_set& e) {
                raised = std::move(e);
                return false;
            }
        };
    }
    TSurveyDesignResult r;
    {
        py::gil_scoped_release unlocked;
        r = session_.Design(budget, options, report);
    }
    if (raised) throw std::move(*raised);
    if (r.cancelled) return py::none();
    pyerr::ThrowIfFailed(r.status);
    py::dict d;
    d["electrodes"] = r.electrodes;
    d["comprehensive"] = r.comprehensive;
    d["candidates"] = r.candidates;
    d["budget"] = r.budget;
    d["quadripoles"] = r.statistics.quadripoles;
    d["injections"] = r.statistics.injections;
    d["channels_used"] = r.statistics.channelsUsed;
    d["duration_s"] = r.statistics.durationSeconds;
    d["bridges"] = r.bridges;
    d["resolution"] = r.figure;
    d["seconds"] = r.seconds;
    return d;
}

py::tuple TPySession::Resolution() const {
    const TResolutionImage& image = session_.Resolution();
    const py::ssize_t n = static_cast<py::ssize_t>(image.value.size());
    py::array_t<double> centres({n, py::ssize_t{3}}), sizes({n, py::ssize_t{3}}), values(n);
    auto c = centres.mutable_unchecked<2>();
    auto s = sizes.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        c(i, 0) = image.x[k], c(i, 1) = image.y[k], c(i, 2) = image.depth[k];
        s(i, 0) = image.sizeX[k], s(i, 1) = image.sizeY[k], s(i, 2) = image.sizeDepth[k];
    }
    if (n > 0) std::memcpy(values.mutable_data(), image.value.data(), sizeof(double) * image.value.size());
    return py::make_tuple(centres, sizes, values);
}
