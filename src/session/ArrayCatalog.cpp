/*
 * Holds the two fixed lists of array types, surface and borehole, where an item's position in its
 * list is the array type index, and turns a user's text into that index or into a list of the
 * choices. Find folds the typed text and each caption the same way before comparing them. It
 * compares the folded text with the alias exactly as stored, so an alias matches only because it
 * is already lower-case. Listing builds the text shown when Find finds nothing.
 */
#include "session/ArrayCatalog.h"

#include <cctype>

namespace {

// Strips blanks from both ends, then lowers every character: "  Wenner " becomes "wenner".
std::string Folded(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    std::string folded;
    folded.reserve(text.size());
    for (const char c : text)
        folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return folded;
}

}  // namespace

// The lists are function-local statics built on the first call, so the returned reference stays
// valid afterwards. Inserting an entry anywhere but at the end would shift the indices of the
// entries after it.
const std::vector<TArrayCatalog::Entry>& TArrayCatalog::Types(bool borehole) {
    // Item order is the array type index (SurfaceArrayTypes, BoreholeArrayTypes).
    static const std::vector<Entry> surface = {
        {"complete pole-pole", "pp", false},
        {"cross-diagonal pole-pole", "ppx", false},
        {"dipole-dipole", "dd", true},
        {"dipole-dipole equatorial", "dde", true},
        {"pole-dipole forward", "pdf", true},
        {"pole-dipole reverse", "pdr", true},
        {"Wenner", "w", false},
        {"Wenner-Schlumberger", "ws", true},
        {"Schlumberger reciprocal", "sr", true},
        // Appended after the first nine, whose indices files and scripts keep. The multiple
        // gradient's spacings give the dipole length; the Wenner variants take their spacing
        // from the level, as Wenner does.
        {"multiple gradient", "mg", true},
        {"Wenner beta", "wb", false},
        {"Wenner gamma", "wg", false},
    };
    static const std::vector<Entry> hole = {
        {"dipole-dipole equatorial", "dde", false},
        {"dipole-dipole diagonal", "ddd", false},
    };
    return borehole ? hole : surface;
}

// A linear search where the first match wins. "DD" folds to "dd" and matches the alias at index 2.
// "dde" gives 3 on the surface list but 0 on the borehole list, so the measurement type decides
// the answer.
std::optional<int32_t> TArrayCatalog::Find(std::string_view name, bool borehole) {
    const std::string wanted = Folded(name);
    const std::vector<Entry>& types = Types(borehole);
    for (size_t i = 0; i < types.size(); ++i)
        if (wanted == Folded(types[i].name) || wanted == types[i].alias)
            return static_cast<int32_t>(i);
    return std::nullopt;
}

std::string TArrayCatalog::Listing(bool borehole) {
    std::string text;
    for (const Entry& entry : Types(borehole)) {
        // The separator goes before every entry but the first, so the text has no trailing
        // newline.
        if (!text.empty()) text += "\n";
        text += std::string(entry.name) + " (" + entry.alias + ")";
    }
    return text;
}
