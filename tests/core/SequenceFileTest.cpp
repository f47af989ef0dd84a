// The sequence text file: the writer byte for byte, the reader's rules and errors, round trips,
// and saves that fail without harming the file already there.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "PlatformRecorder.h"
#include "model/CoordinateReader.h"
#include "model/Sequence.h"

namespace {

namespace fs = std::filesystem;

// Compared with recorder.messages to assert that nothing at all was shown to the user.
const std::vector<std::string> kNoMessage;
// The read error as the user sees it: the fixed message, then where and what.
std::vector<std::string> FileError(const std::string& where) {
    return {"Coordinate file error\n" + where};
}

void Place(TSequence& seq, int32_t n, float x, float y, float z) {
    // The fourth member is what the tests check as Defined, and a stored slot carries its own
    // number there. Placing electrode 12 therefore gives Defined 12, while a cleared or rejected
    // slot shows 0.
    seq.Cable.Electrodes[n] = Electrode{x, y, z, n};
}

// The example sequence: electrode 1 at (0, 0, 0), 2 at (1.5, 0, 0), one quadripole (1, 2, 3, 4).
std::unique_ptr<TSequence> ExampleSequence() {
    auto seq = std::make_unique<TSequence>();
    Place(*seq, 1, 0.0f, 0.0f, 0.0f);
    Place(*seq, 2, 1.5f, 0.0f, 0.0f);
    // Place fills slots only, so the count is set by hand. The writer test below shows that a
    // count of 0 writes no electrode line, whatever the slots hold.
    seq->Cable.NbElectrodes = 2;
    seq->Quadripoles[0] = Quadripole{1, 2, 3, 4};
    seq->NbQuadripoles = 1;
    return seq;
}

// One expected save: the separator passed to SaveToFile, the regional decimal separator, the
// sections value and the exact bytes of the file.
struct WriteCase {
    const char* name;
    char separator;
    char decimal;  // regional decimal separator
    // Read from the cases: 1 writes electrodes, 2 writes quadripoles, 3 writes both and 0 writes
    // an empty file.
    int32_t sections;
    // Lines end in CR LF, and each quadripole line carries one blank before its CR LF.
    std::string bytes;
};

class WriterTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriterTest, WritesTheExampleByteForByte) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    // The recorder collects the messages shown to the user and the busy-indicator calls, under the
    // decimal separator given here.
    PlatformRecorder recorder(c.decimal);
    auto seq = ExampleSequence();
    const fs::path file = folder / "out.txt";
    EXPECT_TRUE(seq->SaveToFile(file.string(), c.sections, c.separator));
    EXPECT_EQ(ReadBytes(file), c.bytes);
    EXPECT_EQ(recorder.messages, kNoMessage);
    // Only the target is left in the folder, so the save leaves no helper or backup file beside
    // it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

