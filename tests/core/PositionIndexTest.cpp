// The position index answers exactly what the table's linear lookups answer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "compute/PositionIndex.h"
#include "model/Sequence.h"

namespace {

// Serves both as a coordinate and grid step, and as the direction in which Near steps a float up
// or down.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every slot is zeroed before cable.Init(), so an electrode written for one random layout cannot
// still answer probes made against the next.
void Clear(TCable& cable) {
    for (Electrode& e : cable.Electrodes) e = Electrode{0.0f, 0.0f, 0.0f, 0};
    cable.Init();
}

// NbElectrodes grows by one per call, so it counts registrations and does not follow the highest
// number written.
void Register(TCable& cable, int32_t n, float x, float y, float z) {
    cable.Electrodes[n] = Electrode{x, y, z, n};
    ++cable.NbElectrodes;
}

// A query point and the electrode number both lookups must return, 0 when none matches.
struct Probe {
    float x;
    float y;
    int32_t expected;
};

// Electrode 7 at (2, 3), electrodes 9 and 4 both at (1, 1), 2000 at (5, 5), 12 at (-4, 1e7).
TEST(PositionIndex, AnswersTheTableExamples) {
    auto sequence = std::make_unique<TSequence>();
    TCable& cable = sequence->Cable;
    Clear(cable);
    Register(cable, 7, 2.0f, 3.0f, 0.0f);
    Register(cable, 9, 1.0f, 1.0f, 0.0f);
    Register(cable, 4, 1.0f, 1.0f, 0.0f);
    Register(cable, 2000, 5.0f, 5.0f, 0.0f);
    Register(cable, 12, -4.0f, 1e7f, 0.0f);
    const TPositionIndex index(cable, false);
    // Expected answers: (2.001, 2.999) lies within 0.001 of electrode 7 and (2.0011, 3) does not;
    // at (1, 1) electrodes 9 and 4 coincide and 4 is expected; (5, 5) gives 0 because electrode
    // 2000 lies beyond the five counted; NaN matches nothing.
    const Probe probes[] = {
        {2.001f, 2.999f, 7}, {2.0011f, 3.0f, 0}, {2.0f, 3.0011f, 0}, {1.0f, 1.0f, 4},
        {5.0f, 5.0f, 0},     {-4.0f, 1e7f, 12},  {0.0f, 0.0f, 0},    {kNaN, 3.0f, 0},
    };
    for (const Probe& p : probes) {
        // The linear lookup is held to the same expectations, so these examples fix the reference
        // as well as the index.
        EXPECT_EQ(index.Find(p.x, p.y), p.expected) << p.x << ", " << p.y;
        EXPECT_EQ(cable.FindElectrodeXY(p.x, p.y), p.expected) << p.x << ", " << p.y;
    }

    // The slots stay filled, so a 0 here shows that both lookups are bounded by the count and not
    // by the slots' contents.
    cable.NbElectrodes = 0;  // registered slots, but an empty table
    EXPECT_EQ(TPositionIndex(cable, false).Find(2.0f, 3.0f), 0);
}

// Coordinates drawn from awkward families: grids with zero, tiny and huge steps, negative and
// very large values, infinities, NaN, and coincident positions.
class LayoutMaker {
  public:
    explicit LayoutMaker(uint32_t seed) : rng_(seed) {}

    // Pick(10) values 7 to 9 fall to the default, so most draws sit on the current layout's grid
    // and coincident positions are common; case 1 adds up to 0.0015 of jitter, which straddles the
    // tolerance.
    float Coordinate() {
        switch (Pick(10)) {
            case 0:
                return origin_ + static_cast<float>(Pick(8)) * step_;
            case 1:
                return origin_ + static_cast<float>(Pick(8)) * step_ + Jitter();
            case 2:
                return static_cast<float>(Uniform(-1e3, 1e3));
            case 3:
                return static_cast<float>(Uniform(-1e8, 1e8));
            // Beyond 2^44 a double cannot hold x +- 0.001: both bounds equal x itself.
            case 4:
                return Pick(2) ? static_cast<float>(Uniform(1.8e13, 1e18)) : -3.0e38f;
            case 5:
                return Pick(2) ? kInf : -kInf;
            case 6:
                return Pick(4) ? 0.0f : kNaN;
            default:
                return origin_ + static_cast<float>(Pick(4)) * step_;
        }
    }

