// The status-returning file roads: which files are read or written at all, what the status says,
// files carried between machines of either decimal separator, and the writer under injected
// system-call failures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "FileTestSupport.h"
#include "io/SequenceFileIO.h"
#include "io/SystemCalls.h"
#include "io/TextFile.h"
#include "model/Sequence.h"
#include "platform/OperatingSystem.h"

namespace {

namespace fs = std::filesystem;

void Place(TSequence& seq, int32_t n, float x, float y, float z) {
    seq.Cable.Electrodes[n] = Electrode{x, y, z, n};
}

// Three electrodes whose coordinates all need both decimals, and one quadripole.
std::unique_ptr<TSequence> Layout() {
    auto seq = std::make_unique<TSequence>();
    Place(*seq, 1, 0.25f, 1.5f, -0.25f);
    Place(*seq, 2, -1234.57f, 10.0f, 0.0f);
    Place(*seq, 1999, 99999.99f, -3.33f, 7.01f);
    seq->Cable.NbElectrodes = 3;
    seq->Quadripoles[0] = Quadripole{1, 2, 1999, 0};
    seq->NbQuadripoles = 1;
    return seq;
}

void ExpectSameElectrodes(const TCable& read, const TCable& written) {
    for (int32_t n = 1; n < kElectrodeSlots; ++n) {
        const Electrode& a = read.Electrodes[n];
        const Electrode& b = written.Electrodes[n];
        EXPECT_EQ(a.Defined, b.Defined) << "slot " << n;
        if (b.Defined == 0) continue;
        EXPECT_FLOAT_EQ(a.X, b.X) << "slot " << n;
        EXPECT_FLOAT_EQ(a.Y, b.Y) << "slot " << n;
        EXPECT_FLOAT_EQ(a.Z, b.Z) << "slot " << n;
    }
}

// Every pair of the writer's separator and decimal with the reader's decimal reads back the
// same table: a file saved on one machine opens on another.
TEST(SequenceFileIOTest, FilesTravelBetweenDecimalSeparators) {
    TempFolder folder;
    const auto seq = Layout();
    for (const char separator : {',', ' ', '\t'}) {
        for (const char writerDecimal : {'.', ','}) {
            for (const char readerDecimal : {'.', ','}) {
                SCOPED_TRACE(testing::Message()
                             << "separator " << int(separator) << ", written with '"
                             << writerDecimal << "', read with '" << readerDecimal << "'");
                const fs::path file = folder / "travel.txt";
                ASSERT_TRUE(
                    TSequenceFileIO::Write(*seq, file.string(), 3, separator, writerDecimal).ok);
                auto back = std::make_unique<TSequence>();
                const TSequenceFileIO::ReadResult read =
                    TSequenceFileIO::ReadElectrodes(file.string(), readerDecimal, back->Cable);
                EXPECT_TRUE(read.status.ok) << read.status.Text();
                EXPECT_EQ(read.accepted, 3);
                ExpectSameElectrodes(back->Cable, seq->Cable);
            }
        }
    }
}

// How a file case is laid out in the test's folder; returns the name to read.
using Setup = std::function<std::string(const TempFolder&)>;

std::string MakeFile(const TempFolder& folder, const std::string& bytes) {
    WriteBytes(folder / "f.txt", bytes);
    return (folder / "f.txt").string();
}

// A sparse file of `size` bytes of NUL: quick to make whatever its size.
std::string MakeSized(const TempFolder& folder, int64_t size) {
    const fs::path path = folder / "big.txt";
    WriteBytes(path, "");
    fs::resize_file(path, static_cast<uintmax_t>(size));
    return path.string();
}

struct FileCase {
    const char* name;
    Setup setup;
    bool ok;
    bool missing;
    int32_t accepted;
    std::string where;  // status.Where()
};

class FileCaseTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCaseTest, ReadsOrSaysWhy) {
    const FileCase& c = GetParam();
    TempFolder folder;
    const std::string name = c.setup(folder);
    auto seq = std::make_unique<TSequence>();
    Place(*seq, 5, 1, 1, 1);  // cleared whatever happens
    const TSequenceFileIO::ReadResult read = TSequenceFileIO::ReadElectrodes(name, '.', seq->Cable);
    EXPECT_EQ(read.status.ok, c.ok) << read.status.Text();
    EXPECT_EQ(read.missing, c.missing);
    EXPECT_EQ(read.accepted, c.accepted);
    EXPECT_EQ(read.status.Where(), c.where);
    EXPECT_EQ(read.status.fileName, name);
    EXPECT_EQ(read.status.message, c.ok ? "" : "Coordinate file error");
    EXPECT_EQ(seq->Cable.Electrodes[5].Defined, c.accepted > 0 ? 5 : 0);
}

