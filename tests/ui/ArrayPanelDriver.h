#pragma once
// Helpers for driving the array settings panel and the dialogs of its commands as a user does.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"

namespace uitest {

// Picks an item of a drop-down list with the mouse.
inline void Pick(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitForWindowExposed(view->window())) qWarning("drop-down list not shown");
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    if (!QTest::qWaitFor([view] { return !view->isVisible(); })) qWarning("list stays open");
}

// In the open depth level dialog: toggles the check marks of the given items (click on the item,
// then Space), then presses OK.
inline void ToggleLevelsAndOk(QWidget* dialog, std::initializer_list<int> items) {
    auto* list = Find<QListWidget>(dialog, "CheckListBox1");
    for (const int i : items) {
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        QTest::keyClick(list, Qt::Key_Space);
    }
    QTest::mouseClick(Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
}

// The seven value fields of the statistics dialog, original group first, gain last.
inline QStringList Statistics(QWidget* dialog) {
    QStringList values;
    for (const char* name : {"OriginalQuadMaxLblx", "OriginalInjectionLblx", "NumberOfChannelLblx",
                             "OptimizedQuadMaxLblx", "OptimizedStepCountLblx",
                             "OptimizedChanUsedLblx", "OptimizedQuadByStepRatioLblx"}) {
        const QLabel* field = Find<QLabel>(dialog, name);
        values << (field ? field->text() : QString("<missing %1>").arg(name));
    }
    return values;
}

// In the open save options dialog: picks a separator item (0 comma, 1 space, 2 tab) and presses
// OK or Cancel.
inline void AnswerSaveOptions(QWidget* dialog, int separatorItem, bool ok = true) {
    const QString name = QString("SeparatorRb%1").arg(separatorItem);
    // On the round indicator at the left: the button may be wider than its caption.
    QRadioButton* button = Find<QRadioButton>(dialog, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    if (!button->isChecked()) qWarning("separator %d not chosen", separatorItem);
    QTest::mouseClick(Find<QPushButton>(dialog, ok ? "BitBtn1" : "BitBtn2"), Qt::LeftButton);
}

// Save as through the File menu into `path`, comma separator, both sections.
inline void SaveAs(const MainWindowDriver& d, const QString& path) {
    d.frm->ChooseSaveFile = [path](const QString&) { return path; };
    OnModalNamed("SaveAsFrm", [](QWidget* options) { AnswerSaveOptions(options, 0); });
    d.frm->findChild<QAction*>("Saveas1")->trigger();
}

// Runs `act` on the statistics dialog that Compute opens; returns when Compute has returned.
inline void ComputeAnd(const MainWindowDriver& d, std::function<void(QWidget*)> act) {
    OnNextModal(std::move(act));
    d.Click("ComputeBtn");
}

// The array panel of a 24-electrode line with levels 1 to 6 of the first spacing; `typed`
// replaces the text of the edit `edit` (left as it is when empty), and the focus leaves it for
// the Compute button, which takes the value or refuses it; then Compute, with `act` run on the
// statistics dialog before its Cancel closes it.
inline void TypeAndCompute(const MainWindowDriver& d, const char* edit, const QString& typed,
                           const std::function<void(QWidget*)>& act) {
    d.Line(24);
    d.Levels(0, {1, 2, 3, 4, 5, 6});
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    if (!typed.isEmpty()) {
        // The focus moves, with its events, in the active window only; a dialog closed on the
        // way may have left the window inactive.
        QApplication::setActiveWindow(d.frm.get());
        d.Type(edit, typed);
        d.W("ComputeBtn")->setFocus();
    }
    ComputeAnd(d, [act](QWidget* dialog) {
        act(dialog);
        QTest::mouseClick(Find<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    });
}

// A copy of the sequence, to compute directly what the window should show.
inline std::unique_ptr<TSequence> Copy(const TSequence& sequence) {
    return std::make_unique<TSequence>(sequence);
}

// A gain rounded to two significant digits, halves away from zero, written with a point:
// plain below 99.5, else one digit, the second when not 0, "E" and the exponent.
inline QString Gain(double g) {
    const int exponent = static_cast<int>(std::floor(std::log10(g)));
    const double scale = std::pow(10.0, 1 - exponent);
    const double rounded = std::floor(g * scale + 0.5) / scale;
    if (rounded < 99.5) {
        QString text = QString::number(rounded, 'f', std::max(0, 1 - exponent));
        if (text.contains('.')) {
            while (text.endsWith('0')) text.chop(1);
            if (text.endsWith('.')) text.chop(1);
        }
        return text;
    }
    const int e = static_cast<int>(std::floor(std::log10(rounded)));
    const auto digits = static_cast<int>(std::floor(rounded / std::pow(10.0, e - 1) + 0.5));
    return QString::number(digits / 10) + (digits % 10 ? "." + QString::number(digits % 10) : "") +
           "E" + QString::number(e);
}

// The seven statistics of a direct Compute and Optimize of a copy of `sequence`.
inline QStringList Expected(const TSequence& sequence, bool borehole = false) {
    const auto copy = Copy(sequence);
    const int32_t injections = copy->Compute(borehole);
    QStringList values{QString::number(copy->NbQuadripoles), QString::number(injections),
                       QString::number(copy->NbChannelsUsed)};
    const int32_t steps = copy->Optimize(borehole);
    values << QString::number(copy->NbQuadripoles) << QString::number(steps)
           << QString::number(copy->NbChannelsUsed)
           << (steps == 0 ? QString(QChar(0x2013)) : Gain(double(injections) / steps));
    return values;
}

}  // namespace uitest
