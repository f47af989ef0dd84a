/*
 * Turns a survey into the text of one interchange format and, for csv, r2 and r3t, a companion
 * electrode table, all in memory. TSurveyExport::Write decides which of the writers in the
 * anonymous namespace runs. Native text is written straight from the survey as given. Every other
 * format first renumbers the survey and refuses it at the first invalid quadripole, then checks
 * what its format needs: finite factors for pygimli, no remote for ohmpi, remote positions for r2
 * and r3t. Protocol turns remote poles into extra electrodes and, for r3t, into string and rank
 * pairs from Strings, which Companion lists. Once the main text is final, MarkedCompanion stamps
 * the companion's header with PairMark of that text, so marking must come last.
 */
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

// Formats the four electrode numbers for refusal messages, e.g. {1,4,2,3} gives "(1, 4, 2, 3)".
std::string QuadripoleText(const Quadripole& q) {
    return "(" + std::to_string(q.A) + ", " + std::to_string(q.B) + ", " + std::to_string(q.M) +
           ", " + std::to_string(q.N) + ")";
}

TFileStatus Refusal(TInteropFormat format, const std::string& fileName, std::string detail) {
    return TFileStatus::Failure("Cannot export to " + std::string(TInteropFormats::Name(format)),
                                fileName, 0, std::move(detail));
}

// The elevation written for an electrode: a borehole layout holds depths.
double Elevation(const TSurvey& survey, const TSurveyElectrode& e) {
    // Depths are negated only when nonzero, so a surface electrode of a borehole layout writes 0
    // rather than a negated zero; depth 2.5 gives -2.5.
    return survey.Borehole && e.Z != 0.0 ? -e.Z : e.Z;
}

// The companion electrode file. `remotes` is how many electrodes at the end of the survey are
// written remotes.
std::string Companion(const TSurvey& survey, const std::vector<int32_t>* strings,
                      const std::vector<int32_t>* ranks, size_t remotes) {
    // The line and number columns come only with the string and rank vectors, which must then hold
    // one entry per electrode, remotes included.
    std::string text = strings != nullptr ? "n,x,y,z,line,number" : "n,x,y,z";
    if (survey.Borehole) text += ",buried";
    if (remotes > 0) text += ",remote";
    text += "\n";
    // The remotes are the last `remotes` electrodes: with 12 electrodes and 2 remotes, indices 10
    // and 11 are remote.
    const size_t firstRemote = survey.Electrodes.size() - remotes;
    for (size_t i = 0; i < survey.Electrodes.size(); ++i) {
        const TSurveyElectrode& e = survey.Electrodes[i];
        const bool remote = i >= firstRemote;
        // Remote positions are written as given, not negated, even in a borehole layout.
        const double z = remote ? e.Z : Elevation(survey, e);
        text += std::to_string(e.Number) + "," + Real(e.X) + "," + Real(e.Y) + "," + Real(z);
        if (strings != nullptr)
            text += "," + std::to_string((*strings)[i]) + "," + std::to_string((*ranks)[i]);
        // Buried means a non-remote electrode whose written elevation is below zero; a remote
        // always writes 0 here.
        if (survey.Borehole) text += !remote && z < 0.0 ? ",1" : ",0";
        if (remotes > 0) text += remote ? ",1" : ",0";
        text += "\n";
    }
    return text;
}

TExportResult Native(const TSurvey& survey, char sep, const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    std::string& text = result.text;
    // The importer finds native sections by a '#' line holding 'X' (electrodes) or 'A'
    // (quadripoles), so these header letters are what make the file read back.
    text += std::string{'#', sep, 'X', sep, 'Y', sep, 'Z'} + "\r\n";
    for (const TSurveyElectrode& e : survey.Electrodes) {
        text += std::to_string(e.Number);
        // Coordinates go through FormatFixed2 with a point as decimal mark, whatever the column
        // separator, and borehole depths stay unnegated.
        for (const double c : {e.X, e.Y, e.Z}) text += sep + numfmt::FormatFixed2(c, '.');
        text += "\r\n";
    }
    text += std::string{'#', sep, 'A', sep, 'B', sep, 'M', sep, 'N'} + "\r\n";
    for (size_t i = 0; i < survey.Quadripoles.size(); ++i) {
        const Quadripole& q = survey.Quadripoles[i];
        // Rows are numbered from 1 by position in the survey and carry the electrode numbers
        // unrenumbered, 0 kept for a remote.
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
    // The count comes first; electrodes follow in survey order, so after renumbering the i-th
    // position line is electrode i.
    text += std::to_string(s.Electrodes.size()) + "\n";
    // A borehole layout writes x and elevation only; the importer reads a header naming z without
    // y back as a borehole.
    text += s.Borehole ? "# x z\n" : "# x y z\n";
    for (const TSurveyElectrode& e : s.Electrodes) {
        text += s.Borehole ? Real(e.X) + "\t" + Real(Elevation(s, e)) + "\n"
                           : Real(e.X) + "\t" + Real(e.Y) + "\t" + Real(e.Z) + "\n";
    }
    text += std::to_string(s.Quadripoles.size()) + "\n# a b m n k\n";
    for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
        const Quadripole& q = s.Quadripoles[i];
        // k[i] is dereferenced without a check because Write has already refused any quadripole
        // whose factor is missing or not finite.
        text += std::to_string(q.A) + "\t" + std::to_string(q.B) + "\t" + std::to_string(q.M) +
                "\t" + std::to_string(q.N) + "\t" + Real(*k[i]) + "\n";
    }
    text += "0\n";
    return result;
}

