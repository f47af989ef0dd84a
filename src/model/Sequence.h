#pragma once
// The sequence object: the electrode table, the array settings and the quadripole list of a run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Tcable.h"
#include "model/Tquadripole.h"

class TGridSink;

inline constexpr int32_t kMaxQuadripoles = 16000;
inline constexpr int32_t kNbSpacings = 3;
inline constexpr int32_t kNbLevels = 64;
inline constexpr int32_t kMaxChannels = 10;

// One electrode spacing: a multiple of the grid step and its 64 depth-level flags. Level t
// (1..64), flag t - 1, stands for a separation of t grid steps, that is t / Value dipole lengths.
struct Spacing {
    float Value;
    uint8_t Levels[kNbLevels];

    // Number of flags equal to 1; a spacing with none is inactive.
    int32_t CountLevels() const;
    // Flags 0..n-1 become 1, the others 0 (n is clamped to 0..64). SetLevels(0) clears.
    void SetLevels(int32_t n);
};

// Array type indices (the item indices of the two array type lists of the main window).
enum SurfaceArrayTypes : int32_t {
    kCompletePolePole = 0,
    kCrossDiagonalPolePole = 1,
    kDipoleDipole = 2,
    kDipoleDipoleEquatorial = 3,
    kPoleDipoleForward = 4,
    kPoleDipoleReverse = 5,
    kWenner = 6,
    kWennerSchlumberger = 7,
    kSchlumbergerReciprocal = 8,
    kMultipleGradient = 9,
    kWennerBeta = 10,
    kWennerGamma = 11,
};
enum BoreholeArrayTypes : int32_t {
    kBoreholeEquatorial = 0,
    kBoreholeDiagonal = 1,
};

// Where an electrode really stands, in double precision with its elevation (surface) or depth
// (borehole), beside the node it was placed on. It holds while the slot still shows that
// electrode on that node: a slot rewritten by anyone (the node grid, a test, the file reader)
// falls back to its node coordinates without further bookkeeping.
struct MeasuredPosition {
    int32_t Number = 0;  // the slot's Defined when recorded; 0: none
    float NodeX = 0.0f;  // the slot's coordinates when recorded
    float NodeY = 0.0f;
    float NodeZ = 0.0f;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// A position in double precision.
struct TPoint3 {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// The sequence object. One fixed block: nothing is allocated after construction, so build it
// on the heap (it holds 16000 quadripoles).
class TSequence {
public:
    TCable Cable;
    Quadripole Quadripoles[kMaxQuadripoles];
    int32_t NbQuadripoles;
    int32_t SurfaceArrayType;
    int32_t BoreholeArrayType;
    Spacing Spacings[kNbSpacings];
    int32_t NbChannels;
    int32_t NbChannelsUsed;
    // Measured positions of the electrodes, indexed by number (see MeasuredPosition). The
    // generators never read them: the node grid of Cable stays their skeleton.
    MeasuredPosition Measured[kElectrodeSlots];

    // Records where electrode n (a registered slot) really stands.
    void SetMeasured(int32_t n, double x, double y, double z);
    // Where electrode n stands: its measured position while it holds, the slot's coordinates
    // otherwise. Example: after SetMeasured(3, 500003.07, 4649776.95, 0) on a slot at node
    // (3, 0, 0), Position(3).Y == 4649776.95.
    TPoint3 Position(int32_t n) const;

    // Empty electrode table (then Init), no quadripole, dipole-dipole and borehole equatorial,
    // first spacing of multiple 1 with level 1, the others unused, 10 channels, 1 channel used.
    TSequence();

    // Empties the list, runs the generator of the chosen array type (BoreholeArrayType when
    // borehole is true, SurfaceArrayType otherwise) and returns CountInjections(). Records past
    // NbQuadripoles are (0, 0, 0, 0) afterwards. An unknown array type gives 0 quadripoles and 0.
    int32_t Compute(bool borehole);

    // Number of current injections needed for entries 0..NbQuadripoles-1: runs of at most
    // NbChannels consecutive quadripoles with the same A and B, each one's M equal to the N of the
    // one before. Sets NbChannelsUsed to the longest run (1 for an empty list).
    // Example: (1,2,3,4), (1,2,4,5), (1,3,5,6) with 10 channels gives 2.
    int32_t CountInjections();

    // Reorders the list for a multi-channel instrument (chains dipoles, inserts bridging
    // quadripoles, drops repeated measurements) and returns CountInjections() of the result.
    // Near the store's capacity the pass goes on as for one channel; NbChannels is kept.
    int32_t Optimize(bool borehole);

    // Geometric factor 2*pi / (1/AM - 1/AN - 1/BM + 1/BN) of entry index; a term with an absent
    // electrode or coincident electrodes is 0, and a zero denominator gives 1.
    // Example: A, M, N, B at 0, 2, 4, 6 m on a line gives 4*pi.
    long double KFactor(int32_t index) const;

    // Writes the sequence text file: sections bit 1 = electrode coordinates, bit 2 = quadripoles;
    // separator ',', ' ' or '\t'. The file is replaced only once every byte was written; on
    // failure the reason goes to the user through the platform seam ("Cannot create file "x".
    // Permission denied.") and the result is false. Defined by the io library
    // (io/SequenceFileIO.h holds the rules and the status-returning form).
    bool SaveToFile(const std::string& fileName, int32_t sections, char separator);

    // Clears the electrode table and fills it from the electrode section of a sequence text
    // file; returns the number of electrode lines accepted (also stored in Cable.NbElectrodes).
    // A file in error shows "Coordinate file error", followed on a line of its own by where and
    // what ("line 7: the Y coordinate "1,2,3" is not a number"); a missing file reads as empty,
    // silently. Defined by the io library.
    int32_t LoadFromFile(const std::string& fileName);

    // Fills the two grids of the sequence view: the quadripoles with their geometric factors,
    // and the electrodes 1..2000 with their positions (Position). `factors`, when given, holds
    // one factor per quadripole (the layout's formula on the measured positions; an empty entry
    // is shown empty) and replaces KFactor.
    void FillGrids(TGridSink& quadripoleGrid, TGridSink& electrodeGrid,
                   const std::vector<std::optional<double>>* factors = nullptr) const;
};
