#pragma once
// The Python face of one survey session: converts Python and NumPy arguments for the session,
// turns its status values into exceptions and its results into dicts and NumPy arrays. Arrays
// leave as one block copy each, never one Python object per element.
//
// Example (what rovorad.Session() does from Python):
//   TPySession s;
//   s.Line(48, 1.0);
//   py::dict stats = s.Compute(py::str("dd"), levels_1_to_6, 8, std::nullopt, true);
//   py::array_t<int32_t> q = s.Quadripoles();   // shape (n, 4): A, B, M, N

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

#include "session/SettingsText.h"
#include "session/SurveySession.h"

// A record of the session's statistics as a Python dict with the same keys as the command
// line's JSON (nested records become nested dicts).
pybind11::dict RecordDict(const settingstext::TRecord& record);
// A separator given as ",", " ", "\t" or by name (comma, space, tab, tabulation).
char SeparatorNamed(const std::string& separator);
// The export options with the remote electrodes' places given as (x, z) pairs, None where a
// place is not given (remote: the current remote; remotePotential: pole-pole's second).
TExportOptions RemotesNamed(const pybind11::object& remote,
                            const pybind11::object& remotePotential);

class TPySession {
  public:
    TPySession() = default;

    // Layouts; each replaces the electrode table and derives the grid definition from it.
    void Line(int64_t n, double spacing);
    void Grid(int64_t nx, int64_t ny, double dx, double dy);
    void Boreholes(int64_t nb, int64_t nz, double dx, double dz);
    void SetElectrodes(const pybind11::object& numbers, const pybind11::object& xyz,
                       std::optional<bool> borehole, std::optional<double> positionTolerance);
    // The electrodes of a sequence text file; returns how many were read.
    int32_t Load(const pybind11::object& path, std::optional<double> positionTolerance);
    // The position tolerance in percent of the spacing (see TSurveySession).
    double PositionTolerance() const { return session_.Settings().positionTolerance; }
    void SetPositionTolerance(double percent);
    // What the last placement found: {"fitted", "max_deviation", "max_deviation_fraction",
    // "electrode"}.
    pybind11::dict Layout() const;

    // Sets what is given (array type name or index, spacings, channel count, measurement type),
    // computes, optimizes when asked and returns the statistics. A refused argument changes none
    // of the settings.
    // append, reciprocals and maxK as TListOptions; the dict then also holds their counts.
    pybind11::dict Compute(const pybind11::object& array, const pybind11::object& spacings,
                           std::optional<int64_t> channels, std::optional<bool> borehole,
                           bool optimize, bool append, bool reciprocals,
                           std::optional<double> maxK, std::optional<double> injectionTime,
                           std::optional<double> rest);
    // The list as it stands: injections counted with the channel count in force.
    pybind11::dict Statistics();

    pybind11::array_t<int32_t> Quadripoles() const;
    pybind11::tuple Electrodes() const;
    pybind11::array_t<double> GeometricFactors() const;
    pybind11::array_t<bool> Bridges() const;
    void Save(const pybind11::object& path, const std::string& separator, bool electrodes,
              bool quadripoles);

    // Settings, readable and writable one by one.
    bool Borehole() const { return session_.Borehole(); }
    void SetBorehole(bool borehole) { session_.SetBorehole(borehole); }
    std::string ArrayName() const;
    void SetArray(const pybind11::object& array);
    int32_t Channels() const { return session_.Settings().channels; }
    void SetChannels(int64_t channels);
    pybind11::list Spacings() const;
    void SetSpacings(const pybind11::object& spacings);
    pybind11::dict Definition() const;
    int32_t ElectrodeCount() const { return session_.ElectrodeCount(); }
    std::string Repr() const;

    // ---- Interchange (PySessionInterop.cpp) ----

    // Writes the survey in a format; returns the remote electrode's number when it was written
    // as an electrode (r2, r3t with remote), None otherwise.
    pybind11::object Export(const pybind11::object& path, const std::string& format,
                            const pybind11::object& remote, const std::string& separator,
                            const pybind11::object& remotePotential);
    // Replaces electrodes and list by a file's (format None: detected).
    void Read(const pybind11::object& path, const std::optional<std::string>& format,
              std::optional<double> positionTolerance);
    pybind11::dict Schedule(std::optional<int64_t> channels, std::optional<double> rest);
    pybind11::dict AddReciprocals();
    int32_t DropLargeK(double maxK);
    pybind11::array_t<double> ExportFactors() const;
    std::string ListOrigin() const;

    // Plotting positions (x, y, depth), with the geometric factor k as a fourth array when
    // withK; float64 arrays of the list's length, NaN where a value is undefined.
    pybind11::tuple Positions(bool withK) const;
    // Seconds per injection for the durations of the statistics.
    // ---- Optimized design (PySessionDesign.cpp) ----

    // One of injections, minutes, quadripoles; returns the statistics dict, or None when
    // `progress` returned False (nothing changes then).
    pybind11::object Design(std::optional<double> injections, std::optional<double> minutes,
                            std::optional<double> quadripoles, std::optional<int64_t> channels,
                            std::optional<double> maxK, bool nonStraddling,
                            std::optional<double> rest, const pybind11::object& progress);
    // (centres (n, 3), sizes (n, 3), values (n,)) of the last design's cells.
    pybind11::tuple Resolution() const;

    double InjectionTime() const { return session_.TimePerInjection(); }
    void SetInjectionTime(double seconds);
    // Seconds an electrode rests after carrying current before it measures (0: no rest).
    double Rest() const { return session_.RestTime(); }
    void SetRest(double seconds);

    // ---- Roll-along (PySessionRollAlong.cpp) ----

    // Plans a roll-along line over the session's electrodes (the spread) with its array
    // settings; writes the station files (path, and path with -next) and the whole line when
    // asked; returns the summary and the lists as a dict.
    pybind11::dict RollAlong(int64_t spread, int64_t step, std::optional<int64_t> stations,
                             std::optional<int64_t> length, const pybind11::object& path,
                             const pybind11::object& wholeLine, const std::string& format,
                             bool reciprocals, std::optional<double> maxK,
                             const pybind11::object& remote,
                             const pybind11::object& remotePotential);

  private:
    // Applies the value; a refused one raises ValueError with the settings' sentence.
    void Apply(const TSurveySettings& settings);
    // The array type and the spacings given from Python, written into `settings`.
    void ReadArray(const pybind11::object& array, TSurveySettings& settings) const;
    void ReadSpacings(const pybind11::object& spacings, TSurveySettings& settings) const;

    TSurveySession session_;
};