TExportResult Csv(const TSurvey& s, const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    // Only the four electrode columns go in the main text; positions go to the companion, with no
    // string columns and no remote rows since csv keeps 0 as its remote.
    result.text = "a,b,m,n\n";
    for (const Quadripole& q : s.Quadripoles)
        result.text += std::to_string(q.A) + "," + std::to_string(q.B) + "," + std::to_string(q.M) +
                       "," + std::to_string(q.N) + "\n";
    result.companion = Companion(s, nullptr, nullptr, 0);
    return result;
}

// Strings and ranks of the r3t format: a surface layout is string 1 in the order of the
// numbers; a borehole layout has one string per X (within 0.001), numbered from the smallest X,
// each electrode ranked by depth (then by number).
void Strings(const TSurvey& s, std::vector<int32_t>& strings, std::vector<int32_t>& ranks) {
    // Every electrode starts on string 1; a surface layout only needs ranks 1..n in survey order,
    // which after renumbering is the order of the numbers.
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
    // Stable sorting by X keeps electrodes of equal X in survey order before the depth sort below.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t l, size_t r) { return e[l].X < e[r].X; });
    int32_t string = 0;
    double stringX = 0.0;
    std::vector<std::vector<size_t>> boreholes;
    for (const size_t i : order) {
        // A new string starts when X exceeds the current string's first X by more than 0.001,
        // measured from that first X and not from the previous electrode: X = 0, 0.0008, 0.0016
        // gives strings 1, 1, 2.
        if (string == 0 || e[i].X - stringX > 0.001) {
            ++string;
            stringX = e[i].X;
            boreholes.emplace_back();
        }
        boreholes.back().push_back(i);
    }
    for (size_t b = 0; b < boreholes.size(); ++b) {
        auto& hole = boreholes[b];
        // Within a string smaller Z ranks first, ties broken by electrode number: depths 3, 1, 1
        // on electrodes 7, 9, 8 give the order 8, 9, 7.
        std::stable_sort(hole.begin(), hole.end(), [&](size_t l, size_t r) {
            return e[l].Z != e[r].Z ? e[l].Z < e[r].Z : e[l].Number < e[r].Number;
        });
        for (size_t k = 0; k < hole.size(); ++k) {
            strings[hole[k]] = static_cast<int32_t>(b + 1);
            ranks[hole[k]] = static_cast<int32_t>(k + 1);
        }
    }
}

// A 0 in A or B marks the current remote.
bool HasCurrentRemote(const Quadripole& q) {
    return q.A == 0 || q.B == 0;
}

// A 0 in M or N marks the potential remote.
bool HasPotentialRemote(const Quadripole& q) {
    return q.M == 0 || q.N == 0;
}