const std::string kFiveElectrode = "#,X,Y,Z\r\n5,1,1,1\r\n";

// FIFOs, devices and symbolic links are POSIX cases.
const FileCase kFileCases[] = {
FileCase{"Regular", [](const TempFolder& f) { return MakeFile(f, kFiveElectrode); }, true,
             false, 1, ""},
#ifndef _WIN32
    FileCase{"LinkToRegular",
             [](const TempFolder& f) {
                 MakeFile(f, kFiveElectrode);
                 fs::create_symlink("f.txt", f / "link.txt");
                 return (f / "link.txt").string();
             },
             true, false, 1, ""},
#endif
    FileCase{"Missing", [](const TempFolder& f) { return (f / "none.txt").string(); }, false,
             true, 0, "the file does not exist"},
    FileCase{"MissingFolder",
             [](const TempFolder& f) { return (f / "none" / "x.txt").string(); }, false, true,
             0, "the file does not exist"},
#ifndef _WIN32
    FileCase{"DanglingLink",
             [](const TempFolder& f) {
                 fs::create_symlink("gone.txt", f / "link.txt");
                 return (f / "link.txt").string();
             },
             false, true, 0, "the file does not exist"},
#endif
    FileCase{"Folder", [](const TempFolder& f) { return f.path().string(); }, false, false, 0,
             "it is a folder, not a regular file"},
#ifndef _WIN32
    // Opening a FIFO would wait for a writer forever: refused without opening.
    FileCase{"Fifo",
             [](const TempFolder& f) {
                 const fs::path p = f / "pipe";
                 EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
                 return p.string();
             },
             false, false, 0, "it is a FIFO (named pipe), not a regular file"},
    // /dev/zero would be read until memory runs out.
    FileCase{"Device", [](const TempFolder&) { return std::string("/dev/zero"); }, false, false,
             0, "it is a device, not a regular file"},
#endif
    FileCase{"AtTheBound",
             [](const TempFolder& f) { return MakeSized(f, TTextFile::kDefaultLimit); }, false,
             false, 0, "not a text file"},
    FileCase{"BeyondTheBound",
             [](const TempFolder& f) { return MakeSized(f, TTextFile::kDefaultLimit + 1); },
             false, false, 0, "the file is larger than the 16 MB bound"},
    FileCase{"BinaryContent",
             [](const TempFolder& f) {
                 return MakeFile(f, std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0#\0X\0\0",
                                                15));
             },
             false, false, 0, "not a text file"},
    FileCase{"BadCoordinate",
             [](const TempFolder& f) {
                 return MakeFile(f,
                                 "#,X,Y,Z\r\n5,1,1,1\r\n\r\n# A B M N\r\n6 1 \"1,2,3\" 1\r\n");
             },
             false, false, 1, "line 5: the Y coordinate \"1,2,3\" is not a number"},
    FileCase{"LongBinaryField",
             [](const TempFolder& f) {
                 return MakeFile(
                     f, "#,X,Y,Z\r\n7,\"\x01\xe9" + std::string(50, 'x') + "\",1,1\r\n");
             },
             false, false, 0,
             "line 2: the X coordinate \"??" + std::string(38, 'x') + "...\" is not a number"},
    FileCase{
        "NoElectrodeLine",
        [](const TempFolder& f) { return MakeFile(f, "#,X,Y,Z\r\n2002,1,1,1\r\n1,2\r\n"); },
        false, false, 0, "no electrode line was found"},
    FileCase{"NoHeader",
             [](const TempFolder& f) { return MakeFile(f, "1,1,1,1\r\n2,2,2,2\r\n"); }, false,
             false, 0, "no electrode section header"}};

