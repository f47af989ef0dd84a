// Renders the main window in each of its four steps and after a Compute, every dialog, and each
// kind of plot (line pseudosection and borehole section in every colouring, plan view, a line of
// 1999 electrodes) to PNG files.
// Usage: rovorad_screenshots <output folder>   (run with QT_QPA_PLATFORM=offscreen)

#include <vector>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

#include "model/Sequence.h"
#include "platform/Platform.h"
#include "plot/PlotPanel.h"
#include "plot/PlotRender.h"
#include "ui/HelpWindow.h"
#include "ui/Incgrid.h"
#include "ui/Main.h"
#include "ui/QtPlatform.h"
#include "ui/Saveas.h"
#include "session/SurveySession.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

void Click(TMainFrm& frm, const char* button) {
    frm.findChild<QAbstractButton*>(button)->click();
    QApplication::processEvents();
}

// Answers the question before the survey is set aside with Discard: the pictures' surveys are
// never saved.
bool DiscardUnsaved(QDialog* dialog) {
    if (dialog == nullptr || dialog->objectName() != "UnsavedDlg") return false;
    dialog->findChild<QPushButton*>("DiscardBtn")->click();
    return true;
}

// Runs `open`, which shows a modal dialog, and hands that dialog to `shoot` once it is up;
// `shoot` saves what it wants and closes it. The question about unsaved work on the way is
// answered with Discard. False when no dialog appeared.
bool WithModal(const std::function<void()>& open, const std::function<void(QDialog&)>& shoot) {
    bool seen = false;
    QElapsedTimer clock;
    clock.start();
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && DiscardUnsaved(dialog)) return;
        if (dialog != nullptr && dialog->isVisible()) {
            poll->stop();
            seen = true;
            shoot(*dialog);
        } else if (clock.elapsed() > 5000) {
            poll->stop();
        }
    });
    poll->start();
    open();
    poll->stop();
    delete poll;
    if (!seen) std::printf("FAILED no dialog appeared\n");
    return seen;
}

// Closes the main window, discarding its unsaved survey.
void CloseDiscarding(TMainFrm& frm) {
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (DiscardUnsaved(qobject_cast<QDialog*>(QApplication::activeModalWidget()))) return;
    });
    poll.start();
    frm.close();
}

// A survey computed and optimized for 8 channels: its electrodes set by `layout`, the array
// type of its measurement type and the first spacing's levels 1..levels.
std::unique_ptr<TSurveySession> Computed(const std::function<void(TSurveySession&)>& layout,
                                         int32_t array, int32_t levels) {
    auto session = std::make_unique<TSurveySession>();
    layout(*session);
    session->SetArrayType(array);
    std::vector<int32_t> asked;
    for (int32_t level = 1; level <= levels; ++level) asked.push_back(level);
    session->SetSpacing(0, 1, asked);
    session->SetChannels(8);
    session->Compute();
    return session;
}

// One plot page at a window's size, coloured by the item-th choice.
bool ShootPlot(const TSurveySession& session, int colorItem, const QDir& folder,
               const QString& name) {
    TPlotPanel panel;
    panel.resize(1000, 640);
    panel.findChild<QComboBox*>("ColorByCB")->setCurrentIndex(colorItem);
    panel.SetSequence(session.Sequence(), session.Borehole(), {}, session.Bridges());
    panel.show();
    const bool ok = Save(panel, folder, name);
    panel.close();
    return ok;
}

// Writes the electrodes to a scratch sequence file and opens it with File > Open, as a user
// does; a question about unsaved work is answered with Discard.
bool OpenLayout(TMainFrm& frm, const QTemporaryDir& scratch, const std::vector<int32_t>& numbers,
                const std::vector<double>& x, const std::vector<double>& y) {
    TSurveySession layout;
    const std::vector<double> z(numbers.size(), 0.0);
    const QString file = scratch.filePath(QString("layout-%1.txt").arg(numbers.size()));
    if (!layout.SetElectrodes(numbers, x, y, z).ok ||
        !layout.Save(file.toStdString(), 1, '\t', '.').ok)
        return false;
    frm.ChooseOpenFile = [file](const QString&) { return file; };
    QTimer::singleShot(200, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (QAbstractButton* discard = box->button(QMessageBox::Discard)) discard->click();
    });
    frm.findChild<QAction*>("Open1")->trigger();
    return frm.Session().ElectrodeCount() == static_cast<int32_t>(numbers.size());
}

