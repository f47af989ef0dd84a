// The optimization with its constant-time duplicate test (TSequence::Optimize) against the same
// pass with the plain scan of the whole output (TLinearMeasurementScan), on many random lists:
// both must leave the same list, count and channel settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/LinearMeasurementScan.h"
#include "model/OptimizeEngine.h"
#include "model/Sequence.h"

namespace {

using List = std::vector<Quadripole>;

enum class Family { RandomInjections, Chains, Poles, Mixed };

// Random lists of one family. With spread 1, electrode numbers are drawn from small ranges so
// that repeated measurements, reversed dipoles and chaining candidates are frequent; a larger
// spread widens the ranges, so that long lists keep most of their measurements and the output
// grows towards the store's capacity. About one record in twenty is empty, the first one
// included, and chains repeat some of their measurements, unless the maker is clean.
class ListMaker {
  public:
    ListMaker(uint32_t seed, int32_t spread, bool clean)
        : random_(seed), spread_(spread), clean_(clean) {}

    List Make(Family family, int32_t length) {
        List list;
        while (static_cast<int32_t>(list.size()) < length) {
            switch (family == Family::Mixed ? static_cast<Family>(Pick(0, 2)) : family) {
                case Family::RandomInjections:
                    AddRandom(list);
                    break;
                case Family::Chains:
                    AddChain(list);
                    break;
                case Family::Poles:
                    AddPoles(list);
                    break;
                case Family::Mixed:
                    break;
            }
            if (!clean_ && Pick(0, 19) == 0) {
                const int32_t e = Pick(0, 3);
                list.push_back({e, e, Pick(0, 9), Pick(0, 9)});
            }
        }
        list.resize(length);
        return list;
    }

  private:
    int32_t Pick(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random_);
    }

    void AddRandom(List& list) {
        list.push_back({Pick(0, 4 * spread_), Pick(0, 4 * spread_), Pick(0, 9 * spread_),
                        Pick(0, 9 * spread_)});
    }

    // A run of one injection whose dipoles mostly chain, then shaken: some dipoles reversed,
    // some left out, some repeated, some neighbours exchanged.
    void AddChain(List& list) {
        const int32_t a = Pick(1, 40 * spread_);
        const int32_t b = a + Pick(1, 3);
        const int32_t step = Pick(1, 3);
        int32_t m = Pick(1, 60 * spread_);
        const size_t start = list.size();
        const int32_t length = Pick(1, 30);
        for (int32_t i = 0; i < length; ++i) {
            Quadripole q{a, b, m, m + step};
            if (Pick(0, 4) == 0) std::swap(q.M, q.N);
            if (Pick(0, 6) != 0) list.push_back(q);
            if (!clean_ && list.size() > start && Pick(0, 9) == 0) {
                const int32_t made = static_cast<int32_t>(list.size() - start);
                const Quadripole repeated = list[start + Pick(0, made - 1)];
                list.push_back(repeated);
            }
            m += Pick(0, 5) == 0 ? 2 * step : step;
        }
        for (size_t i = start; i + 1 < list.size(); ++i)
            if (Pick(0, 3) == 0) std::swap(list[i], list[i + 1]);
    }

    // Pole-pole measurements as generated, (0, B, 0, N), mixed with pole-dipole ones and a few
    // already written (0, B, N, 0).
    void AddPoles(List& list) {
        const int32_t b = Pick(1, 12 * spread_);
        const int32_t length = Pick(1, 40);
        for (int32_t i = 0; i < length; ++i) {
            const int32_t n = Pick(1, 25 * spread_);
            switch (Pick(0, 5)) {
                case 0:
                    list.push_back({0, b, n, n + 1});
                    break;
                case 1:
                    list.push_back({0, b, n, 0});
                    break;
                default:
                    list.push_back({0, b, 0, n});
                    break;
            }
        }
    }

    std::mt19937 random_;
    const int32_t spread_;
    const bool clean_;
};

::testing::AssertionResult SameResult(const TSequence& fast, int32_t fastResult,
                                      const TSequence& reference, int32_t referenceResult) {
    if (fast.NbQuadripoles != reference.NbQuadripoles)
        return ::testing::AssertionFailure()
               << "lengths " << fast.NbQuadripoles << " and " << reference.NbQuadripoles;
    for (int32_t i = 0; i < fast.NbQuadripoles; ++i) {
        const Quadripole& f = fast.Quadripoles[i];
        const Quadripole& r = reference.Quadripoles[i];
        if (!(f == r))
            return ::testing::AssertionFailure()
                   << "entry " << i << ": (" << f.A << "," << f.B << "," << f.M << "," << f.N
                   << ") and (" << r.A << "," << r.B << "," << r.M << "," << r.N << ")";
    }
    if (fastResult != referenceResult || fast.NbChannels != reference.NbChannels ||
        fast.NbChannelsUsed != reference.NbChannelsUsed)
        return ::testing::AssertionFailure()
               << "injections " << fastResult << "/" << referenceResult << ", channels "
               << fast.NbChannels << "/" << reference.NbChannels << ", used " << fast.NbChannelsUsed
               << "/" << reference.NbChannelsUsed;
    return ::testing::AssertionSuccess();
}

