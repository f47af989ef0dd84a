#pragma once
// Drives the main window in the desktop tests as a user does: clicks, typed text, keys, drags.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "support/UiTestSupport.h"
#include "ui/Incgrid.h"
#include "ui/Main.h"
#include "ui/NodeGridDelegate.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"

namespace uitest {

// Runs `act` on the next modal dialog that is not the question about unsaved work just answered
// (which may still be the active one for a moment).
inline void AfterQuestion(std::function<void(QWidget*)> act) {
    OnNextModal([act](QWidget* dialog) {
        if (dialog->objectName() == "UnsavedDlg")
            AfterQuestion(act);
        else
            act(dialog);
    });
}

// Answers the next grid function dialog with Apply (increment, step 1).
inline void ApplyNextGridFunction() {
    OnNextModal([](QWidget* dialog) {
        QTest::mouseClick(qobject_cast<TIncGridFrm*>(dialog)->BitBtn1, Qt::LeftButton);
    });
}

class MainWindowDriver {
  public:
    // A window as on a first run: the settings it remembers are emptied first (the tests run
    // with a scratch settings folder).
    MainWindowDriver() : frm((ForgetSettings(), std::make_unique<TMainFrm>())) {
        frm->show();
        QApplication::setActiveWindow(frm.get());
        if (!QTest::qWaitForWindowExposed(frm.get())) qWarning("main window not exposed");
    }

    std::unique_ptr<TMainFrm> frm;

    static void ForgetSettings() {
        QSettings settings("RovoradIDE", "RovoradIDE");
        settings.clear();
        settings.sync();
    }

    template <typename T = QWidget>
    T* W(const char* name) const {
        T* widget = frm->findChild<T*>(name);
        if (!widget) qWarning("no widget named %s", name);
        return widget;
    }

    void Click(const char* button) const {
        QTest::mouseClick(W<QAbstractButton>(button), Qt::LeftButton);
    }

    // Replaces the text of an edit by typing.
    void Type(const char* edit, const QString& text) const {
        QLineEdit* line = W<QLineEdit>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    // Steps 1 and 2 with the given grid definition: ends in step 3 with the grid built.
    void GoToGrid(const QString& sizeX, const QString& sizeYZ, const QString& spacingX = "1",
                  const QString& offsetX = "0", const QString& spacingYZ = "1",
                  const QString& offsetYZ = "0") const {
        Click("Next1Btn");
        Type("XGridSpacingLblx", spacingX);
        Type("XGridOffsetLblx", offsetX);
        Type("LineGridXTxt", sizeX);
        Type("YZGridSpacingLblx", spacingYZ);
        Type("YZGridOffsetLblx", offsetYZ);
        Type("LineGridYZTxt", sizeYZ);
        Click("Next2Btn");
    }

    TNodeGridView* Grid() const { return W<TNodeGridView>("StringGrid"); }
    TNodeGridModel* Model() const { return qobject_cast<TNodeGridModel*>(Grid()->model()); }
    QString Cell(int col, int row) const { return Model()->Text(col, row); }
    QPoint CellCenter(int col, int row) const {
        return Grid()->visualRect(Model()->index(row - 1, col - 1)).center();
    }
    QLineEdit* Editor() const { return qobject_cast<QLineEdit*>(Grid()->Delegate()->Editor()); }

    void ClickCell(int col, int row) const {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
    }
    // Clicks the cell and types into whatever has the focus then (the cell editor), replacing
    // what it shows.
    void TypeInCell(int col, int row, const QString& text) const {
        ClickCell(col, row);
        QWidget* focus = QApplication::focusWidget();
        if (!Editor() || focus != Editor()) {
            qWarning("the cell editor on (%d, %d) is not open or has no focus", col, row);
            return;
        }
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_Delete);
        QTest::keyClicks(focus, text);
    }
    // Tab in the open editor: moves to the next cell.
    void Tab() const {
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void Enter() const {
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Presses the mouse on one cell, drags to another and releases there.
    void Drag(int fromCol, int fromRow, int toCol, int toRow) const {
        QWidget* viewport = Grid()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, CellCenter(fromCol, fromRow));
        QTest::mouseMove(viewport, CellCenter(toCol, toRow));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, CellCenter(toCol, toRow));
    }

