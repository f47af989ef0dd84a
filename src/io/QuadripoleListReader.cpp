/*
 * Parses the quadripole section of a sequence text into a list, one line at a time. Lines end at
 * CR, LF or CR LF. Any line holding '#' is a header: it opens the section when it has an 'A' and
 * no 'X', and closes it otherwise. Each section line must split into five whole numbers: a
 * position that is parsed but dropped, then four electrode numbers. The first bad line stops the
 * parse.
 */
#include "io/QuadripoleListReader.h"

#include "model/NumberFormat.h"
#include "model/Sequence.h"

TFileStatus TQuadripoleListReader::Parse(std::string_view text, const std::string& fileName,
                                         std::vector<Quadripole>& quadripoles,
                                         std::vector<int64_t>* lines) {
    // Emptied first, so a failure leaves only the quadripoles read before the failing line.
    quadripoles.clear();
    if (lines != nullptr) lines->clear();
    bool inSection = false;
    int64_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        ++number;
        // CR LF counts as one line end, so "1\r\n2" gives two lines, not three. A last line with
        // no line end empties the text and ends the loop.
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(
                end +
                (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1));
        if (line.find('#') != std::string_view::npos) {
            // "#,A,B,M,N" opens the section; "#,X,Y,Z" closes it again.
            inSection = line.find('A') != std::string_view::npos &&
                        line.find('X') == std::string_view::npos;
            continue;
        }
        if (!inSection || numfmt::Trim(line).empty()) continue;
        // Fields are separated by commas and blanks, as the electrode lines are.
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        while (!rest.empty()) {
            // A run of commas and control or blank bytes counts as one separator, so "1,,2 3"
            // gives three fields and no empty ones.
            while (!rest.empty() &&
                   (rest.front() == ',' || static_cast<unsigned char>(rest.front()) <= 32))
                rest.remove_prefix(1);
            size_t stop = 0;
            while (stop < rest.size() && rest[stop] != ',' &&
                   static_cast<unsigned char>(rest[stop]) > 32)
                ++stop;
            if (stop > 0) fields.push_back(rest.substr(0, stop));
            rest.remove_prefix(stop);
        }
        if (fields.size() != 5)
            return TFileStatus::Failure(kMessage, fileName, number,
                                        "expected a position and four electrode numbers, found " +
                                            std::to_string(fields.size()) + " fields");
        int32_t values[5] = {};
        for (int i = 0; i < 5; ++i)
            if (!numfmt::ParseInteger(fields[i], values[i]) ||
                (i > 0 && (values[i] < 0 || values[i] >= kElectrodeSlots)))
                return TFileStatus::Failure(
                    kMessage, fileName, number,
                    "\"" + std::string(fields[i]) + "\" is not a whole number" +
                        (i > 0 ? " from 0 to " + std::to_string(kElectrodeSlots - 1)
                               : std::string()));
        // Checked before the push, so the list holds at most kMaxQuadripoles and the line after
        // them fails.
        if (static_cast<int32_t>(quadripoles.size()) >= kMaxQuadripoles)
            return TFileStatus::Failure(
                kMessage, fileName, number,
                "more than " + std::to_string(kMaxQuadripoles) + " quadripoles");
        quadripoles.push_back(Quadripole{values[1], values[2], values[3], values[4]});
        if (lines != nullptr) lines->push_back(number);
    }
    return TFileStatus::Success(fileName);
}