// Optimizes the list both ways, in two sequence objects reused from list to list, and compares;
// also checks that the output stays within the store and, when the list was optimized at all,
// holds no empty record.
class Comparison {
  public:
    void Run(const List& list, int32_t channels, bool borehole) {
        fast_->NbQuadripoles = static_cast<int32_t>(list.size());
        std::copy(list.begin(), list.end(), fast_->Quadripoles);
        fast_->NbChannels = channels;
        *reference_ = *fast_;

        const int32_t fastResult = fast_->Optimize(borehole);
        TLinearMeasurementScan scan;
        const int32_t referenceResult = OptimizeSequence(*reference_, borehole, scan);

        ASSERT_TRUE(SameResult(*fast_, fastResult, *reference_, referenceResult));
        ASSERT_LE(fast_->NbQuadripoles, kMaxQuadripoles);
        if (channels <= 1) return;
        for (int32_t i = 0; i < fast_->NbQuadripoles; ++i)
            ASSERT_NE(fast_->Quadripoles[i].A, fast_->Quadripoles[i].B) << "empty record at " << i;
    }

  private:
    std::unique_ptr<TSequence> fast_ = std::make_unique<TSequence>();
    std::unique_ptr<TSequence> reference_ = std::make_unique<TSequence>();
};

struct Shape {
    const char* name;
    Family family;
    int32_t minLength;
    int32_t maxLength;
    int32_t lists;
    int32_t spread;  // see ListMaker
    bool clean;      // see ListMaker
    // -1: each list runs with every channel count 1..10 and both flags. Otherwise list i runs
    // with setting firstSetting + i of the 18 that change something (Setting below); spread
    // over the long shapes, whose reference runs are slow, they still meet all 18.
    int32_t firstSetting;
};

// Setting s: 2 to 10 channels, each without and with the borehole flag.
int32_t SettingChannels(int32_t s) {
    return 2 + (s / 2) % (kMaxChannels - 1);
}
bool SettingBorehole(int32_t s) {
    return s % 2 == 1;
}

class OptimizeEquivalenceTest : public ::testing::TestWithParam<Shape> {};

TEST_P(OptimizeEquivalenceTest, FastAndLinearDuplicateTestsAgree) {
    const Shape& shape = GetParam();
    ListMaker maker(static_cast<uint32_t>(std::hash<std::string>{}(shape.name)), shape.spread,
                    shape.clean);
    std::mt19937 lengths(7);
    Comparison comparison;
    for (int32_t i = 0; i < shape.lists; ++i) {
        const int32_t length =
            std::uniform_int_distribution<int32_t>(shape.minLength, shape.maxLength)(lengths);
        const List list = maker.Make(shape.family, length);
        if (shape.firstSetting < 0) {
            for (int32_t channels = 1; channels <= kMaxChannels; ++channels) {
                for (const bool borehole : {false, true}) {
                    SCOPED_TRACE("list " + std::to_string(i) + ", " + std::to_string(channels) +
                                 " channels, borehole " + std::to_string(borehole));
                    comparison.Run(list, channels, borehole);
                    if (HasFatalFailure()) return;
                }
            }
        } else {
            const int32_t channels = SettingChannels(shape.firstSetting + i);
            const bool borehole = SettingBorehole(shape.firstSetting + i);
            SCOPED_TRACE("list " + std::to_string(i) + " of length " + std::to_string(length) +
                         ", " + std::to_string(channels) + " channels, borehole " +
                         std::to_string(borehole));
            comparison.Run(list, channels, borehole);
            if (HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OptimizeEquivalenceTest,
    ::testing::Values(Shape{"ShortRandomInjections", Family::RandomInjections, 0, 40, 200, 1, false,
                            -1},
                      Shape{"ShortChains", Family::Chains, 1, 80, 200, 1, false, -1},
                      Shape{"ShortPoles", Family::Poles, 1, 80, 200, 1, false, -1},
                      Shape{"MediumMixed", Family::Mixed, 500, 3000, 6, 1, false, -1},
                      Shape{"MediumMixedWide", Family::Mixed, 500, 3000, 4, 50, false, -1},
                      // Long enough for the capacity guard to stop bridging part way.
                      Shape{"LongPoles", Family::Poles, 9000, 12000, 6, 100, false, 0},
                      Shape{"LongMixed", Family::Mixed, 9000, 12000, 6, 50, false, 6},
                      // At and near the store's capacity, with many repeats and with few.
                      Shape{"FullMixed", Family::Mixed, 15990, 16000, 4, 1, false, 12},
                      Shape{"FullChainsWide", Family::Chains, 15990, 16000, 4, 50, false, 16},
                      // Without repeats or empty records, the output can fill the store.
                      Shape{"FullChainsClean", Family::Chains, 15999, 16000, 6, 50, true, 4}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