INSTANTIATE_TEST_SUITE_P(
    Files, FileCaseTest, ::testing::ValuesIn(kFileCases),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(SequenceFileIOTest, TextFileBoundIsCheckedBeforeAndWhileReading) {
    TempFolder folder;
    WriteBytes(folder / "ten.txt", "0123456789");
    const struct {
        int64_t limit;
        bool ok;
        std::string detail;
    } cases[] = {
        {10, true, ""},
        {9, false, "the file is larger than the 9 bytes bound"},
        {0, false, "the file is larger than the 0 bytes bound"},
    };
    for (const auto& c : cases) {
        const TTextFile::Result r = TTextFile::Read((folder / "ten.txt").string(), "E", c.limit);
        EXPECT_EQ(r.status.ok, c.ok) << c.limit;
        EXPECT_EQ(r.status.detail, c.detail) << c.limit;
        EXPECT_EQ(r.text, c.ok ? "0123456789" : "") << c.limit;
    }
#ifndef _WIN32
    // A file that reports no size (as /proc files do) is still held to the bound.
    const TTextFile::Result proc = TTextFile::Read("/proc/self/maps", "E", 16);
    EXPECT_FALSE(proc.status.ok);
    EXPECT_EQ(proc.status.detail, "the file is larger than the 16 bytes bound");
#endif

    EXPECT_EQ(TTextFile::SizeText(TTextFile::kDefaultLimit), "16 MB");
    EXPECT_EQ(TTextFile::SizeText(2048), "2 KB");
    EXPECT_EQ(TTextFile::SizeText(1500), "1500 bytes");
}

// ---- Writing ----

class SaveTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TSequence> seq = Layout();
    const fs::path file = folder / "kept.txt";
    const std::string previous = "previous contents\r\n";
    const std::string expected = TSequenceFileIO::Format(*seq, 3, ',', '.');

    TFileStatus Save(const fs::path& name) {
        return TSequenceFileIO::Write(*seq, name.string(), 3, ',', '.');
    }
};

TEST_F(SaveTest, NonFiniteCoordinatesRefuseTheSave) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int32_t slot;
        Electrode e;
        std::string detail;
    } cases[] = {
        {2, {inf, 0, 0, 2}, "Electrode 2 has a coordinate that is not a finite number (X = INF)"},
        {7, {0, -inf, 0, 7}, "Electrode 7 has a coordinate that is not a finite number (Y = -INF)"},
        {1999,
         {0, 0, nan, 1999},
         "Electrode 1999 has a coordinate that is not a finite number (Z = NAN)"},
    };
    WriteBytes(file, previous);
    for (const auto& c : cases) {
        auto bad = Layout();
        bad->Cable.Electrodes[c.slot] = c.e;
        for (const fs::path& name : {file, folder / "new.txt"}) {
            const TFileStatus status = TSequenceFileIO::Write(*bad, name.string(), 1, ',', '.');
            EXPECT_FALSE(status.ok);
            EXPECT_EQ(status.message, "Cannot write file \"" + name.string() + "\".");
            EXPECT_EQ(status.detail, c.detail);
        }
        // Not written, so not refused: the quadripole section alone.
        EXPECT_TRUE(TSequenceFileIO::Write(*bad, (folder / "q.txt").string(), 2, ',', '.').ok);
    }
    EXPECT_EQ(ReadBytes(file), previous);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kept.txt", "q.txt"}));

    // Slot 2000 is never written: its infinity does not matter.
    seq->Cable.Electrodes[2000] = Electrode{inf, 0, 0, 2000};
    EXPECT_TRUE(Save(file).ok);
}