    // A position near a coordinate: on it, near the tolerance bounds (a few float steps either
    // side of +-0.001), or just inside or outside them.
    float Near(float c) {
        const double offsets[] = {0.0, 0.001, -0.001, 0.0009, -0.0009, 0.0011, -0.0011};
        // The offset is added in double and rounded to float. The loop then moves k = Pick(5) - 2
        // float steps: with k = 2 it steps up twice, with k = -1 down once, and with k = 0 not at
        // all.
        float q = static_cast<float>(c + offsets[Pick(7)]);
        for (int32_t k = static_cast<int32_t>(Pick(5)) - 2; k != 0; k += k > 0 ? -1 : 1)
            q = std::nextafter(q, k > 0 ? kInf : -kInf);
        return q;
    }

    void NewLayout() {
        const float steps[] = {0.0f, 0.0005f, 0.001f, 0.002f, 0.3f, 1.0f, 2.5f, 1e6f};
        step_ = steps[Pick(8)];
        const float origins[] = {0.0f, -7.25f, 1234.5f, -1e7f};
        origin_ = origins[Pick(4)];
    }

    // Uniform over 0 to n - 1.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    float step() const { return step_; }
    float origin() const { return origin_; }

  private:
    float Jitter() { return static_cast<float>(Uniform(-0.0015, 0.0015)); }

    std::mt19937 rng_;
    float step_ = 1.0f;
    float origin_ = 0.0f;
};

TEST(PositionIndex, MatchesTheLinearLookupsOnRandomLayouts) {
    auto sequence = std::make_unique<TSequence>();
    TCable& cable = sequence->Cable;
    // A fixed seed replays the same layouts on every run, so the layout number in a failure
    // message reproduces it.
    LayoutMaker make(20261212);
    int32_t found = 0;
    for (int32_t layout = 0; layout < 120; ++layout) {
        Clear(cable);
        make.NewLayout();
        // The grid definition only shapes the index's cells; try sane and broken ones.
        const float gridSteps[] = {make.step(), 1.0f, 0.0f, kNaN, kInf, 1e-7f, 3e38f};
        cable.SpacingX = gridSteps[make.Pick(7)];
        cable.SpacingYZ = gridSteps[make.Pick(7)];
        cable.OriginX = make.Pick(4) ? make.origin() : kNaN;
        cable.OriginYZ = make.Pick(4) ? make.origin() : -kInf;

        // One layout in four fills slots 1 to 1999 in order; the others write up to 39 electrodes
        // at random slots 1 to 2047, where a repeated number overwrites the earlier one.
        const int32_t count = make.Pick(4) == 0 ? 1999 : static_cast<int32_t>(make.Pick(40));
        for (int32_t e = 0; e < count; ++e) {
            const int32_t n = count == 1999 ? e + 1 : static_cast<int32_t>(1 + make.Pick(2047));
            const float x = make.Coordinate();
            const float y = make.Coordinate();
            const float z = make.Coordinate();
            cable.Electrodes[n] = Electrode{x, y, z, n};
            // One electrode in eight is copied to the next number, giving coincident electrodes
            // with consecutive numbers; n < 2047 keeps n + 1 at most 2047.
            if (make.Pick(8) == 0 && n < 2047) cable.Electrodes[n + 1] = Electrode{x, y, z, n + 1};
        }
        // One layout in ten gets a zero count with its slots filled. In random layouts, count + 1
        // can fall below the highest slot written, so both lookups must agree on where the table
        // ends.
        cable.NbElectrodes = make.Pick(10) == 0 ? 0 : count + 1;

        for (const bool borehole : {false, true}) {
            const TPositionIndex index(cable, borehole);
            for (int32_t q = 0; q < 150; ++q) {
                float x;
                float second;
                // One probe in five is an arbitrary coordinate. The rest lie near a slot from 1 to
                // 2000, which may be unwritten.
                if (make.Pick(5) == 0) {
                    x = make.Coordinate();
                    second = make.Coordinate();
                } else {
                    const Electrode& e = cable.Electrodes[1 + make.Pick(2000)];
                    x = make.Near(e.X);
                    // The borehole lookup matches X with Z; the surface lookup matches X with Y.
                    second = make.Near(borehole ? e.Z : e.Y);
                }
                const int32_t linear =
                    borehole ? cable.FindElectrodeXZ(x, second) : cable.FindElectrodeXY(x, second);
                ASSERT_EQ(index.Find(x, second), linear)
                    << "layout " << layout << (borehole ? " XZ (" : " XY (") << x << ", " << second
                    << ")";
                found += linear != 0;
            }
        }
    }
    // found counts nonzero answers, proving the probes exercise matches and not only misses.
    EXPECT_GT(found, 1000);  // the probes hit electrodes, not only empty space
}

}  // namespace
