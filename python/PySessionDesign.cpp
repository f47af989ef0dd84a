// The Python face of the optimized design.

#include <cstring>
#include <iterator>
#include <limits>

#include "PyErrors.h"
#include "PySession.h"

namespace py = pybind11;

// Builds one settings copy from the arguments, runs the session's Design with the interpreter lock
// released, and returns None when cancelled or else the statistics dict.
py::object TPySession::Design(std::optional<double> injections, std::optional<double> minutes,
                              std::optional<double> quadripoles, std::optional<int64_t> channels,
                              std::optional<double> maxK, bool nonStraddling,
                              std::optional<double> rest, const py::object& progress) {
    // One settings value from what is given; the session's Design judges it whole.
    TSurveySettings settings = session_.Settings();
    // Exactly one budget must be given; passing both injections and minutes makes given 2 and
    // raises. The budgets array order matches kDesignBudgetNames.
    int given = 0;
    const std::optional<double> budgets[] = {injections, minutes, quadripoles};
    for (size_t i = 0; i < std::size(budgets); ++i)
        if (budgets[i]) {
            ++given;
            settingstext::SetDesignBudget(settingstext::kDesignBudgetNames[i], *budgets[i],
                                          settings.design);
        }
    if (given != 1)
        pyerr::RaiseValueError("give one budget: injections, minutes or quadripoles");
    if (channels) {
        if (*channels < std::numeric_limits<int32_t>::min() ||
            *channels > std::numeric_limits<int32_t>::max())
            pyerr::RaiseValueError("channels: " + std::to_string(*channels) + " is out of range");
        settings.channels = static_cast<int32_t>(*channels);
    }
    // Without max_k there is no limit; given, it is a limit and 0 is none.
    if (maxK && *maxK == 0.0) pyerr::RaiseValueError("max_k: a positive number");
    // An absent maxK is stored as 0.0, meaning no limit.
    settings.design.maxK = maxK.value_or(0.0);
    settings.design.nonStraddling = nonStraddling;
    if (rest) settings.rest = *rest;

    // The design runs without the interpreter lock; the callback takes it back, and an
    // exception it raises stops the design and is raised again here.
    std::optional<py::error_already_set> raised;
    // Left empty when no progress callable is passed.
    TDesignProgress report;
    if (!progress.is_none()) {
        if (!PyCallable_Check(progress.ptr())) pyerr::RaiseValueError("progress: a callable");
        // Runs while Design holds no lock, so it takes the lock back for the call. A None or true
        // answer continues; a raised exception is kept and false stops the design.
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
        // The lock is released only for the session call, so the argument checks above still run
        // under it.
        py::gil_scoped_release unlocked;
        r = session_.Design(settings, report);
    }
    // A kept callback exception is raised before the cancelled check, so it wins over returning
    // None.
    if (raised) throw std::move(*raised);
    if (r.cancelled) return py::none();
    pyerr::ThrowIfFailed(r.status);
    settingstext::TRecord record = settingstext::DesignRecord(r);
    if (rest || session_.RestTime() > 0.0) record.Add("rest", settingstext::RestRecord(r.rest));
    return RecordDict(record);
}

py::tuple TPySession::Resolution() const {
    const TResolutionImage& image = session_.Resolution();
    const py::ssize_t n = static_cast<py::ssize_t>(image.value.size());
    // Row i is read from index i of every coordinate and size vector, up to the length of the
    // value vector.
    py::array_t<double> centres({n, py::ssize_t{3}}), sizes({n, py::ssize_t{3}}), values(n);
    auto c = centres.mutable_unchecked<2>();
    auto s = sizes.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        c(i, 0) = image.x[k], c(i, 1) = image.y[k], c(i, 2) = image.depth[k];
        s(i, 0) = image.sizeX[k], s(i, 1) = image.sizeY[k], s(i, 2) = image.sizeDepth[k];
    }
    // The memcpy is skipped when there are no cells.
    if (n > 0) std::memcpy(values.mutable_data(), image.value.data(), sizeof(double) * image.value.size());
    return py::make_tuple(centres, sizes, values);
}