// The survey is taken by value so the remotes appended below and the rewritten quadripoles stay
// local to this export.
TExportResult Protocol(TInteropFormat format, TSurvey s, const TExportOptions& options,
                       const std::string& fileName) {
    TExportResult result;
    const size_t layoutSize = s.Electrodes.size();
    // Each remote in use becomes an electrode after the layout's: the current one first.
    const bool current = std::any_of(s.Quadripoles.begin(), s.Quadripoles.end(), HasCurrentRemote);
    const bool potential =
        std::any_of(s.Quadripoles.begin(), s.Quadripoles.end(), HasPotentialRemote);
    int32_t currentNumber = 0, potentialNumber = 0;
    // Copies the given position, numbers it one past the last electrode and returns that number;
    // with the layout renumbered 1..n the first remote becomes n+1.
    const auto append = [&s](const TSurveyElectrode& where) {
        TSurveyElectrode remote = where;
        remote.Number = static_cast<int32_t>(s.Electrodes.size() + 1);
        s.Electrodes.push_back(remote);
        return remote.Number;
    };
    // The current remote is appended before the potential one: with 10 electrodes a pole-pole
    // survey gets current 11 and potential 12, a pole-dipole survey only current 11. Write has
    // already refused when a needed option is empty.
    if (current) currentNumber = append(*options.remote);
    if (potential) potentialNumber = append(*options.remotePotential);
    // Each 0 becomes its remote's number, so every quadripole now names electrodes in 1..size.
    for (Quadripole& q : s.Quadripoles) {
        if (q.A == 0) q.A = currentNumber;
        if (q.B == 0) q.B = currentNumber;
        if (q.M == 0) q.M = potentialNumber;
        if (q.N == 0) q.N = potentialNumber;
    }
    const size_t remotes = s.Electrodes.size() - layoutSize;
    // For r2 these stay electrode numbers; r3t overwrites them below with the remote's rank and
    // fills in the string fields.
    result.remoteNumber = currentNumber;
    result.remotePotentialNumber = potentialNumber;
    std::vector<int32_t> strings, ranks;
    if (format == TInteropFormat::R3t) {
        // The remotes are part of no borehole: in a borehole layout they get a string each,
        // after the boreholes'; on a surface they follow the layout's electrodes on string 1.
        TSurvey layout = s;
        // Strings sees the layout alone so the remotes can neither join nor split a borehole.
        layout.Electrodes.resize(layoutSize);
        Strings(layout, strings, ranks);
        const int32_t last = strings.empty() ? 0 : *std::max_element(strings.begin(), strings.end());
        for (size_t i = layoutSize; i < s.Electrodes.size(); ++i) {
            const auto k = static_cast<int32_t>(i - layoutSize);
            // In a borehole layout with 3 boreholes the remotes take strings 4 and 5, rank 1 each;
            // on a surface they stay on string 1 with ranks equal to their numbers, e.g. 11 and
            // 12.
            strings.push_back(s.Borehole ? last + 1 + k : 1);
            ranks.push_back(s.Borehole ? 1 : static_cast<int32_t>(i + 1));
        }
        if (current) {
            result.remoteString = strings[layoutSize];
            result.remoteNumber = ranks[layoutSize];
        }
        if (potential) {
            // The potential remote comes right after the current one when both exist, else first
            // after the layout.
            const size_t at = layoutSize + (current ? 1 : 0);
            result.remotePotentialString = strings[at];
            result.remotePotentialNumber = ranks[at];
        }
    }
    result.status = TFileStatus::Success(fileName);
    std::string& text = result.text;
    // The main text is the row count, then each row's 1-based index and its four electrodes.
    text = std::to_string(s.Quadripoles.size()) + "\n";
    for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
        const Quadripole& q = s.Quadripoles[i];
        text += std::to_string(i + 1);
        for (const int32_t n : {q.A, q.B, q.M, q.N}) {
            if (format == TInteropFormat::R3t) {
                // Numbers are 1..size here since the remotes replaced every 0, so n - 1 indexes
                // the string and rank vectors; each electrode becomes two columns, string then
                // rank.
                const auto index = static_cast<size_t>(n - 1);
                text += "\t" + std::to_string(strings[index]) + "\t" + std::to_string(ranks[index]);
            } else {
                text += "\t" + std::to_string(n);
            }
        }
        text += "\n";
    }
    result.companion = format == TInteropFormat::R3t ? Companion(s, &strings, &ranks, remotes)
                                                     : Companion(s, nullptr, nullptr, remotes);
    return result;
}

// One quadripole per line, "A B M N" with one space between the numbers and nothing else, as
// the meter's reader splits on single spaces.
TExportResult Ohmpi(const TSurvey& s, const std::string& fileName) {
    TExportResult result;
    result.status = TFileStatus::Success(fileName);
    // No header or count line; remotes never reach this writer because Write refuses them first.
    for (const Quadripole& q : s.Quadripoles)
        result.text += std::to_string(q.A) + " " + std::to_string(q.B) + " " + std::to_string(q.M) +
                       " " + std::to_string(q.N) + "\n";
    return result;
}

}  // namespace