// FIFOs, devices, symbolic links, owners and modes: POSIX cases.
#ifndef _WIN32
TEST_F(SaveTest, OnlyRegularFilesAreReplaced) {
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path device = folder / "null";
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const fs::path linkToFifo = folder / "to-pipe";
    fs::create_symlink("pipe", linkToFifo);
    const fs::path sub = folder / "sub";
    fs::create_directory(sub);

    const struct {
        fs::path name;
        std::string detail;
    } refused[] = {
        {fifo, "Not a regular file"},
        {linkToFifo, "Not a regular file"},
        {sub, "Is a directory"},
        {device, "Not a regular file"},
    };
    for (const auto& c : refused) {
        if (c.name == device && !haveDevice) continue;
        const TFileStatus status = Save(c.name);
        EXPECT_FALSE(status.ok) << c.name;
        EXPECT_EQ(status.message, "Cannot create file \"" + c.name.string() + "\".");
        EXPECT_EQ(status.detail, c.detail);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(linkToFifo));
    EXPECT_TRUE(fs::is_directory(sub));
    if (haveDevice) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

TEST_F(SaveTest, LinksAreFollowed) {
    fs::create_directory(folder / "data");
    const struct {
        const char* name;
        const char* points;   // where the link points, relative to the folder
        const char* written;  // the file that gets the text, relative to the folder
    } cases[] = {
        {"relative", "data/a.txt", "data/a.txt"},
        {"dangling", "data/new.txt", "data/new.txt"},
        {"chain", "relative", "data/a.txt"},
    };
    WriteBytes(folder / "data" / "a.txt", previous);
    for (const auto& c : cases) {
        fs::create_symlink(c.points, folder / c.name);
        ASSERT_TRUE(Save(folder / c.name).ok) << c.name;
        EXPECT_TRUE(fs::is_symlink(folder / c.name)) << c.name;
        EXPECT_EQ(ReadBytes(folder / c.written), expected) << c.name;
    }
    // A dangling link into a missing folder, and a loop, fail and leave the links alone.
    fs::create_symlink("nowhere/x.txt", folder / "lost");
    fs::create_symlink("loop", folder / "loop");
    EXPECT_EQ(Save(folder / "lost").detail, "No such file or directory");
    EXPECT_EQ(Save(folder / "loop").detail, "Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(folder / "lost"));
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"chain", "dangling", "data", "loop", "lost", "relative"}));
}
#endif

// A rename cannot keep a hard link: the saved name gets the new text, the other name keeps the
// old one, so that a failed save never harms either.
TEST_F(SaveTest, HardLinkIsSplit) {
    WriteBytes(file, previous);
    fs::create_hard_link(file, folder / "other.txt");
    ASSERT_TRUE(Save(file).ok);
    EXPECT_EQ(ReadBytes(file), expected);
    EXPECT_EQ(ReadBytes(folder / "other.txt"), previous);
    EXPECT_EQ(fs::hard_link_count(file), 1u);
    EXPECT_EQ(fs::hard_link_count(folder / "other.txt"), 1u);
}

#ifndef _WIN32
TEST_F(SaveTest, ReplacedFileKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    WriteBytes(file, previous);
    ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(Save(file).ok);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(file), expected);
}

// Another user saves over a file in a folder both may write: the owner is kept where the system
// allows it and the status says so where it does not; in a sticky folder, where no rename over
// another user's file is allowed, the save still succeeds. Root plays the other user in a child.
TEST_F(SaveTest, AnotherUsersSaveKeepsOrReportsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may act as two users";
    constexpr uid_t kOwner = 4321, kSaver = 4322;
    constexpr gid_t kGroup = 8765;
    const struct {
        const char* name;
        mode_t folderMode;
        bool ownerKept;
    } cases[] = {
        {"SharedFolder", 0777, false},
        {"StickyFolder", 01777, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(folder.path().c_str(), c.folderMode), 0);
        WriteBytes(file, previous);
        ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            if (::setgid(kSaver) != 0 || ::setuid(kSaver) != 0) ::_exit(3);
            const TFileStatus saved = Save(file);
            const std::string report = (saved.ok ? "ok|" : "failed|") + saved.Text() + "|" +
                                       saved.warning;
            (void)!::write(pipeFds[1], report.data(), report.size());
            ::_exit(saved.ok ? 0 : 1);
        }
        ::close(pipeFds[1]);
        std::string report;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
        EXPECT_EQ(ReadBytes(file), expected);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid == kOwner && info.st_gid == kGroup, c.ownerKept) << report;
        const bool warned = report.find("could not be kept") != std::string::npos;
        EXPECT_EQ(warned, !c.ownerKept) << report;
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
    }
    ::chmod(folder.path().c_str(), 0755);
}

