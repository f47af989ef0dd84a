#pragma once
// Reads the quadripole section of a sequence text file as it stands: the lines after the
// "#,A,B,M,N" header, each a position and four electrode numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStatus.h"
#include "model/Tquadripole.h"

// Example: Parse("#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n#,A,B,M,N\r\n1,1,2,3,4 \r\n", "s.txt", list)
// gives one quadripole (1, 2, 3, 4). A section line that is not five whole numbers, an electrode
// number outside 0 to 2047, or more than 16000 quadripoles fails with "Quadripole file error"
// and the line. A file without a quadripole header gives an empty list and success.
class TQuadripoleListReader {
  public:
    static constexpr const char* kMessage = "Quadripole file error";
    // lines, when given, receives the 1-based file line of each quadripole read.
    static TFileStatus Parse(std::string_view text, const std::string& fileName,
                             std::vector<Quadripole>& quadripoles,
                             std::vector<int64_t>* lines = nullptr);
};
