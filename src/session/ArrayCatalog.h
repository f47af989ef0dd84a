#pragma once
// The names of the array types: the captions of the window's two lists (their item index is the
// array type index of the sequence object) and the short aliases of the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Example: Find("dd", false) == kDipoleDipole; Find("dipole-dipole diagonal", true) ==
// kBoreholeDiagonal; Find("Wenner", true) is empty (no such borehole type).
class TArrayCatalog {
  public:
    struct Entry {
        const char* name;    // the caption of the window's list
        const char* alias;   // the command line's short name
        bool secondSpacing;  // the window offers the second and third spacings for this type
    };

    // The list of the measurement type, in item order (surface: 12 types; borehole: 2).
    static const std::vector<Entry>& Types(bool borehole);
    // The array type index for a caption or an alias; letter case and surrounding blanks do not
    // matter. Empty when the measurement type has no such array.
    static std::optional<int32_t> Find(std::string_view name, bool borehole);
    // "name (alias)" of every type of the measurement type, one per line, for an error message.
    static std::string Listing(bool borehole);
};