    // Checks exactly `levels` (1 to 64) in the depth level dialog of spacing k (0, 1 or 2) and
    // presses OK, as the spacing's level button does.
    void Levels(int k, const std::vector<int>& levels) const {
        OnNextModal([levels](QWidget* dialog) {
            auto* list = Find<QListWidget>(dialog, "CheckListBox1");
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(
                    std::count(levels.begin(), levels.end(), i + 1) > 0 ? Qt::Checked
                                                                        : Qt::Unchecked);
            QTest::mouseClick(Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        });
        W<QAbstractButton>(qPrintable(QString("DepthLevel%1Btn").arg(k + 1)))->click();
    }
    // Types a channel count in the array panel and leaves the edit.
    void Channels(int count) const {
        // The window is active again after a dialog, so that the edit's leaving is seen.
        QApplication::setActiveWindow(frm.get());
        Type("ChannelEdn", QString::number(count));
        W("ArrayTypeList")->setFocus();
        QApplication::processEvents();
    }

    // Answers the question about unsaved work that the next command asks with Discard, then
    // runs `then` on the next dialog after it.
    void DiscardWhenAsked(std::function<void(QWidget*)> then = {}) const {
        OnNextModal([then](QWidget* box) {
            if (box->objectName() != "UnsavedDlg")
                qWarning("%s is not the question about unsaved work",
                         qPrintable(box->objectName()));
            if (auto* discard = box->findChild<QAbstractButton*>("DiscardBtn"))
                QTest::mouseClick(discard, Qt::LeftButton);
            if (then) AfterQuestion(then);
        });
    }

    bool Registered(int n) const { return frm->Session().Sequence().Cable.Electrodes[n].Defined != 0; }
    QString Count() const { return W<QLabel>("NbNodesLblx")->text(); }

    // Registers electrode n at a position before the grid is built, as a file opened with
    // File > Open does: the electrodes already registered and n are written to a scratch file
    // and opened.
    void Place(int32_t n, float x, float second, bool borehole = false) const {
        const TCable& cable = frm->Session().Sequence().Cable;
        std::vector<TPlacement> placed;
        for (int32_t i = 1; i <= kLastScannedSlot; ++i) {
            const Electrode& e = cable.Electrodes[i];
            if (e.Defined == 0 || i == n) continue;
            placed.push_back({i, e.X, e.Y, e.Z});
        }
        placed.push_back({n, x, borehole ? 0.0 : second, borehole ? second : 0.0});
        Open(placed, borehole);
    }
    // Electrodes 1 to count on a line along X, `spacing` apart from X = 0, opened as Place does.
    // The file is written in `folder` when one is given.
    void Line(int32_t count, double spacing = 1.0, const QString& folder = {}) const {
        std::vector<TPlacement> placed;
        for (int32_t n = 1; n <= count; ++n) placed.push_back({n, (n - 1) * spacing, 0.0, 0.0});
        Open(placed, false, folder);
    }

    struct TPlacement {
        int32_t number;
        double x, y, z;
    };

    // Opens a file holding exactly the electrodes `placed` with File > Open.
    void Open(const std::vector<TPlacement>& placed, bool borehole = false,
              const QString& folder = {}) const {
        TSurveySession scratch;
        scratch.SetBorehole(borehole);
        std::vector<int32_t> numbers;
        std::vector<double> xs, ys, zs;
        for (const TPlacement& p : placed) {
            numbers.push_back(p.number);
            xs.push_back(p.x);
            ys.push_back(p.y);
            zs.push_back(p.z);
        }
        // A refused layout changes nothing, as in the window.
        if (!scratch.SetElectrodes(numbers, xs, ys, zs).ok) {
            qWarning("electrode refused");
            return;
        }
        const QString file = QDir(folder.isEmpty() ? placed_.path() : folder).filePath("placed.txt");
        if (!scratch.Save(QFile::encodeName(file).toStdString(), 1, '\t', '.').ok)
            qWarning("placed electrodes not written");
        const auto choose = frm->ChooseOpenFile;
        frm->ChooseOpenFile = [file](const QString&) { return file; };
        frm->findChild<QAction*>("Open1")->trigger();
        frm->ChooseOpenFile = choose;
    }

  private:
    QTemporaryDir placed_;
};

}  // namespace uitest
