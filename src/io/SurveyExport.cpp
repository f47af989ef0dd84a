#include "io/SurveyExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "io/InteropText.h"
#include "model/NumberFormat.h"

namespace {

using interop::Real;

std::string QuadripoleText(const Quadripole& q) {
    return "(" + std::to_string(q.A) + ", " + std::to_string(q.B) + ", " + std::to_string(q.M) +
           ", " + std::to_string(q.N) + ")";
}

bool HasRemote(const Quadripole& q) {
    return q.A == 0 || q.B == 0 || q.M == 0 || q.N == 0;
}

TFileStatus Refusal(TInteropFormat format, const std::string& fileName, std::string detail) {
    return TFileStatus::Failure("Cannot export to " + std::string(TInteropFormats::Name(format)),
                                fileName, 0, std::move(detail));
}

std::string Companion(const TSurvey& survey, const std::vector<int32_t>* strings,
                      const std::vector<int32_t>* ranks) {
    std::string text = strings != nullptr ? "n,x,y,z,string,electrode\n" : "n,x,y,z\n";
    for (size_t i = 0; i < survey.Electrodes.size(); ++i) {
        const TSurveyElectrode& e = survey.Electrodes[i];
        text += std::to_string(e.Number) + "," + Real(e.X) + "," + Real(e.Y) + "," + Real(e.Z);
        if (strings != nullptr)
            text += "," + std::to_string((*strings)[i]) + "," + std::to_string((*ranks)[i]);
        text += "\n";
    }
    return text;
}

TExportResult Native(const TSurvey& survey, char sep, const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    std::string& text = result.text;
    text += std::string{'#', sep, 'X', sep, 'Y', sep, 'Z'} + "\r\n";
    for (const TSurveyElectrode& e : survey.Electrodes) {
        text += std::to_string(e.Number);
        for (const double c : {e.X, e.Y, e.Z}) text += sep + numfmt::FormatFixed2(c, '.');
        text += "\r\n";
    }
    text += std::string{'#', sep, 'A', sep, 'B', sep, 'M', sep, 'N'} + "\r\n";
    for (size_t i = 0; i < survey.Quadripoles.size(); ++i) {
        const Quadripole& q = survey.Quadripoles[i];
        text += std::to_string(i + 1);
        for (const int32_t n : {q.A, q.B, q.M, q.N}) text += sep + std::to_string(n);
        text += " \r\n";
    }
    return result;
}

TExportResult Pygimli(const TSurvey& s, const std::vector<std::optional<double>>& k,
                      const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    std::string& text = result.text;
    text += std::to_string(s.Electrodes.size()) + "\n";
    text += s.Borehole ? "# x z\n" : "# x y z\n";
    for (const TSurveyElectrode& e : s.Electrodes) {
        text += s.Borehole ? Real(e.X) + "\t" + Real(e.Z) + "\n"
                           : Real(e.X) + "\t" + Real(e.Y) + "\t" + Real(e.Z) + "\n";
    }
    text += std::to_string(s.Quadripoles.size()) + "\n# a b m n k\n";
    for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
        const Quadripole& q = s.Quadripoles[i];
        text += std::to_string(q.A) + "\t" + std::to_string(q.B) + "\t" + std::to_string(q.M) +
                "\t" + std::to_string(q.N) + "\t" + Real(*k[i]) + "\n";
    }
    text += "0\n";
    return result;
}

TExportResult Csv(const TSurvey& s, const std::vector<std::optional<double>>& k,
                  const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    result.text = "a,b,m,n,k\n";
    for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
        const Quadripole& q = s.Quadripoles[i];
        result.text += std::to_string(q.A) + "," + std::to_string(q.B) + "," + std::to_string(q.M) +
                       "," + std::to_string(q.N) + "," + Real(*k[i]) + "\n";
    }
    result.companion = Companion(s, nullptr, nullptr);
    return result;
}

// Strings and ranks of the r3t format: a surface layout is string 1 in the order of the
// numbers; a borehole layout has one string per X (within 0.001), numbered from the smallest X,
// each electrode ranked by depth (then by number).
void Strings(const TSurvey& s, std::vector<int32_t>& strings, std::vector<int32_t>& ranks) {
    const size_t n = s.Electrodes.size();
    strings.assign(n, 1);
    ranks.resize(n);
    if (!s.Borehole) {
        for (size_t i = 0; i < n; ++i) ranks[i] = static_cast<int32_t>(i + 1);
        return;
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    const auto& e = s.Electrodes;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return e[l].X < e[r].X; });
    int32_t string = 0;
    double stringX = 0.0;
    std::vector<std::vector<size_t>> boreholes;
    for (const size_t i : order) {
        if (string == 0 || e[i].X - stringX > 0.001) {
            ++string;
            stringX = e[i].X;
            boreholes.emplace_back();
        }
        boreholes.back().push_back(i);
    }
    for (size_t b = 0; b < boreholes.size(); ++b) {
        auto& hole = boreholes[b];
        std::stable_sort(hole.begin(), hole.end(), [&](size_t l, size_t r) {
            return e[l].Z != e[r].Z ? e[l].Z < e[r].Z : e[l].Number < e[r].Number;
        });
        for (size_t k = 0; k < hole.size(); ++k) {
            strings[hole[k]] = static_cast<int32_t>(b + 1);
            ranks[hole[k]] = static_cast<int32_t>(k + 1);
        }
    }
}