// Checks exactly the levels first..last in the depth level dialog of a spacing's button.
void CheckLevels(QDialog& dialog, int first, int last) {
    auto* list = dialog.findChild<QListWidget*>("CheckListBox1");
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i + 1 >= first && i + 1 <= last ? Qt::Checked
                                                                     : Qt::Unchecked);
}

// Picks an item of a list of the window as the user does, running its handler.
void Pick(TMainFrm& frm, const char* list, int index) {
    auto* combo = frm.findChild<QComboBox*>(list);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("RovoradIDE");
    qtplatform::InstallHooks();
    const QDir folder(argc > 1 ? argv[1] : "build/screenshots");
    if (!QDir().mkpath(folder.path())) return 1;

    TMainFrm frm;
    // Two lines of 12 electrodes, 2.5 m apart along X from X = 10, 1 m apart along Y.
    std::vector<int32_t> numbers;
    std::vector<double> x, y, z;
    for (int32_t n = 1; n <= 24; ++n) {
        numbers.push_back(n);
        x.push_back(10.0 + 2.5 * ((n - 1) % 12));
        y.push_back((n - 1) / 12);
        z.push_back(0.0);
    }
    const QTemporaryDir scratch;
    frm.show();
    QApplication::processEvents();
    bool opened = OpenLayout(frm, scratch, numbers, x, y);
    bool ok = opened && Save(frm, folder, "step1-type-of-measurement.png");
    Click(frm, "Next1Btn");
    ok &= Save(frm, folder, "step2-electrode-location.png");
    Click(frm, "Next2Btn");
    ok &= Save(frm, folder, "step3-node-grid.png");
    // Clear asks before it empties the numbered grid; No keeps it.
    ok &= WithModal([&] { Click(frm, "ClearBtn"); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "clear-question.png");
                        dialog.reject();
                    });
    Click(frm, "New3Btn");
    // The first spacing's levels 1 to 4, chosen in its level dialog.
    const auto levels = [&](const char* button, int first, int last) {
        return WithModal([&] { Click(frm, button); },
                         [&](QDialog& dialog) {
                             CheckLevels(dialog, first, last);
                             dialog.findChild<QPushButton*>("BitBtn1")->click();
                         });
    };
    ok &= levels("DepthLevel1Btn", 1, 4);
    ok &= Save(frm, folder, "step4-array-settings.png");
    std::printf("window %dx%d on a free area of %dx%d\n", frm.width(), frm.height(),
                frm.screen()->availableGeometry().width(),
                frm.screen()->availableGeometry().height());

    // Levels too deep for two lines of 12: the statistics say why nothing was computed.
    {
        ok &= levels("DepthLevel1Btn", 21, 26);
        ok &= WithModal([&] { Click(frm, "ComputeBtn"); },
                        [&](QDialog& dialog) {
                            ok &= Save(dialog, folder, "statistics-empty-list.png");
                            dialog.reject();
                        });
        ok &= levels("DepthLevel1Btn", 1, 4);
    }

    {
        TIncGridFrm dialog(&frm);
        dialog.show();
        ok &= Save(dialog, folder, "grid-function.png");
        dialog.SetSelectionIndex(1);
        ok &= Save(dialog, folder, "grid-function-delete.png");
        dialog.close();
    }

    // The depth levels of a second spacing of 3 x spacing.
    Pick(frm, "Spacing2CB", 2);
    ok &= WithModal([&] { Click(frm, "DepthLevel2Btn"); },
                    [&](QDialog& dialog) {
                        CheckLevels(dialog, 1, 5);
                        ok &= Save(dialog, folder, "depth-levels.png");
                        dialog.findChild<QPushButton*>("BitBtn1")->click();
                    });

    // Compute with the statistics (durations at 2.5 s per injection), then the main window as it
    // stands after it.
    // Compute stores what the edit shows.
    frm.findChild<QLineEdit*>("InjectionTimeEdt")->setText("2.5");
    ok &= WithModal([&] { Click(frm, "ComputeBtn"); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "statistics.png");
                        dialog.reject();
                    });
    ok &= Save(frm, folder, "step4-after-compute.png");

    ok &= WithModal([&] { Click(frm, "ViewBtn"); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "sequence-view-quadripoles.png");
                        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
                        ok &= Save(dialog, folder, "sequence-view-electrodes.png");
                        dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
                        ok &= Save(dialog, folder, "sequence-view-plot.png");
                        dialog.reject();
                    });

    ok &= WithModal([&] { frm.findChild<QAction*>("Plot1")->trigger(); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "sequence-plot-command.png");
                        dialog.reject();
                    });

    // Save options with a long path, cancelled: nothing is written.
    frm.ChooseSaveFile = [](const QString&) {
        return QString(
            "/home/surveyor/projects/2026/river-crossing/second-campaign/profiles/"
            "north-bank/dipole-dipole-with-two-spacings.txt");
    };
    ok &= WithModal([&] { Click(frm, "BitBtn1"); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "save-options.png");
                        dialog.reject();
                    });

    // Wenner appended to the dipole-dipole list, with the reciprocals and a |k| limit of 100 m:
    // the statistics of the scheduled list and the line of what the operations did.
    Pick(frm, "ArrayTypeList", kWenner);
    frm.findChild<QAbstractButton*>("AppendCb")->setChecked(true);
    frm.findChild<QAbstractButton*>("ReciprocalsCb")->setChecked(true);
    frm.findChild<QLineEdit*>("MaxKEdt")->setText("100");
    ok &= WithModal([&] { Click(frm, "ComputeBtn"); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "statistics-list-operations.png");
                        dialog.reject();
                    });
    ok &= Save(frm, folder, "step4-list-operations.png");
    frm.findChild<QAbstractButton*>("AppendCb")->setChecked(false);
    frm.findChild<QAbstractButton*>("ReciprocalsCb")->setChecked(false);
    frm.findChild<QLineEdit*>("MaxKEdt")->clear();

    // Multiple gradient rolled along: a spread of 24 electrodes on a line moved by 6 over 4
    // stations; the statistics with the survey total, the panel, and the plot of the line.
    // A line of 24 electrodes 2.5 m apart, opened and walked to the array step.
    {
        std::vector<double> along, across(24, 0.0);
        for (int32_t n = 1; n <= 24; ++n) along.push_back(2.5 * (n - 1));
        ok &= OpenLayout(frm, scratch, numbers, along, across);
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) Click(frm, button);
    }
    Pick(frm, "ArrayTypeList", kMultipleGradient);
    {
        auto* roll = frm.findChild<QGroupBox*>("RollAlongGb");
        roll->setChecked(true);
        roll->findChild<QSpinBox*>("RollSpreadSpn")->setValue(24);
        roll->findChild<QSpinBox*>("RollStepSpn")->setValue(6);
        roll->findChild<QSpinBox*>("RollStationsSpn")->setValue(4);
        ok &= WithModal([&] { Click(frm, "ComputeBtn"); },
                        [&](QDialog& dialog) {
                            ok &= Save(dialog, folder, "statistics-roll-along.png");
                            dialog.reject();
                        });
        ok &= Save(frm, folder, "step4-roll-along.png");
        ok &= WithModal([&] { frm.findChild<QAction*>("Plot1")->trigger(); },
                        [&](QDialog& dialog) {
                            ok &= Save(dialog, folder, "plot-roll-along.png");
                            dialog.reject();
                        });
        roll->setChecked(false);
    }
    Pick(frm, "ArrayTypeList", kWenner);

    // The list on hand written for pyGIMLi and imported back: the statistics of the imported
    // list as scheduled, then the array step showing its electrodes.
    {
        const QString scheme = scratch.filePath("line.shm");
        TSurveySession copy;
        copy.Restore(frm.Session().Snapshot());
        ok &= copy.Export(scheme.toStdString(), TInteropFormat::Pygimli, {}).ok;
        frm.ChooseImportFile = [scheme](const QString&) { return scheme; };
        ok &= WithModal([&] { frm.findChild<QAction*>("Import1")->trigger(); },
                        [&](QDialog& dialog) {
                            ok &= Save(dialog, folder, "statistics-import.png");
                            dialog.reject();
                        });
        ok &= Save(frm, folder, "step4-after-import.png");
    }

    ok &= WithModal([&] { frm.findChild<QAction*>("Apropos1")->trigger(); },
                    [&](QDialog& dialog) {
                        ok &= Save(dialog, folder, "about.png");
                        dialog.accept();
                    });

    // The program's own help window, on the keyboard page.
    frm.ChmViewerRegistered = [] { return false; };
    frm.findChild<QAction*>("Rubriquedaide1")->trigger();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<THelpWindow*>(window); help && help->isVisible()) {
            help->ShowTopic("keyboard.html");
            ok &= Save(*help, folder, "help-window.png");
            help->close();
        }
    CloseDiscarding(frm);

    // Save options for R2 with a list holding pole quadripoles: the remote electrode's position.
    {
        TSaveAsFrm dialog(nullptr);
        dialog.SetFileName("/home/surveyor/projects/river-crossing/protocol.dat");
        dialog.SetPoleQuadripoles(true);
        auto* formats = dialog.findChild<QComboBox*>("FormatCb");
        formats->setCurrentIndex(formats->findData(int(TInteropFormat::R2)));
        dialog.show();
        ok &= Save(dialog, folder, "save-options-r2-remote.png");
        dialog.close();
    }

    // The plot kinds on their own in every colouring: a line of 48 electrodes in dipole-dipole
    // with 8 levels, a grid of 8 by 6 in dipole-dipole, two boreholes of 16 electrodes (with the
    // optimization's bridges), and a line of 1999 electrodes for the ruler.
    const auto line = Computed([](TSurveySession& s) { s.SetLine(48, 2.0); }, kDipoleDipole, 8);
    const char* colourings[] = {"level", "k", "injection", "time"};
    for (int c = 0; c < 4; ++c)
        ok &= ShootPlot(*line, c, folder, QString("plot-line-%1.png").arg(colourings[c]));
    const auto grid =
        Computed([](TSurveySession& s) { s.SetSurfaceGrid(8, 6, 2.0, 2.0); }, kDipoleDipole, 3);
    ok &= ShootPlot(*grid, 0, folder, "plot-grid.png");
    const auto holes = Computed([](TSurveySession& s) { s.SetBoreholes(2, 16, 2.0, 2.0); },
                                kBoreholeEquatorial, 6);
    for (int c = 0; c < 4; ++c)
        ok &= ShootPlot(*holes, c, folder, QString("plot-borehole-%1.png").arg(colourings[c]));
    const auto longLine =
        Computed([](TSurveySession& s) { s.SetLine(1999, 1.0); }, kDipoleDipole, 2);
    ok &= ShootPlot(*longLine, 0, folder, "plot-line-1999.png");
    // The command line's rendering, without a window.
    QString error;
    const QString rendered = folder.filePath("plot-rendered-line.png");
    const bool written =
        RenderPlot(line->Sequence(), false, ColorBy::Injection, QSize(1600, 900), rendered, &error);
    std::printf("%s %s %s\n", written ? "wrote" : "FAILED", qPrintable(rendered),
                qPrintable(error));
    ok &= written;
    return ok ? 0 : 1;
}