// The lambda turns each case's name into the test name suffix, so names must stay unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Separators, WriterTest,
    ::testing::Values(
        WriteCase{"Comma", ',', '.', 3,
                  "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,0.00,0.00\r\n#,A,B,M,N\r\n1,1,2,3,4 \r\n"},
        WriteCase{"Space", ' ', '.', 3,
                  "# X Y Z\r\n1 0.00 0.00 0.00\r\n2 1.50 0.00 0.00\r\n# A B M N\r\n1 1 2 3 4 \r\n"},
        WriteCase{"Tab", '\t', '.', 3,
                  "#\tX\tY\tZ\r\n1\t0.00\t0.00\t0.00\r\n2\t1.50\t0.00\t0.00\r\n"
                  "#\tA\tB\tM\tN\r\n1\t1\t2\t3\t4 \r\n"},
        // Under a regional comma, the "Comma" separator writes coordinates with a point so that
        // the file can be read back; the other separators keep the regional comma.
        WriteCase{"CommaUnderRegionalComma", ',', ',', 1,
                  "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,0.00,0.00\r\n"},
        WriteCase{"SpaceUnderRegionalComma", ' ', ',', 1,
                  "# X Y Z\r\n1 0,00 0,00 0,00\r\n2 1,50 0,00 0,00\r\n"},
        WriteCase{"TabUnderRegionalComma", '\t', ',', 1,
                  "#\tX\tY\tZ\r\n1\t0,00\t0,00\t0,00\r\n2\t1,50\t0,00\t0,00\r\n"},
        WriteCase{"ElectrodesOnly", ',', '.', 1,
                  "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,0.00,0.00\r\n"},
        WriteCase{"QuadripolesOnly", ' ', '.', 2, "# A B M N\r\n1 1 2 3 4 \r\n"},
        WriteCase{"NoSection", ',', '.', 0, ""}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// Coordinates are written with two decimals and halves rounded away from zero: -0.125f gives
// -0.13, 1234.567f gives 1234.57 and 99.999f gives 100.00. Floats just below a half go down:
// 0.005f gives 0.00 and -2.675f gives -2.67. A tiny negative such as -0.001f is written as 0.00,
// without a minus sign.
TEST(SequenceFileTest, WriterRulesForNumbersAndSlots) {
    TempFolder folder;
    PlatformRecorder recorder;
    auto seq = std::make_unique<TSequence>();
    Place(*seq, 3, -0.125f, 2.5f, 1234.567f);
    Place(*seq, 12, -0.001f, -0.004f, -7.0f);
    Place(*seq, 1999, 0.005f, 99.999f, -2.675f);  // 0.005f and -2.675f lie just inside the half
    // NbElectrodes is 5 below, yet only slots 3, 12 and 1999 appear in the file, so no slot above
    // 1999 is written.
    Place(*seq, 2000, 1.0f, 1.0f, 1.0f);          // outside the written slots
    Place(*seq, 2001, 1.0f, 1.0f, 1.0f);
    seq->Cable.NbElectrodes = 5;
    // Quadripoles are written as stored, zeros included, and each is numbered from 1 by its index.
    seq->Quadripoles[0] = Quadripole{0, 7, 0, 9};
    seq->Quadripoles[1] = Quadripole{0, 1999, 12, 3};
    // Only the first NbQuadripoles entries are written, so this third one never appears.
    seq->Quadripoles[2] = Quadripole{5, 5, 5, 5};  // past the end
    seq->NbQuadripoles = 2;
    const fs::path file = folder / "rules.txt";
    // ASSERT rather than EXPECT, because comparing the bytes of a failed save would only add
    // noise.
    ASSERT_TRUE(seq->SaveToFile(file.string(), 3, ','));
    EXPECT_EQ(ReadBytes(file),
              "#,X,Y,Z\r\n"
              "3,-0.13,2.50,1234.57\r\n"
              "12,0.00,0.00,-7.00\r\n"
              "1999,0.00,100.00,-2.67\r\n"
              "#,A,B,M,N\r\n"
              "1,0,7,0,9 \r\n"
              "2,0,1999,12,3 \r\n");

    // With NbElectrodes 0 only the header is written, whatever the slots hold.
    seq->Cable.NbElectrodes = 0;
    seq->NbQuadripoles = 0;
    // The second save replaces the first file's contents completely. Both section headers are
    // still written when both counts are zero.
    ASSERT_TRUE(seq->SaveToFile(file.string(), 3, ' '));
    EXPECT_EQ(ReadBytes(file), "# X Y Z\r\n# A B M N\r\n");
    EXPECT_EQ(recorder.messages, kNoMessage);
}

// The expected state of one slot after reading: its coordinates, and Defined equal to the slot
// number when taken or 0 when not.
struct Slot {
    int32_t n;
    float x, y, z;
    int32_t defined;
};

struct ReadCase {
    const char* name;
    std::string text;
    char decimal;
    // The return of LoadFromFile, which the test also expects as NbElectrodes: the number of
    // electrode lines taken, counting a repeated number each time.
    int32_t accepted;
    std::vector<std::string> messages;
    std::vector<Slot> slots;  // slots checked afterwards
};

class ReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderTest, ReadsElectrodeLines) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    PlatformRecorder recorder(c.decimal);
    auto seq = std::make_unique<TSequence>();
    // Slot 40 is filled and a quadripole is set beforehand. This shows that loading clears every
    // electrode slot but leaves the quadripoles untouched.
    Place(*seq, 40, 4.0f, 4.0f, 4.0f);  // cleared by the reader
    seq->Quadripoles[0] = Quadripole{9, 8, 7, 6};
    seq->NbQuadripoles = 1;
    const fs::path file = folder / "in.txt";
    WriteBytes(file, c.text);

    EXPECT_EQ(seq->LoadFromFile(file.string()), c.accepted);
    EXPECT_EQ(seq->Cable.NbElectrodes, c.accepted);
    EXPECT_EQ(recorder.messages, c.messages);
    // The busy indicator is switched on and off exactly once per load, error or not.
    EXPECT_EQ(recorder.busyOn, 1);
    EXPECT_EQ(recorder.busyOff, 1);
    EXPECT_EQ(seq->Cable.Electrodes[40].Defined, 0);
    EXPECT_EQ(seq->NbQuadripoles, 1);
    EXPECT_EQ(seq->Quadripoles[0], (Quadripole{9, 8, 7, 6}));
    for (const Slot& s : c.slots) {
        const Electrode& e = seq->Cable.Electrodes[s.n];
        EXPECT_FLOAT_EQ(e.X, s.x) << "slot " << s.n;
        EXPECT_FLOAT_EQ(e.Y, s.y) << "slot " << s.n;
        EXPECT_FLOAT_EQ(e.Z, s.z) << "slot " << s.n;
        EXPECT_EQ(e.Defined, s.defined) << "slot " << s.n;
    }
}