// The id of a process that has ended.
long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A process that runs while the object lives.
class RunningProcess {
  public:
    long id() const { return static_cast<long>(::getppid()); }
};
#else
// A process that has not ended while the object lives: a command interpreter started suspended.
class RunningProcess {
  public:
    RunningProcess() {
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        EXPECT_TRUE(::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                                     nullptr, nullptr, &startup, &child_));
    }
    ~RunningProcess() {
        ::TerminateProcess(child_.hProcess, 0);
        ::WaitForSingleObject(child_.hProcess, INFINITE);
        ::CloseHandle(child_.hThread);
        ::CloseHandle(child_.hProcess);
    }
    long id() const { return static_cast<long>(child_.dwProcessId); }

  private:
    PROCESS_INFORMATION child_{};
};

long EndedProcess() {
    RunningProcess process;
    return process.id();
}
#endif

// This computer's name as the writer puts it in temporary names.
std::string HostTag() {
    const std::string name = os::HostName();
    EXPECT_FALSE(name.empty());
    std::string tag;
    for (const char c : name) {
        if (tag.size() == 64) break;
        tag.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_');
    }
    return tag.empty() ? "host" : tag;
}

// Only this computer's temporary files of ended saves go: a network folder holds other
// computers' saves, whose process ids mean nothing here, and names of earlier versions, which
// tell no computer.
TEST_F(SaveTest, StaleTemporaryFilesOfEndedSavesAreRemoved) {
    const RunningProcess running;
    const std::string deadPid = std::to_string(EndedProcess());
    const std::string dead = ".rovorad-save-" + HostTag() + "-" + deadPid + "-3.tmp";
    const std::string alive = ".rovorad-save-" + HostTag() + "-" + std::to_string(running.id()) +
                              "-0.tmp";
    const std::vector<std::string> kept = {".rovorad-save-x-1.tmp",
                                           ".rovorad-save-12.tmp",
                                           "notes.rovorad-save-1-1.tmp",
                                           alive,
                                           ".rovorad-save-" + deadPid + "-3.tmp",
                                           ".rovorad-save-elsewhere-" + deadPid + "-3.tmp",
                                           ".rovorad-save-" + HostTag() + "x-" + deadPid + "-3.tmp"};
    WriteBytes(folder / dead, "half");
    for (const std::string& name : kept) WriteBytes(folder / name, "other");
    fs::create_directory(folder / "deeper");
    WriteBytes(folder / "deeper" / dead, "not this folder");

    ASSERT_TRUE(Save(file).ok);
    std::vector<std::string> expectedNames = kept;
    expectedNames.push_back("deeper");
    expectedNames.push_back("kept.txt");
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(folder.Names(), expectedNames);
    EXPECT_TRUE(fs::exists(folder / "deeper" / dead));
}

// ---- The writer under injected system-call failures ----

// Puts a changed system-call table in force for one test.
class InjectedCalls {
  public:
    explicit InjectedCalls(const std::function<void(TSystemCalls&)>& change) {
        TSystemCalls calls = TSystemCalls::System();
        change(calls);
        previous_ = TSystemCalls::Replace(calls);
    }
    ~InjectedCalls() { TSystemCalls::Replace(previous_); }

  private:
    TSystemCalls previous_{};
};

// A full quota; Windows has no such error number, and a full disk stands in for it.
#ifdef EDQUOT
constexpr int kQuotaError = EDQUOT;
#else
constexpr int kQuotaError = ENOSPC;
#endif