TExportResult Protocol(TInteropFormat format, TSurvey s, const TExportOptions& options,
                       const std::string& fileName) {
    TExportResult result;
    const bool poles = std::any_of(s.Quadripoles.begin(), s.Quadripoles.end(), HasRemote);
    if (poles) {
        TSurveyElectrode remote = *options.remote;
        remote.Number = static_cast<int32_t>(s.Electrodes.size() + 1);
        s.Electrodes.push_back(remote);
        for (Quadripole& q : s.Quadripoles)
            for (int32_t* n : {&q.A, &q.B, &q.M, &q.N})
                if (*n == 0) *n = remote.Number;
        result.remoteNumber = remote.Number;
    }
    std::vector<int32_t> strings, ranks;
    if (format == TInteropFormat::R3t) {
        // The remote is not part of a borehole: it gets a string of its own.
        TSurvey layout = s;
        if (poles) layout.Electrodes.pop_back();
        Strings(layout, strings, ranks);
        if (poles) {
            const int32_t last =
                strings.empty() ? 0 : *std::max_element(strings.begin(), strings.end());
            strings.push_back(s.Borehole ? last + 1 : 1);
            ranks.push_back(s.Borehole ? 1 : result.remoteNumber);
            result.remoteString = strings.back();
            result.remoteNumber = ranks.back();
        }
    }
    result.status = TFileStatus::Success(fileName);
    std::string& text = result.text;
    text = std::to_string(s.Quadripoles.size()) + "\n";
    for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
        const Quadripole& q = s.Quadripoles[i];
        text += std::to_string(i + 1);
        for (const int32_t n : {q.A, q.B, q.M, q.N}) {
            if (format == TInteropFormat::R3t) {
                const auto index = static_cast<size_t>(n - 1);
                text += "\t" + std::to_string(strings[index]) + "\t" + std::to_string(ranks[index]);
            } else {
                text += "\t" + std::to_string(n);
            }
        }
        text += "\n";
    }
    result.companion = format == TInteropFormat::R3t ? Companion(s, &strings, &ranks)
                                                     : Companion(s, nullptr, nullptr);
    return result;
}

}  // namespace

TExportResult TSurveyExport::Write(TInteropFormat format, const TSurvey& survey,
                                   const std::vector<std::optional<double>>& factors,
                                   const TExportOptions& options, const std::string& fileName) {
    if (format == TInteropFormat::Native) return Native(survey, options.nativeSeparator, fileName);

    const TSurvey s = survey.Renumbered();
    std::string why;
    if (const auto bad = s.FirstInvalidQuadripole(why)) {
        TExportResult result;
        result.status = Refusal(format, fileName,
                                "quadripole " + std::to_string(*bad + 1) + " " +
                                    QuadripoleText(survey.Quadripoles[*bad]) + ": " + why);
        return result;
    }
    if (format == TInteropFormat::Pygimli || format == TInteropFormat::Csv) {
        for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
            if (i < factors.size() && factors[i] && std::isfinite(*factors[i])) continue;
            TExportResult result;
            result.status = Refusal(format, fileName,
                                    "quadripole " + std::to_string(i + 1) + " " +
                                        QuadripoleText(survey.Quadripoles[i]) +
                                        kNoFiniteFactor);
            return result;
        }
        if (format == TInteropFormat::Pygimli) return Pygimli(s, factors, fileName);
        TExportResult result = Csv(s, factors, fileName);
        result.companion = PairMark(result.text) + result.companion;
        return result;
    }
    const auto pole = std::find_if(survey.Quadripoles.begin(), survey.Quadripoles.end(), HasRemote);
    if (pole != survey.Quadripoles.end() && !options.remote) {
        TExportResult result;
        result.status = Refusal(
            format, fileName,
            "the " + std::string(TInteropFormats::Name(format)) +
                " format has no remote electrode, and quadripole " +
                std::to_string(pole - survey.Quadripoles.begin() + 1) + " " +
                QuadripoleText(*pole) +
                " uses it; give the remote electrode a position to write it as an electrode");
        return result;
    }
    TExportResult result = Protocol(format, s, options, fileName);
    if (result.status.ok) result.companion = PairMark(result.text) + result.companion;
    return result;
}

std::string TSurveyExport::CompanionName(const std::string& fileName, TInteropFormat format) {
    std::filesystem::path path(fileName);
    path.replace_extension("." + std::string(TInteropFormats::Name(format)) + ".electrodes.csv");
    return path.string();
}

std::string TSurveyExport::LegacyCompanionName(const std::string& fileName) {
    std::filesystem::path path(fileName);
    path.replace_extension(".electrodes.csv");
    return path.string();
}

std::string TSurveyExport::PairMark(std::string_view mainText) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : mainText) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(hash));
    return "# rovorad pair: " + std::to_string(mainText.size()) + " bytes, check " + check + "\n";
}
