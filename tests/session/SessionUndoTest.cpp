// Snapshots for undo and redo: whatever changed, restoring a snapshot gives back the very file
// and the list's state of the moment it was taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/OperatingSystem.h"
#include "session/SurveySession.h"

namespace {

namespace fs = std::filesystem;

// A file of this process in the temporary folder: test programs of other builds may run beside.
std::string TempFile(const std::string& name) {
    // The name also carries a caller's tag, so the four saves of one test ("before", "after",
    // "undone", "redone") never overwrite each other's file.
    return (fs::temp_directory_path() /
            ("rovorad-undo-" + std::to_string(os::ProcessId()) + "-" + name))
        .string();
}

// Returns the whole saved file as raw bytes and deletes it afterwards. Every call saves with the
// same arguments, so two sessions in the same state give equal strings, and a difference anywhere
// in the file fails the comparison.
std::string SavedBytes(TSurveySession& session, const std::string& name) {
    const std::string path = TempFile(name);
    const TFileStatus saved = session.Save(path, 3, ',', '.');
    EXPECT_TRUE(saved.ok) << saved.Text();
    std::ostringstream bytes;
    {
        // Closed before the removal: Windows refuses to remove a file that is still open.
        std::ifstream in(path, std::ios::binary);
        bytes << in.rdbuf();
    }
    fs::remove(path);
    return bytes.str();
}

// 24 electrodes numbered along a 1 m line through the node grid, dipole-dipole levels 1..6,
// computed.
void ComputedLine(TSurveySession& session) {
    // Only sizeX is set; the rest of the definition keeps its defaults.
    TGridDefinition definition;
    definition.sizeX = 24;
    ASSERT_TRUE(session.DefineGrid(definition).ok);
    session.Grid().SetText(1, 1, "1");
    ASSERT_TRUE(session.NumberRun(1, 1, 24, 1, 1, 1, true, 1).ok);
    ASSERT_TRUE(session.Collect().ok);
    ASSERT_TRUE(session.SetArrayType("dd").ok);
    ASSERT_TRUE(session.SetSpacing(0, 1, {1, 2, 3, 4, 5, 6}).ok);
    // The result is discarded: callers only need a computed list that is not stale, which the undo
    // test then saves as its "before" bytes.
    session.Compute();
}

// One edit applied to the computed line. staleAfter must match ListIsStale right after the edit
// and again after the redo snapshot is restored.
struct ChangeCase {
    const char* name;
    std::function<void(TSurveySession&)> change;
    bool staleAfter;  // the list no longer matches after the change
};

class SnapshotTest : public ::testing::TestWithParam<ChangeCase> {};

// Takes the undo snapshot, applies the change, then takes the redo snapshot. Restoring each in
// turn must bring back the saved bytes, settings, staleness and shown cell count of its moment.
TEST_P(SnapshotTest, UndoAndRedoGiveTheSameBytes) {
    const ChangeCase& c = GetParam();
    TSurveySession session;
    ComputedLine(session);
    const std::string before = SavedBytes(session, "before");
    const TSurveySettings settingsBefore = session.Settings();
    const TSurveySnapshot undo = session.Snapshot();

    c.change(session);
    // ASSERT rather than EXPECT, so a case whose change leaves the wrong staleness stops before
    // the restore checks run.
    ASSERT_EQ(session.ListIsStale(), c.staleAfter);
    const TSurveySnapshot redo = session.Snapshot();
    // Each change must alter the survey as SameSurvey sees it; otherwise the round trip would pass
    // without testing anything.
    EXPECT_FALSE(redo.SameSurvey(undo));
    const std::string after = SavedBytes(session, "after");
    // Changes such as Smaller or Clear alter how many cells are shown, so the redo check compares
    // against this count rather than the 24 ComputedLine leaves.
    const int32_t shownAfter = session.Grid().CountShown();

    session.Restore(undo);
    EXPECT_EQ(SavedBytes(session, "undone"), before);
    // The undo snapshot was taken right after Compute, so the list must come back fresh even when
    // the change made it stale.
    EXPECT_FALSE(session.ListIsStale());
    EXPECT_EQ(session.Settings(), settingsBefore);
    EXPECT_EQ(session.Grid().CountShown(), 24);
    EXPECT_TRUE(session.Snapshot().SameSurvey(undo));

    // Restoring redo after undo shows that a snapshot does not depend on restores done after it
    // was taken.
    session.Restore(redo);
    EXPECT_EQ(SavedBytes(session, "redone"), after);
    EXPECT_EQ(session.ListIsStale(), c.staleAfter);
    EXPECT_EQ(session.Grid().CountShown(), shownAfter);
    EXPECT_TRUE(session.Snapshot().SameSurvey(redo));
}

// staleAfter is false where the change ends with a new list (Compute, ComputeList, ReplaceList) or
// with NewSurvey. It is true where electrodes, channels, array type or grid change without
// recomputing.
INSTANTIATE_TEST_SUITE_P(
    Changes, SnapshotTest,
    ::testing::Values(
        ChangeCase{"ArrayType", [](TSurveySession& s) { ASSERT_TRUE(s.SetArrayType("wenner").ok); },
                   true},
        ChangeCase{"ArrayTypeComputed",
                   [](TSurveySession& s) {
                       ASSERT_TRUE(s.SetArrayType("wenner").ok);
                       s.Compute();
                   },
                   false},
        ChangeCase{"Channels", [](TSurveySession& s) { ASSERT_TRUE(s.SetChannels(8).ok); }, true},
        ChangeCase{"CellEdit",
                   [](TSurveySession& s) {
                       s.Grid().SetText(6, 1, "2000");
                       s.CheckCell(6, 1, "6");
                       s.Grid().SetText(24, 1, "");
                       // The cell edits reach the electrodes only through Collect; the list goes
                       // stale at that point.
                       ASSERT_TRUE(s.Collect().ok);
                   },
                   true},
        ChangeCase{"Clear", [](TSurveySession& s) { s.ClearElectrodes(); }, true},
        ChangeCase{"ColumnMoved",
                   [](TSurveySession& s) {
                       s.Grid().MoveColumn(1, 24);
                       ASSERT_TRUE(s.Collect().ok);
                   },
                   true},
        ChangeCase{"Respaced",
                   [](TSurveySession& s) {
                       // Unlike the cell edits, DefineGrid alone makes the list stale, with no
                       // Collect call.
                       ASSERT_TRUE(s.DefineGrid({2.5, 0.0, 24, 1.0, 0.0, 1, false}).ok);
                   },
                   true},
        ChangeCase{"Smaller",
                   [](TSurveySession& s) {
                       ASSERT_TRUE(s.DefineGrid({1.0, 0.0, 20, 1.0, 0.0, 1, false}).ok);
                   },
                   true},
        ChangeCase{"Appended",
                   [](TSurveySession& s) {
                       // The settings are copied, changed and applied as a whole. The ComputeList
                       // that follows appends Wenner to the existing list, so the list ends fresh.
                       TSurveySettings settings = s.Settings();
                       settings.SelectArrayType(kWenner);
                       settings.list.append = true;
                       ASSERT_TRUE(s.Apply(settings).ok);
                       s.ComputeList();
                   },
                   false},
        ChangeCase{"ListReplaced",
                   [](TSurveySession& s) { s.ReplaceList({{1, 2, 3, 4}, {2, 3, 4, 5}}); },
                   false},
        ChangeCase{"NewSurvey", [](TSurveySession& s) { s.NewSurvey(); }, false},
        ChangeCase{"OtherFileOpened",
                   [](TSurveySession& s) {
                       // The opened file comes from a different session, so its saved bytes differ
                       // from the computed line. It is removed right after Open, so restoring
                       // snapshots cannot rely on it still existing.
                       TSurveySession other;
                       ASSERT_TRUE(other.SetLine(12, 3.0).ok);
                       const std::string path = TempFile("open.txt");
                       ASSERT_TRUE(other.Save(path, 1, ',', '.').ok);
                       ASSERT_TRUE(s.Open(path, '.').ok);
                       fs::remove(path);
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Staleness is stored in the snapshot, not worked out again on restore. Recomputing the same table
// afterwards makes the list fresh again.
TEST(SnapshotTest, StaleListComesBackStale) {
    TSurveySession session;
    ComputedLine(session);
    session.Grid().SetText(24, 1, "");
    ASSERT_TRUE(session.Collect().ok);
    ASSERT_TRUE(session.ListIsStale());
    const TSurveySnapshot stale = session.Snapshot();
    session.Compute();
    ASSERT_FALSE(session.ListIsStale());
    session.Restore(stale);
    EXPECT_TRUE(session.ListIsStale());
    // The same table computed again matches, as it would have before.
    session.Compute();
    EXPECT_FALSE(session.ListIsStale());
}

// Work to save: electrodes, cells and the list; not a setting or an empty grid's definition.
TEST(SnapshotTest, SameWorkLeavesSettingsAside) {
    // Changing the array type and defining an empty grid leave SameWork true but break SameSurvey.
    // Writing one cell text breaks SameWork.
    TSurveySession session;
    const TSurveySnapshot empty = session.Snapshot();
    ASSERT_TRUE(session.SetArrayType("wenner").ok);
    ASSERT_TRUE(session.DefineGrid({2.0, 5.0, 12, 1.0, 0.0, 3, false}).ok);
    EXPECT_TRUE(session.Snapshot().SameWork(empty));
    EXPECT_FALSE(session.Snapshot().SameSurvey(empty));
    session.Grid().SetText(3, 2, "7");
    EXPECT_FALSE(session.Snapshot().SameWork(empty));
    ComputedLine(session);
    const TSurveySnapshot computed = session.Snapshot();
    // Changing the array type after ComputedLine leaves the work equal; the following Compute
    // produces a Wenner list, and that changes it.
    ASSERT_TRUE(session.SetArrayType("wenner").ok);
    EXPECT_TRUE(session.Snapshot().SameWork(computed));
    session.Compute();
    EXPECT_FALSE(session.Snapshot().SameWork(computed));
}

// Restore brings back the list origin along with the list. NewSurvey empties electrodes and list
// and resets settings to defaults. Restoring a default-constructed, Empty snapshot leaves the
// session as it was.
TEST(SnapshotTest, ImportedOriginAndEmptySnapshot) {
    TSurveySession session;
    ComputedLine(session);
    const TSurveySnapshot computed = session.Snapshot();
    session.ReplaceList({{1, 2, 3, 4}});
    ASSERT_EQ(session.ListOrigin(), TListOrigin::kImported);
    session.Restore(computed);
    EXPECT_EQ(session.ListOrigin(), TListOrigin::kComputed);
    session.NewSurvey();
    EXPECT_EQ(session.ElectrodeCount(), 0);
    EXPECT_EQ(session.Sequence().NbQuadripoles, 0);
    EXPECT_EQ(session.Settings(), TSurveySettings{});
    session.Restore(computed);
    const TSurveySnapshot none;
    EXPECT_TRUE(none.Empty());
    EXPECT_FALSE(none.SameSurvey(computed));
    session.Restore(none);
    EXPECT_TRUE(session.Snapshot().SameSurvey(computed));
}

}  // namespace