// Slot 0 after the reader cleared the table.
const Slot kClearedSlot0{0, 99999.0f, 99999.0f, 0.0f, 0};

// The cases show these rules. Reading stops at the first bad field, and LoadFromFile still returns
// the lines taken before it. A line with four fields is taken as an electrode, even under a
// quadripole header. Blank lines, free text and lines with other field counts are passed over
// silently. CR, LF and CR LF all end a line, and a last line without an ending is read. Numbers 0
// to 2001 are taken, and anything else is skipped: 2002, negatives, and a value too large for 32
// bits. A later "005" overwrites slot 5. In the binary case slot 4 stays undefined while 5 is
// taken.
INSTANTIATE_TEST_SUITE_P(
    Files, ReaderTest,
    ::testing::Values(
        ReadCase{"Example",
                 "#,X,Y,Z\r\n1,0.00,0.00,0.00\r\n2,1.50,-2.25,3e1\r\n#,A,B,M,N\r\n1,1,2,3,4 \r\n",
                 '.',
                 2,
                 {},
                 {kClearedSlot0, {1, 0, 0, 0, 1}, {2, 1.5f, -2.25f, 30, 2}}},
        ReadCase{
            "EmptyFile", "", '.', 0, FileError("the file is empty"), {kClearedSlot0}},
        ReadCase{"HeaderOnly", "#,X,Y,Z\r\n", '.', 0, FileError("no electrode line was found"), {}},
        ReadCase{"QuadripolesOnly",
                 "#,A,B,M,N\r\n1,1,2,3,4 \r\n",
                 '.',
                 0,
                 FileError("no electrode section header"),
                 {}},
        ReadCase{"CommentWithHashBeforeHeader",
                 "# my survey\r\n#,X,Y,Z\r\n1,1,1,1\r\n",
                 '.',
                 0,
                 FileError("line 1: no electrode section header (a \"#\" line without X or A)"),
                 {{1, 0, 0, 0, 0}}},
        ReadCase{"FreeCommentsAndLineEnds",
                 "survey of 12 May\r\n#,A,B,M,N\r#,X,Y,Z\n1,1,2,3\r2,4,5,6\n\r\n3,7,8,9",
                 '.',
                 3,
                 {},
                 {{1, 1, 2, 3, 1}, {2, 4, 5, 6, 2}, {3, 7, 8, 9, 3}}},
        ReadCase{"NumbersAtAndBeyondTheTop",
                 "#,X,Y,Z\r\n2000,1,2,3\r\n2001,4,5,6\r\n2002,7,8,9\r\n99999999999,1,1,1\r\n",
                 '.',
                 2,
                 {},
                 {{2000, 1, 2, 3, 2000}, {2001, 4, 5, 6, 2001}, {2002, 0, 0, 0, 0}}},
        ReadCase{"SlotZeroNegativeRepeatAndLeadingZeros",
                 "#,X,Y,Z\r\n0,9,8,7\r\n-3,1,1,1\r\n-2147483648,1,1,1\r\n5,1,1,1\r\n005,2,2,2\r\n"
                 "+6,3,3,3\r\n",
                 '.',
                 4,
                 {},
                 {{0, 9, 8, 7, 0}, {5, 2, 2, 2, 5}, {6, 3, 3, 3, 6}}},
        ReadCase{"FieldCountsOtherThanFour",
                 "#,X,Y,Z\r\n\r\n1,1,1\r\n2,2,2,2,2\r\n#,X,Y,Z\r\n3 , 3 ,\t3 , 3 \r\n"
                 "1,4,5,6 \r\n",
                 '.',
                 2,
                 {},
                 {{1, 4, 5, 6, 1}, {2, 0, 0, 0, 0}, {3, 3, 3, 3, 3}}},
        // A quadripole line missing a field reads as an electrode line.
        ReadCase{"ShortQuadripoleLine",
                 "#,X,Y,Z\r\n#,A,B,M,N\r\n1,1,2,3 \r\n",
                 '.',
                 1,
                 {},
                 {{1, 1, 2, 3, 1}}},
        ReadCase{"QuotedFields",
                 "#,X,Y,Z\r\n\"7\",\"1.5\" \"2\",3\r\n",
                 '.',
                 1,
                 {},
                 {{7, 1.5f, 2, 3, 7}}},
        // The failing line keeps what it stored before the bad field; its slot stays undefined.
        ReadCase{"CoordinateNotANumber",
                 "#,X,Y,Z\r\n1,1,1,1\r\n2,5,abc,7\r\n3,3,3,3\r\n",
                 '.',
                 1,
                 FileError("line 3: the Y coordinate \"abc\" is not a number"),
                 {{1, 1, 1, 1, 1}, {2, 5, 0, 0, 0}, {3, 0, 0, 0, 0}}},
        ReadCase{"EmptyLastField",
                 "#,X,Y,Z\r\n1,1,1,\r\n",
                 '.',
                 0,
                 FileError("line 2: the Z coordinate \"\" is not a number"),
                 {}},
        ReadCase{"BeyondFloatRange",
                 "#,X,Y,Z\r\n1,1,1e39,1\r\n",
                 '.',
                 0,
                 FileError("line 2: the Y coordinate \"1e39\" is beyond the 32-bit float range"),
                 {{1, 1, 0, 0, 0}}},
        ReadCase{"RegionalCommaWithPoints",
                 "#,X,Y,Z\r\n1,1.25,2.5,-3\r\n",
                 ',',
                 1,
                 {},
                 {{1, 1.25f, 2.5f, -3, 1}}},
        ReadCase{"RegionalCommaBlankSeparated",
                 "# X Y Z\r\n1 1,25 2,5 -3\r\n2\t0,5\t0\t1e1\r\n# A B M N\r\n1 1 2 3 4 \r\n",
                 ',',
                 2,
                 {},
                 {{1, 1.25f, 2.5f, -3, 1}, {2, 0.5f, 0, 10, 2}}},
        // Files with commas for both purposes stay unreadable: 7 fields, passed over; with no
        // electrode line read, the user is told.
        ReadCase{"RegionalCommaInCommaFile",
                 "#,X,Y,Z\r\n1,1,25,2,50,0,00\r\n",
                 ',',
                 0,
                 FileError("no electrode line was found"),
                 {{1, 0, 0, 0, 0}}},
        // Split again at blanks on every machine: regional commas read under a point too, a
        // single comma per number, commas kept inside fields.
        ReadCase{"BlankSeparatedUnderRegionalPoint",
                 "#\tX\tY\tZ\r\n1\t0,25\t1,50\t-0,25\r\n2 1,5 2 3e1\r\n3 1,5,0 2 3\r\n"
                 "4 1 2\r\n5 a,1 2 3\r\n2002 1,5 2 3\r\n-1 1,5 2 3\r\n#\tA\tB\tM\tN\r\n"
                 "1\t1\t2\t3\t4 \r\n",
                 '.',
                 2,
                 {},
                 {{1, 0.25f, 1.5f, -0.25f, 1}, {2, 1.5f, 2, 30, 2}, {3, 0, 0, 0, 0}}},
        ReadCase{"BlankSeparatedBeyondFloatRange",
                 "#,X,Y,Z\r\n1 1,5 2 3\r\n2 0,5 2 4e40\r\n",
                 '.',
                 1,
                 FileError("line 3: the Z coordinate \"4e40\" is beyond the 32-bit float range"),
                 {{1, 1.5f, 2, 3, 1}, {2, 0.5f, 2, 0, 0}}},
        ReadCase{
            "NulAndBinaryBytes",
            std::string("\x89PNG\0\0\x01#\xff,X\r\n4\0,1,2,3\r\n5,1,2,3\r\n6,\x80,1,1\r\n", 41),
            '.',
            1,
            FileError("not a text file"),
            {{4, 0, 0, 0, 0}, {5, 1, 2, 3, 5}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A missing file, or a missing parent folder, still clears the electrode table: slot 0 gets its
// cleared X and slot 2 becomes undefined. Quadripoles are kept, no message is shown, and busyOff
// counts one per call.
TEST(SequenceFileTest, MissingFileReadsAsEmptyTableSilently) {
    TempFolder folder;
    PlatformRecorder recorder;
    auto seq = ExampleSequence();
    for (const fs::path& name : {folder / "none.txt", folder / "none" / "x.txt"}) {
        EXPECT_EQ(seq->LoadFromFile(name.string()), 0);
        EXPECT_EQ(seq->Cable.NbElectrodes, 0);
        EXPECT_EQ(seq->Cable.Electrodes[2].Defined, 0);
        EXPECT_EQ(seq->Cable.Electrodes[0].X, 99999.0f);
        EXPECT_EQ(seq->NbQuadripoles, 1);
    }
    EXPECT_EQ(recorder.messages, kNoMessage);
    EXPECT_EQ(recorder.busyOff, 2);
}

TEST(SequenceFileTest, UnreadableNameIsAFileError) {
    TempFolder folder;
    PlatformRecorder recorder;
    auto seq = ExampleSequence();
    // A path that exists but is not a regular file is reported, unlike a missing one.
    EXPECT_EQ(seq->LoadFromFile(folder.path().string()), 0);  // a folder, not a file
    EXPECT_EQ(recorder.messages, FileError("it is a folder, not a regular file"));
}

struct RoundTripCase {
    char separator;
    char decimal;
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Both separator settings are crossed with both regional decimals, so the reader must accept every
// combination the writer produces.
TEST_P(RoundTripTest, ElectrodesComeBackRoundedToHundredths) {
    const RoundTripCase& c = GetParam();
    TempFolder folder;
    PlatformRecorder recorder(c.decimal);
    auto seq = std::make_unique<TSequence>();
    Place(*seq, 1, 0.0f, 0.0f, 0.0f);
    Place(*seq, 2, 1.5f, -2.25f, 0.125f);
    Place(*seq, 17, -1234.567f, 10.0f, -0.004f);
    Place(*seq, 1999, 99999.99f, -3.333f, 7.0f);
    // Four slots, 1, 2, 17 and 1999, match the count, so all of them are written.
    seq->Cable.NbElectrodes = 4;
    seq->Quadripoles[0] = Quadripole{1, 2, 17, 1999};
    seq->NbQuadripoles = 1;
    const fs::path file = folder / "trip.txt";
    ASSERT_TRUE(seq->SaveToFile(file.string(), 3, c.separator));

    auto back = std::make_unique<TSequence>();
    // A fresh sequence, so the expected quadripole count of 0 below comes from its defaults and
    // not from the file.
    EXPECT_EQ(back->LoadFromFile(file.string()), 4);
    EXPECT_EQ(recorder.messages, kNoMessage);
    // Values come back as written to two decimals: 0.125f becomes 0.13, -1234.567f becomes
    // -1234.57 and -0.004f becomes 0.
    const Slot expected[] = {{1, 0, 0, 0, 1},
                             {2, 1.5f, -2.25f, 0.13f, 2},
                             {17, -1234.57f, 10, 0, 17},
                             {1999, 99999.99f, -3.33f, 7, 1999}};
    for (const Slot& s : expected) {
        const Electrode& e = back->Cable.Electrodes[s.n];
        EXPECT_FLOAT_EQ(e.X, s.x) << s.n;
        EXPECT_FLOAT_EQ(e.Y, s.y) << s.n;
        EXPECT_FLOAT_EQ(e.Z, s.z) << s.n;
        EXPECT_EQ(e.Defined, s.defined);
    }
    EXPECT_EQ(back->NbQuadripoles, 0);  // the reader never takes quadripoles

    // Writing what was read gives the same file again.
    const fs::path again = folder / "again.txt";
    // The reader drops the quadripoles, so they are copied back by hand to make the two files
    // comparable byte for byte.
    back->Quadripoles[0] = seq->Quadripoles[0];
    back->NbQuadripoles = 1;
    ASSERT_TRUE(back->SaveToFile(again.string(), 3, c.separator));
    EXPECT_EQ(ReadBytes(again), ReadBytes(file));
}

INSTANTIATE_TEST_SUITE_P(SeparatorsAndSettings, RoundTripTest,
                         ::testing::Values(RoundTripCase{',', '.'}, RoundTripCase{' ', '.'},
                                           RoundTripCase{'\t', '.'}, RoundTripCase{',', ','},
                                           RoundTripCase{' ', ','}, RoundTripCase{'\t', ','}));

TEST(SequenceFileTest, ReaderTakesAMillionLines) {
    std::string text = "#,X,Y,Z\r\n";
    constexpr int kLines = 1000000;
    // About 16 bytes per line is reserved, so building the million-line text does not keep
    // reallocating.
    text.reserve(static_cast<size_t>(kLines) * 16);
    for (int i = 0; i < kLines; ++i) {
        // Electrode numbers cycle through 1 to 2000. Every third line is comma-separated and the
        // rest are blank-separated, so one file mixes both forms.
        text += std::to_string(i % 2000 + 1);
        text += i % 3 == 0 ? ",1.25,2,3\r\n" : " 4 5 6\r\n";
    }
    auto seq = std::make_unique<TSequence>();
    // The table is cleared first, giving the reader the same starting state the load tests see
    // through LoadFromFile.
    TCoordinateReader::ClearSlots(seq->Cable);
    const TCoordinateReader::Result result = TCoordinateReader::Read(text, '.', seq->Cable);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.accepted, kLines);
    // Slot 2000 is the highest number the lines use, so it is defined and 2001 is not.
    EXPECT_EQ(seq->Cable.Electrodes[2000].Defined, 2000);
    EXPECT_EQ(seq->Cable.Electrodes[2001].Defined, 0);
}

// Fields split at commas and blanks, and blanks around a comma are trimmed rather than counted.
// Inside quotes a doubled quote gives one quote, and an unclosed quote runs to the end of the
// line. A closing quote ends the field, while a quote in the middle of a field is kept as text. A
// control byte counts as a blank. Six fields give a count of 5, and only the listed texts are
// compared.
TEST(SequenceFileTest, FieldSplitting) {
    const struct {
        const char* line;
        std::vector<std::string> fields;
        int count;
    } cases[] = {
        {" 1 , \"a\"\"b\",,2 ", {"1", "a\"b", "", "2"}, 4},
        {"1,2,3,", {"1", "2", "3", ""}, 4},
        {",1", {"", "1"}, 2},
        {"\"unclosed 1,2", {"unclosed 1,2"}, 1},
        {"\"a\"b", {"a", "b"}, 2},
        {"a\"b c", {"a\"b", "c"}, 2},
        {"\t\x01 ", {}, 0},
        {"1 2 3 4 5 6", {"1", "2", "3", "4"}, 5},
    };
    for (const auto& c : cases) {
        const TCoordinateReader::Fields f = TCoordinateReader::SplitFields(c.line);
        EXPECT_EQ(f.count, c.count) << c.line;
        for (size_t k = 0; k < c.fields.size(); ++k) EXPECT_EQ(f.text[k], c.fields[k]) << c.line;
    }
}

// Saves that fail leave the previous file as it was and tell the user why.
class FailedSaveTest : public ::testing::Test {
  protected:
    // Members are built in declaration order. The file path uses the folder, so the folder must
    // stay declared first. Each test gets a fresh folder.
    TempFolder folder;
    PlatformRecorder recorder;
    std::unique_ptr<TSequence> seq = ExampleSequence();
    const fs::path file = folder / "kept.txt";
    const std::string previous = "previous contents\r\n";

    // Exactly one message is expected, naming the file and carrying the system's error text. A
    // failing ASSERT here returns only from this helper, so the test's other checks still run.
    void ExpectOneMessageWith(const std::string& reason) {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].find(file.filename().string()), std::string::npos)
            << recorder.messages[0];
        EXPECT_NE(recorder.messages[0].find(reason), std::string::npos) << recorder.messages[0];
    }
};

TEST_F(FailedSaveTest, MissingFolder) {
    // The parent folder does not exist, so the save must fail without creating the target.
    const fs::path target = folder / "no-such-folder" / "kept.txt";
    EXPECT_FALSE(seq->SaveToFile(target.string(), 3, ','));
    EXPECT_FALSE(fs::exists(target));
    ExpectOneMessageWith("No such file or directory");
}

// POSIX only: Windows has no file size limit of a process.
#ifndef _WIN32
TEST_F(FailedSaveTest, WriteFailsPartWay) {
    // The existing contents must survive the failed save, which shows the target is not truncated
    // before the new text is complete.
    WriteBytes(file, previous);
    // A file size limit makes the write stop part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Ten bytes is less than the file the example sequence produces, so the write stops part-way.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = seq->SaveToFile(file.string(), 3, ',');
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(file), previous);
    // Only kept.txt remains, so nothing written part-way is left behind in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    ExpectOneMessageWith("File too large");
}
#endif

TEST_F(FailedSaveTest, ReadOnlyFolder) {
    WriteBytes(file, previous);
    // The folder becomes read-only while the file itself stays writable. The save still fails,
    // which shows it needs to create an entry in the folder.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // When the check finds the folder still writable despite the bits, as for a user whose rights
    // override them, the test is skipped.
    if (os::MayWrite(folder.path().string()) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(seq->SaveToFile(file.string(), 3, ','));
    EXPECT_EQ(ReadBytes(file), previous);
    ExpectOneMessageWith("Permission denied");
}

TEST_F(FailedSaveTest, ReadOnlyFile) {
    WriteBytes(file, previous);
    // Here the folder stays writable and only the file is read-only. The save must refuse the file
    // rather than replace it, and must leave no other file behind.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    if (os::MayWrite(file.string()) == 0)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_FALSE(seq->SaveToFile(file.string(), 3, ','));
    EXPECT_EQ(ReadBytes(file), previous);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    ExpectOneMessageWith("Permission denied");
}

TEST_F(FailedSaveTest, TargetIsAFolder) {
    // A folder already occupies the target name. It must survive, and no other entry may appear
    // beside it.
    fs::create_directory(file);
    EXPECT_FALSE(seq->SaveToFile(file.string(), 3, ','));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    ExpectOneMessageWith("Is a directory");
}

// POSIX only: permission bits and symbolic links that every user may make.
#ifndef _WIN32
TEST(SequenceFileTest, ReplacingKeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    PlatformRecorder recorder;
    auto seq = ExampleSequence();
    const fs::path real = folder / "real.txt";
    const fs::path link = folder / "link.txt";
    // The target gets permissions 0640 and is reached through a symbolic link. Saving through the
    // link must keep the link as a link, write into the real file, and keep its permission bits.
    WriteBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    // Sections value 2, so only the quadripole section is written.
    ASSERT_TRUE(seq->SaveToFile(link.string(), 2, ','));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "#,A,B,M,N\r\n1,1,2,3,4 \r\n");
    // Masking with perms::all keeps only the permission bits for the comparison.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(recorder.messages, kNoMessage);
}
#endif

}  // namespace
