// Every writer of the command line on a full disk and on a full standard output: exit 1 with the
// system's reason, the old file as it was, nothing left behind. The full disk is a small tmpfs
// the test mounts (root only; skipped elsewhere) and takes away again.

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ProcessFixture.h"

namespace {

namespace fs = std::filesystem;

// Mounts a 512 KiB tmpfs at "disk" inside the test folder and unmounts it afterwards. The test is
// skipped unless the effective user id is 0, or when the mount call fails. mounted_ ensures that
// TearDown unmounts only what SetUp mounted.
class FullDisk : public TProcessTest {
  protected:
    void SetUp() override {
        TProcessTest::SetUp();
        disk_ = folder_ / "disk";
        fs::create_directory(disk_);
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        // nosuid and nodev keep the test disk from honouring set-id bits or device files.
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        // MNT_DETACH detaches the mount even if something still holds it open, so TearDown does
        // not fail on a busy disk.
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        TProcessTest::TearDown();
    }

    // Fills what room is left on the disk.
    void Fill() const {
        // Writes up to 1024 blocks of 4096 bytes, which is 4 MiB, eight times the disk, and stops
        // at the first failed write. The ASSERT inside this void helper returns only from Fill,
        // not from the calling test.
        std::ofstream filler(disk_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 1024 && filler; ++i) filler.write(block.data(), block.size());
        filler.flush();
        ASSERT_FALSE(filler.good()) << "the disk did not fill";
    }
    // Sorted, so that two listings compare equal whatever order the directory yields.
    std::vector<std::string> DiskNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(disk_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string OnDisk(const std::string& name) const { return (disk_ / name).string(); }

    fs::path disk_;
    bool mounted_ = false;
};

// Each writer targets a file on the disk that already holds "old NAME". Once the disk is full,
// each run must exit 1 naming ENOSPC on one line of stderr. It must also leave the old content in
// place and add or remove no name on the disk, such as a leftover temporary file.
TEST_F(FullDisk, EveryWriterFailsAndKeepsTheOldFile) {
    const std::string sequence = File("seq.txt");
    // The input sequence is written to the ordinary folder before the small disk is filled.
    ASSERT_EQ(Run({"compute", "--line", "64", "--spacing", "1:1-8", "-o", sequence}).status, 0);
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool plot;
    } cases[] = {
        {"seq.txt", {"compute", "--line", "64", "--spacing", "1:1-8", "-o", OnDisk("seq.txt")}, false},
        {"pair.csv",
         {"compute", "--line", "64", "--spacing", "1:1-8", "--format", "csv", "-o",
          OnDisk("pair.csv")}, false},
        {"conv.shm", {"convert", sequence, "-o", OnDisk("conv.shm"), "--format", "pygimli"}, false},
        {"sched.dat",
         {"schedule", sequence, "--channels", "4", "-o", OnDisk("sched.dat"), "--format", "r2"}, false},
        {"pic.svg", {"plot", sequence, "-o", OnDisk("pic.svg")}, true},
        {"pic.png", {"plot", sequence, "-o", OnDisk("pic.png")}, true},
    };
    // The old files are written before Fill, while there is still room.
    for (const auto& c : cases) WriteBytes(disk_ / c.name, std::string("old ") + c.name);
    Fill();
    const std::vector<std::string> before = DiskNames();
    for (const auto& c : cases) {
#ifndef ROVORAD_HAS_PLOT
        // Without plot support the svg and png cases are not run.
        if (c.plot) continue;
#endif
        const TProcessOutcome run = Run(c.args);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos)
            << c.name << "\n" << run.err;
        // One line, the program's own: no note of a library, no "Unknown error".
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << run.err;
        EXPECT_EQ(run.err.find("libpng"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(disk_ / c.name), std::string("old ") + c.name) << c.name;
        EXPECT_EQ(DiskNames(), before) << c.name;
    }
}

// The shell, not the program, opens the redirect onto the full disk. exec makes the shell's exit
// status the program's own, and a death by signal reads as -1.
TEST_F(FullDisk, StandardOutputOnAFullDiskFails) {
    const std::string sequence = File("seq.txt");
    ASSERT_EQ(Run({"compute", "--line", "200", "--spacing", "1:1-30", "-o", sequence}).status, 0);
    Fill();
    const std::string command = "exec " + Quote(ROVORAD_BINARY) + " positions " + Quote(sequence) +
                                " --csv >" + Quote(OnDisk("pos.csv")) + " 2>" +
                                Quote(File("err"));
    const int raw = std::system(("sh -c " + Quote(command)).c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_EQ(ReadBytes(File("err")),
              "rovorad: cannot write to standard output: No space left on device\n");
}

// /dev/full takes nothing: every verb's output fails, whatever its kind.
TEST_F(TProcessTest, StandardOutputToDevFullFails) {
    const std::string sequence = File("seq.txt");
    ASSERT_EQ(Run({"compute", "--line", "24", "-o", sequence}).status, 0);
    const std::vector<std::vector<std::string>> runs = {
        {"help"},
        {"--version"},
        {"compute", "--line", "24", "--json"},
        {"stats", sequence, "--json"},
        {"positions", sequence},
        {"schedule", sequence, "--channels", "4"},
        {"convert", sequence, "-o", File("out.csv"), "--format", "csv"},
    };
    for (const auto& args : runs) {
        std::string command = "exec " + Quote(ROVORAD_BINARY);
        for (const std::string& a : args) command += " " + Quote(a);
        // Standard error goes to a file, so the message can be compared byte for byte.
        command += " >/dev/full 2>" + Quote(File("err"));
        const int raw = std::system(("sh -c " + Quote(command)).c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << args[0];
        EXPECT_EQ(ReadBytes(File("err")),
                  "rovorad: cannot write to standard output: No space left on device\n")
            << args[0];
    }
}

// A pseudo file system makes no new files: the message says so rather than "No such file".
TEST_F(TProcessTest, PseudoFileSystemSaysWhy) {
    // Writing over /proc/version must exit 1 with the full message naming /proc as the folder that
    // refuses new files.
    const TProcessOutcome run = Run({"compute", "--line", "8", "-o", "/proc/version"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "rovorad: /proc/version: Cannot create file \"/proc/version\".: the folder "
                       "\"/proc\" does not let new files be made in it\n");
}

}  // namespace