// State the fake calls share (they are plain function pointers).
int gCalls = 0;

struct FaultCase {
    const char* name;
    std::function<void(TSystemCalls&)> change;
    std::string message;  // "" for success
    std::string detail;   // the reason in the GNU C library's words
    int error;            // its error number
};

// The reason the writer gives: the system's words, which differ between C runtimes.
std::string ExpectedReason(const FaultCase& c) {
#ifdef __GLIBC__
    return c.detail;
#else
    return c.error == 0 ? std::string() : std::generic_category().message(c.error);
#endif
}

class WriterFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WriterFaultTest, OldFileSurvivesAndTheReasonIsTold) {
    const FaultCase& c = GetParam();
    TempFolder folder;
    auto seq = Layout();
    const fs::path file = folder / "kept.txt";
    WriteBytes(file, "previous");
    gCalls = 0;
    TFileStatus status;
    {
        const InjectedCalls injected(c.change);
        status = TSequenceFileIO::Write(*seq, file.string(), 3, '\t', ',');
    }
    EXPECT_EQ(status.ok, c.message.empty());
    EXPECT_EQ(status.message, c.message.empty() ? "" : c.message + " \"" + file.string() + "\".");
    EXPECT_EQ(status.detail, ExpectedReason(c));
    EXPECT_EQ(ReadBytes(file),
              c.message.empty() ? TSequenceFileIO::Format(*seq, 3, '\t', ',') : "previous");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriterFaultTest,
    ::testing::Values(
        // A write that takes nothing would loop forever: a failure, with the system's reason or
        // an input/output error when the system gave none.
        FaultCase{"WriteReturnsZero",
                  [](TSystemCalls& s) {
                      // Past the first call it answers a reason of its own, so that a writer
                      // that tried again shows it.
                      s.write = [](int, const void*, size_t) -> ssize_t {
                          errno = ++gCalls > 1 ? E2BIG : 0;
                          return gCalls > 1000 ? -1 : 0;
                      };
                  },
                  "Cannot write file", "Input/output error", EIO},
        FaultCase{"WriteReturnsZeroWithReason",
                  [](TSystemCalls& s) {
                      s.write = [](int, const void*, size_t) -> ssize_t {
                          errno = ENOSPC;
                          return 0;
                      };
                  },
                  "Cannot write file", "No space left on device", ENOSPC},
        FaultCase{"DiskFullPartWay",
                  [](TSystemCalls& s) {
                      s.write = [](int fd, const void* data, size_t size) -> ssize_t {
                          if (++gCalls == 1) return os::Write(fd, data, size / 2);
                          errno = ENOSPC;
                          return -1;
                      };
                  },
                  "Cannot write file", "No space left on device", ENOSPC},
        // Short writes and interruptions are carried on, not failures.
        FaultCase{"ShortWritesAndInterruptions",
                  [](TSystemCalls& s) {
                      s.write = [](int fd, const void* data, size_t size) -> ssize_t {
                          if (++gCalls % 3 == 0) {
                              errno = EINTR;
                              return -1;
                          }
                          return os::Write(fd, data, size > 7 ? 7 : size);
                      };
                  },
                  "", "", 0},
        FaultCase{"FsyncFails",
                  [](TSystemCalls& s) {
                      s.fsync = [](int) {
                          errno = EIO;
                          return -1;
                      };
                  },
                  "Cannot write file", "Input/output error", EIO},
        FaultCase{"CloseFails",
                  [](TSystemCalls& s) {
                      s.close = [](int fd) {
                          os::Close(fd);
                          errno = kQuotaError;
                          return -1;
                      };
                  },
                  "Cannot write file", "Disk quota exceeded", kQuotaError},
        FaultCase{"RenameFails",
                  [](TSystemCalls& s) {
                      s.rename = [](const char*, const char*) {
                          errno = EXDEV;
                          return -1;
                      };
                  },
                  "Cannot replace file", "Invalid cross-device link", EXDEV}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