TExportResult TSurveyExport::Write(TInteropFormat format, const TSurvey& survey,
                                   const std::vector<std::optional<double>>& factors,
                                   const TExportOptions& options, const std::string& fileName) {
    // Native text is written from the survey as given, without renumbering or validation.
    if (format == TInteropFormat::Native) return Native(survey, options.nativeSeparator, fileName);

    // Every other format works on a renumbered copy, while refusal messages quote the caller's
    // quadripole so the user sees their own numbers.
    const TSurvey s = survey.Renumbered();
    std::string why;
    if (const auto bad = s.FirstInvalidQuadripole(why)) {
        TExportResult result;
        result.status = Refusal(format, fileName,
                                "quadripole " + std::to_string(*bad + 1) + " " +
                                    QuadripoleText(survey.Quadripoles[*bad]) + ": " + why);
        return result;
    }
    // Csv needs no geometric factor; its companion is marked with the main text just written.
    if (format == TInteropFormat::Csv) {
        TExportResult result = Csv(s, fileName);
        result.companion = MarkedCompanion(result.companion, result.text);
        return result;
    }
    if (format == TInteropFormat::Pygimli) {
        // A missing, out-of-range or non-finite factor refuses at the first such quadripole, named
        // by its 1-based position.
        for (size_t i = 0; i < s.Quadripoles.size(); ++i) {
            if (i < factors.size() && factors[i] && std::isfinite(*factors[i])) continue;
            TExportResult result;
            result.status = Refusal(format, fileName,
                                    "quadripole " + std::to_string(i + 1) + " " +
                                        QuadripoleText(survey.Quadripoles[i]) +
                                        kNoFiniteFactor);
            return result;
        }
        return Pygimli(s, factors, fileName);
    }
    // The first quadripole with any remote pole, searched in the caller's survey so a refusal
    // quotes the caller's numbers.
    const auto pole =
        std::find_if(survey.Quadripoles.begin(), survey.Quadripoles.end(), [](const Quadripole& q) {
            return q.A == 0 || q.B == 0 || q.M == 0 || q.N == 0;
        });
    if (format == TInteropFormat::Ohmpi) {
        if (pole == survey.Quadripoles.end()) return Ohmpi(s, fileName);
        // Its multiplexer switches the electrodes of the line only: a remote pole cannot be wired,
        // whatever position it would be given.
        TExportResult result;
        result.status = Refusal(
            format, fileName,
            "the ohmpi format has no remote electrode, and quadripole " +
                std::to_string(pole - survey.Quadripoles.begin() + 1) + " " +
                QuadripoleText(*pole) + " uses it; pole arrays cannot be measured with it");
        return result;
    }
    // Each remote in use needs its position: the current one for pole-dipole and pole-pole,
    // the potential one for pole-pole.
    const auto refuse = [&](const Quadripole& q, size_t index, const char* which,
                            const char* option) {
        TExportResult result;
        result.status = Refusal(
            format, fileName,
            "the " + std::string(TInteropFormats::Name(format)) +
                " format has no remote electrode, and quadripole " + std::to_string(index + 1) +
                " " + QuadripoleText(q) + " uses the " + which + " remote; give its position (" +
                option + ") to write it as an electrode");
        return result;
    };
    for (size_t i = 0; i < survey.Quadripoles.size(); ++i) {
        const Quadripole& q = survey.Quadripoles[i];
        // Checks run in quadripole order, current before potential, so a pole-pole survey given
        // only --remote fails on its first quadripole's potential remote.
        if (HasCurrentRemote(q) && !options.remote) return refuse(q, i, "current", "--remote X,Z");
        if (HasPotentialRemote(q) && !options.remotePotential)
            return refuse(q, i, "potential", "--remote-potential X,Z");
    }
    TExportResult result = Protocol(format, s, options, fileName);
    // The companion is marked only after Protocol has produced the final main text, since the mark
    // hashes that text.
    if (result.status.ok) result.companion = MarkedCompanion(result.companion, result.text);
    return result;
}

// replace_extension swaps only the last extension: ("a.b.dat", r3t) gives
// "a.b.r3t.electrodes.csv".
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
    // The FNV-1a loop: each byte is xored into the hash, which is then multiplied by the prime,
    // wrapping modulo 2^64 as unsigned arithmetic does.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : mainText) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // 16 hex digits plus the terminating null; %016llx pads with zeros so the checksum always has
    // 16 digits.
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(hash));
    return "rovorad pair " + std::to_string(mainText.size()) + " " + check;
}

std::string TSurveyExport::MarkedCompanion(std::string_view companion, std::string_view mainText) {
    // Without a newline the whole text is the header: min turns npos into the size and the tail
    // appended below is empty.
    const size_t end = std::min(companion.find('\n'), companion.size());
    std::string marked(companion.substr(0, end));
    marked += ",";
    marked += PairMark(mainText);
    marked += companion.substr(end);
    return marked;
}
