#pragma once
// Drives the main window in the desktop tests as a user does: clicks, typed text, keys, drags.

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "support/UiTestSupport.h"
#include "ui/Main.h"
#include "ui/NodeGridDelegate.h"
#include "ui/NodeGridModel.h"
#include "ui/NodeGridView.h"

namespace uitest {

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
    TNodeGridModel* Model() const { return frm->GridModel(); }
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

    // Changes the session's settings as the window's panel would apply them.
    void Settle(const std::function<void(TSurveySettings&)>& change) const {
        TSurveySettings settings = frm->Session->Settings();
        change(settings);
        const TSessionStatus applied = frm->ApplySettings(settings);
        if (!applied.ok) qWarning("settings refused: %s", applied.Text().c_str());
    }

    bool Registered(int n) const { return frm->Sequence->Cable.Electrodes[n].Defined != 0; }
    QString Count() const { return W<QLabel>("NbNodesLblx")->text(); }

    // Registers electrode n at a position before the grid is built (as a file would).
    void Place(int32_t n, float x, float second, bool borehole = false) const {
        const TCable& cable = frm->Sequence->Cable;
        std::vector<int32_t> numbers;
        std::vector<double> xs, ys, zs;
        for (int32_t i = 1; i <= kLastScannedSlot; ++i) {
            const Electrode& e = cable.Electrodes[i];
            if (e.Defined == 0 || i == n) continue;
            numbers.push_back(i);
            xs.push_back(e.X);
            ys.push_back(e.Y);
            zs.push_back(e.Z);
        }
        numbers.push_back(n);
        xs.push_back(x);
        ys.push_back(borehole ? 0.0 : second);
        zs.push_back(borehole ? second : 0.0);
        // The layout is placed along the axes the position is given in (Z for a borehole), and
        // the window's measurement type is kept.
        const bool type = frm->Session->Borehole();
        frm->Session->SetBorehole(borehole);
        if (!frm->Session->SetElectrodes(numbers, xs, ys, zs).ok) qWarning("electrode refused");
        frm->Session->SetBorehole(type);
    }
};

}  // namespace uitest
