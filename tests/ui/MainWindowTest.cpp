// The main window driven as a user does: start-up state, the four steps, the label switch, the grid
// description of step 2, the array panel's own handlers, the Help menu and closing.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "MainWindowDriver.h"
#include "support/UiTestSupport.h"
#include "ui/Links.h"
#include "ui/UpDown.h"

using uitest::MainWindowDriver;

namespace {

// Picks an item of a drop-down list with the mouse, as the user does.
void Pick(QComboBox* list, int index) {
    // The popup's window must be exposed before the click, or the click would land on nothing;
    // visualRect gives the item's place inside the popup's viewport.
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // QTRY_VERIFY polls until the popup is hidden, so the caller reads the list only after the
    // click has closed it.
    QTRY_VERIFY(!view->isVisible());
}

// True when every direct child that is not a window of its own has the enabled state asked for;
// grandchildren are not looked at, and a container with no children gives true.
bool AllChildrenEnabled(QWidget* container, bool enabled) {
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isEnabled() != enabled) return false;
    return true;
}

}  // namespace

// Every slot builds a fresh MainWindowDriver, which empties the remembered settings first, so no
// test depends on what an earlier one left behind.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startState();
    void activationRunsOnce();
    void steps_data();
    void steps();
    void boreholeWorkShowsBoreholeListOnly();
    void labelSwitch();
    void gridDescription_data();
    void gridDescription();
    void sizeTypedWithoutElectrodeComesBackAsOne();
    void panelLoadedOnEnteringStepFour();
    void wennerAndPolePoleHideExtraSpacings();
    void boreholeArrayType();
    void spacingChoice();
    void channelEdit_data();
    void channelEdit();
    void upDowns();
    void helpAndWebItems();
    void closingAsksNothing();
    void cleanup();
};

// Runs after each slot: a modal wait that timed out or a top-level window still visible fails the
// test that left it, not the next one.
void MainWindowTest::cleanup() {
    QVERIFY(!uitest::ModalTimedOut());
    QVERIFY(uitest::VisibleTopLevels().isEmpty());
}

void MainWindowTest::startState() {
    MainWindowDriver d;
    QCOMPARE(d.frm->windowTitle(), "Dedorov III");
    QCOMPARE(d.frm->size(), QSize(994, 760));
    QVERIFY(d.W<QRadioButton>("SurfaceRb")->isChecked());
    QCOMPARE(d.W<QRadioButton>("SurfaceRb")->text(), "Surface ( X,Y location)");
    QCOMPARE(d.W<QLineEdit>("XGridSpacingLblx")->text(), "1");
    QCOMPARE(d.W<QLineEdit>("XGridOffsetLblx")->text(), "0");
    QCOMPARE(d.W<QLineEdit>("LineGridXTxt")->maxLength(), 4);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), "10");
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->maxLength(), 2);
    // -1 is Qt's index for no current item: no array type is chosen on a first run.
    QCOMPARE(d.W<QComboBox>("ArrayTypeList")->currentIndex(), -1);
    QCOMPARE(d.W<QComboBox>("ArrayTypeList")->count(), 12);
    QVERIFY(d.W("DepthLevel1Btn")->isEnabled());
    QVERIFY(!d.W("DepthLevel2Btn")->isEnabled());
    // The third level button carries 2, the zero-based spacing index that Levels also uses when it
    // builds the button name from k + 1.
    QCOMPARE(d.W("DepthLevel3Btn")->property("tag").toInt(), 2);
    QCOMPARE(d.Count(), "0");
    for (const char* name : {"Spacing2CB", "Spacing3CB"}) {
        QComboBox* list = d.W<QComboBox>(name);
        QCOMPARE(list->count(), 12);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->itemText(0), "Not used");
        QCOMPARE(list->itemText(1), "2 x spacing");
        QCOMPARE(list->itemText(11), "12 x spacing");
    }
    const QStringList actions = {"Open1",           "Saveas1",     "Rubriquedaide1", "Homepage1",
                                 "Productsupport1", "Lastupdate1", "Apropos1"};
    for (const QString& name : actions)
        QVERIFY2(d.frm->findChild<QAction*>(name), qPrintable(name));
    QCOMPARE(d.frm->findChild<QAction*>("Open1")->text(), "&Open...");
}

// After step 2 is reached, another dialog is opened and rejected, and a WindowActivate is sent by
// hand: the spacing list still has its 12 items and the window stays in step 2.
void MainWindowTest::activationRunsOnce() {
    MainWindowDriver d;
    d.Click("Next1Btn");
    // Armed before exec, since exec blocks until the dialog is closed.
    uitest::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QDialog dialog(d.frm.get());
    dialog.exec();
    QApplication::setActiveWindow(d.frm.get());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(d.frm.get(), &activate);
    QCOMPARE(d.W<QComboBox>("Spacing2CB")->count(), 12);
    QVERIFY(!d.W("TypeOfMeasurementGb")->isEnabled());  // still in step 2
    QVERIFY(d.W("LineGridXTxt")->isEnabled());
}

void MainWindowTest::steps_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("borehole");
    QTest::addColumn<int>("step");
    QTest::newRow("start") << QStringList{} << false << 1;
    QTest::newRow("step 2") << QStringList{"Next1Btn"} << false << 2;
    QTest::newRow("step 2, borehole") << QStringList{"Next1Btn"} << true << 2;
    QTest::newRow("step 3") << QStringList{"Next1Btn", "Next2Btn"} << false << 3;
    QTest::newRow("step 4") << QStringList{"Next1Btn", "Next2Btn", "New3Btn"} << false << 4;
    QTest::newRow("step 4, borehole")
        << QStringList{"Next1Btn", "Next2Btn", "New3Btn"} << true << 4;
    // The Previous buttons step back one step at a time, so each row ends one step below the last
    // Next it clicked.
    QTest::newRow("4 back to 3") << QStringList{"Next1Btn", "Next2Btn", "New3Btn", "Previous4Btn"}
                                 << false << 3;
    QTest::newRow("3 back to 2") << QStringList{"Next1Btn", "Next2Btn", "Previous3Btn"} << false
                                 << 2;
    QTest::newRow("2 back to 1") << QStringList{"Next1Btn", "Previous2Btn"} << true << 1;
}

void MainWindowTest::steps() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, borehole);
    QFETCH(int, step);
    MainWindowDriver d;
    if (borehole) d.Click("BoreholeRb");
    for (const QString& button : clicks) d.Click(qPrintable(button));

    QWidget* typeBox = d.W("TypeOfMeasurementGb");
    QCOMPARE(typeBox->isEnabled(), step == 1);
    // isEnabledTo(typeBox) reads the child's own state while ignoring the disabled group box, so
    // the buttons can be checked after step 1 disables the box.
    QCOMPARE(d.W("Next1Btn")->isEnabledTo(typeBox), step == 1);
    // From step 2 on only the chosen type's radio button is enabled.
    QCOMPARE(d.W("SurfaceRb")->isEnabledTo(typeBox), step == 1 || !borehole);
    QCOMPARE(d.W("BoreholeRb")->isEnabledTo(typeBox), step == 1 || borehole);
    QCOMPARE(d.W<QRadioButton>("BoreholeRb")->isChecked(), borehole);

    QVERIFY(d.W("ElectrodeLocationGb")->isEnabled());
    QVERIFY(AllChildrenEnabled(d.W("ElectrodeLocationGb"), step == 2));
    // The grid shows from step 3 on but takes no input in step 4.
    QCOMPARE(d.Grid()->isVisible(), step >= 3);
    QCOMPARE(d.Grid()->isEnabled(), step != 4);
    QVERIFY(d.W("CoordinatePanel")->isEnabled());
    for (const char* name :
         {"Previous3Btn", "VerifGridBtn", "ClearBtn", "NbNodesLbl", "NbNodesLblx", "New3Btn"})
        QVERIFY2(d.W(name)->isEnabled() == (step == 3), name);
    QCOMPARE(d.W("QuadripolePanel1")->isVisible(), step == 4);
    QCOMPARE(d.W("QuadripolePanel2")->isVisible(), step == 4);
}

void MainWindowTest::boreholeWorkShowsBoreholeListOnly() {
    // Each pass builds its own window, so the surface pass leaves nothing for the borehole one.
    for (const bool borehole : {false, true}) {
        MainWindowDriver d;
        if (borehole) d.Click("BoreholeRb");
        for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
        QCOMPARE(d.W("ArrayTypeList")->isVisible(), !borehole);
        QCOMPARE(d.W("BoreholeArrayTypeList")->isVisible(), borehole);
        QCOMPARE(d.W("SecondSpacingGb")->isVisible(), !borehole);
        QCOMPARE(d.W("ThirdSpacingGb")->isVisible(), !borehole);
        QVERIFY(d.W("FirstSpacingGb")->isVisible());
    }
}

void MainWindowTest::labelSwitch() {
    MainWindowDriver d;
    const char* yLabels[] = {"YGridSpacingLbl", "YGridOffsetLbl", "YGridSizeLbl"};
    const char* zLabels[] = {"ZGridSpacingLbl", "ZGridOffsetLbl", "ZGridSizeLbl"};
    const auto shown = [&](bool z) {
        for (const char* name : yLabels)
            if (d.W(name)->isVisible() == z) return false;
        for (const char* name : zLabels)
            if (d.W(name)->isVisible() != z) return false;
        return true;
    };
    QVERIFY(shown(false));
    // The labels swap in step 1 already, as soon as the radio button changes, before any Next.
    d.Click("BoreholeRb");
    QVERIFY(shown(true));
    QCOMPARE(d.W<QLabel>("ZGridSpacingLbl")->text(), "Z grid spacing  :");
    QCOMPARE(d.W<QLabel>("ZGridOffsetLbl")->text(), "Z grid offset  :");
    QCOMPARE(d.W<QLabel>("ZGridSizeLbl")->text(), "Z grid size :");
    d.Click("SurfaceRb");
    QVERIFY(shown(false));
}

// Worked through the surface row: X values 0, 2 and 5 give spacing 1.00, offset 0.00 and 6 nodes
// from 0 to 5; second values 1, 1 and 3 give spacing 2.00, offset 1.00 and 2 nodes, twelve in all.
// The borehole row reads Z the same way: -2, -4 and -6 give spacing 2.00, offset -6.00 and 3
// nodes.
void MainWindowTest::gridDescription_data() {
    QTest::addColumn<QString>("electrodes");  // "x:second" per electrode 1, 2, ...
    QTest::addColumn<bool>("borehole");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QStringList>(
        "edits");  // X spacing, X offset, X size, YZ spacing, offset, size
    QTest::newRow("empty table") << "" << false << '.'
                                 << QStringList{"1.00", "0.00", "1", "1.00", "0.00", "1"};
    // A sparse layout keeps the grid it stands on: three of twelve nodes.
    QTest::newRow("surface") << "0:1;2:1;5:3" << false << '.'
                             << QStringList{"1.00", "0.00", "6", "2.00", "1.00", "2"};
    QTest::newRow("regional comma") << "0.5:0;1:0;1.75:0" << false << ','
                                    << QStringList{"0,25", "0,50", "6", "0,00", "0,00", "1"};
    QTest::newRow("borehole uses Z") << "10:-2;15:-4;25:-6" << true << '.'
                                     << QStringList{"5.00", "10.00", "4", "2.00", "-6.00", "3"};
}

// Place opens a saved file for each electrode, so the table is filled before step 2 computes its
// description; the borehole choice is clicked only afterwards.
void MainWindowTest::gridDescription() {
    QFETCH(QString, electrodes);
    QFETCH(bool, borehole);
    QFETCH(char, separator);
    QFETCH(QStringList, edits);
    platform::Hooks hooks;
    hooks.decimalSeparator = [separator] { return separator; };
    platform::ScopedHooks scope(hooks);
    MainWindowDriver d;
    int n = 0;
    // Electrodes are numbered from 1 in the order they appear in the string.
    for (const QString& item : electrodes.split(';', Qt::SkipEmptyParts)) {
        const QStringList xy = item.split(':');
        d.Place(++n, xy[0].toFloat(), xy[1].toFloat(), borehole);
    }
    if (borehole) d.Click("BoreholeRb");
    d.Click("Next1Btn");
    const char* names[] = {"XGridSpacingLblx",  "XGridOffsetLblx",  "LineGridXTxt",
                           "YZGridSpacingLblx", "YZGridOffsetLblx", "LineGridYZTxt"};
    for (int i = 0; i < 6; ++i) QCOMPARE(d.W<QLineEdit>(names[i])->text(), edits[i]);
}

// Values typed in step 2 are dropped by Previous2Btn; with no electrode placed, the description
// comes back as in the empty table row.
void MainWindowTest::sizeTypedWithoutElectrodeComesBackAsOne() {
    MainWindowDriver d;
    d.Click("Next1Btn");
    d.Type("LineGridXTxt", "5");
    d.Type("XGridSpacingLblx", "2.5");
    d.Click("Previous2Btn");
    d.Click("Next1Btn");
    QCOMPARE(d.W<QLineEdit>("LineGridXTxt")->text(), "1");
    QCOMPARE(d.W<QLineEdit>("XGridSpacingLblx")->text(),
             "1.00");  // typed values never reached the table
}

void MainWindowTest::panelLoadedOnEnteringStepFour() {
    MainWindowDriver d;
    // A reference into the window's session, so the later reads see the settings as they stand
    // then.
    const TSequence& sequence = d.frm->Session().Sequence();
    uitest::MessageRecorder recorder;
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    Pick(d.W<QComboBox>("ArrayTypeList"), kPoleDipoleReverse);
    d.Levels(0, {1, 2, 3, 4, 5, 6, 7});
    // Index i of a spacing list is (i + 1) x spacing, so 2 picks 3 x spacing.
    Pick(d.W<QComboBox>("Spacing2CB"), 2);
    d.Levels(1, {1, 2, 3, 4, 5});
    // Channels leaves the edit, which is what stores the count.
    d.Channels(6);
    // Back to step 1 and on again: the panel shows the settings in force.
    for (const char* button : {"Previous4Btn", "Previous3Btn", "Previous2Btn"}) d.Click(button);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    QCOMPARE(d.W<QComboBox>("ArrayTypeList")->currentIndex(), int(kPoleDipoleReverse));
    QCOMPARE(d.W<QLabel>("DepthLevel1Txt")->text(), "7");
    QCOMPARE(d.W<QLabel>("DepthLevel2Txt")->text(), "5");
    QCOMPARE(d.W<QComboBox>("Spacing2CB")->currentIndex(), 2);
    QCOMPARE(d.W<QComboBox>("Spacing3CB")->currentIndex(), 0);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), "6");
    // Showing runs no handler: nothing is cleared.
    QVERIFY(d.W("DepthLevel2Btn")->isEnabled());
    QCOMPARE(sequence.Spacings[1].CountLevels(), 5);
    QVERIFY(recorder.messages.isEmpty());
}

void MainWindowTest::wennerAndPolePoleHideExtraSpacings() {
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    const TSequence& sequence = d.frm->Session().Sequence();
    // Index 2 gives 3 x spacing, stored as the value 3.
    Pick(d.W<QComboBox>("Spacing2CB"), 2);
    QCOMPARE(sequence.Spacings[1].Value, 3.0f);
    d.Levels(1, {1, 2, 3, 4});

    // Picking Wenner only hides the extra spacing boxes and says nothing.
    Pick(d.W<QComboBox>("ArrayTypeList"), kWenner);
    QCOMPARE(sequence.SurfaceArrayType, int(kWenner));
    QVERIFY(!d.W("SecondSpacingGb")->isVisible());
    QVERIFY(!d.W("ThirdSpacingGb")->isVisible());
    QVERIFY(recorder.messages.isEmpty());

    // When the boxes come back, spacing 2 is back to Not used, with value 1, no levels and its
    // button disabled.
    Pick(d.W<QComboBox>("ArrayTypeList"), kDipoleDipole);
    QVERIFY(d.W("SecondSpacingGb")->isVisible());
    QCOMPARE(d.W<QComboBox>("Spacing2CB")->currentIndex(), 0);
    QCOMPARE(d.W<QLabel>("DepthLevel2Txt")->text(), "0");
    QVERIFY(!d.W("DepthLevel2Btn")->isEnabled());
    QCOMPARE(sequence.Spacings[1].Value, 1.0f);
    QCOMPARE(sequence.Spacings[1].CountLevels(), 0);

    const QString polePole =
        "In case of a Pole-Pole type array, you\u2019ll have to link the plugs <2> - <5> - <8> "
        "and <11> together to be able to measure simultaneously with the 10 channels.";
    // Each pole-pole pick shows the reminder once, so two picks give two identical messages.
    Pick(d.W<QComboBox>("ArrayTypeList"), kCompletePolePole);
    Pick(d.W<QComboBox>("ArrayTypeList"), kCrossDiagonalPolePole);
    QCOMPARE(recorder.messages, (QStringList{polePole, polePole}));
    QCOMPARE(sequence.SurfaceArrayType, int(kCrossDiagonalPolePole));
    QVERIFY(!d.W("SecondSpacingGb")->isVisible());
    QVERIFY(!d.W("ThirdSpacingGb")->isVisible());
    // The reminder names the channel count the panel shows, not a fixed 10.
    recorder.messages.clear();
    // setText alone does not leave the edit, so the count reaches the reminder from the edit's
    // text.
    d.W<QLineEdit>("ChannelEdn")->setText("4");
    Pick(d.W<QComboBox>("ArrayTypeList"), kCompletePolePole);
    QCOMPARE(recorder.messages, (QStringList{QString(polePole).replace("the 10", "the 4")}));
}

void MainWindowTest::boreholeArrayType() {
    MainWindowDriver d;
    d.Click("BoreholeRb");
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    Pick(d.W<QComboBox>("BoreholeArrayTypeList"), 1);
    QCOMPARE(d.frm->Session().Sequence().BoreholeArrayType, 1);
    // Choosing from the borehole list stores BoreholeArrayType and leaves SurfaceArrayType at
    // dipole-dipole.
    QCOMPARE(d.frm->Session().Sequence().SurfaceArrayType, int(kDipoleDipole));
}

void MainWindowTest::spacingChoice() {
    MainWindowDriver d;
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    const TSequence& sequence = d.frm->Session().Sequence();
    // Index 11 is 12 x spacing, which enables the third level button.
    Pick(d.W<QComboBox>("Spacing3CB"), 11);
    QVERIFY(d.W("DepthLevel3Btn")->isEnabled());
    QCOMPARE(sequence.Spacings[2].Value, 12.0f);
    d.Levels(2, {1, 2, 3});
    Pick(d.W<QComboBox>("Spacing3CB"), 4);  // another multiple keeps the levels
    QCOMPARE(sequence.Spacings[2].Value, 5.0f);
    QCOMPARE(sequence.Spacings[2].CountLevels(), 3);
    QCOMPARE(d.W<QLabel>("DepthLevel3Txt")->text(), "3");
    // Back to Not used: the button is disabled, the value falls back to 1 and the levels are
    // cleared.
    Pick(d.W<QComboBox>("Spacing3CB"), 0);
    QVERIFY(!d.W("DepthLevel3Btn")->isEnabled());
    QCOMPARE(sequence.Spacings[2].Value, 1.0f);
    QCOMPARE(sequence.Spacings[2].CountLevels(), 0);
    QCOMPARE(d.W<QLabel>("DepthLevel3Txt")->text(), "0");
    QVERIFY(!d.W("DepthLevel2Btn")->isEnabled());  // the twin is untouched
}

void MainWindowTest::channelEdit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("refused");
    // A bad count goes back to the last valid one (4, set before typing) and says why.
    QTest::newRow("zero") << "0" << 4 << true;
    // Eleven is out of range, since the message gives 1 to 10.
    QTest::newRow("eleven") << "11" << 4 << true;
    QTest::newRow("letters") << "ab" << 4 << true;
    QTest::newRow("empty") << "" << 4 << true;
    // A valid leading digit does not save a text with letters after it.
    QTest::newRow("digit and letter") << "3x" << 4 << true;
    QTest::newRow("seven") << "7" << 7 << false;
    QTest::newRow("one") << "1" << 1 << false;
}

void MainWindowTest::channelEdit() {
    QFETCH(QString, typed);
    QFETCH(int, channels);
    QFETCH(bool, refused);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    // Sets 4 as the last valid count that a refusal falls back to.
    d.Channels(4);
    d.Type("ChannelEdn", typed);
    // Moving the focus away is what commits or refuses the typed count.
    d.W<QComboBox>("Spacing2CB")->setFocus();  // leaving the edit
    QCOMPARE(d.frm->Session().Sequence().NbChannels, channels);
    QCOMPARE(d.W<QLineEdit>("ChannelEdn")->text(), refused ? QString::number(channels) : typed);
    QCOMPARE(recorder.messages, refused ? QStringList{"Channel count: goes from 1 to 10"}
                                        : QStringList());
    QCOMPARE(recorder.beeps, 0);
}

void MainWindowTest::upDowns() {
    MainWindowDriver d;
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    auto* channels = d.W<TUpDown>("ChannelEdnUpDown");
    QLineEdit* edit = d.W<QLineEdit>("ChannelEdn");
    d.W<QComboBox>("Spacing2CB")->setFocus();
    // Up at 10, the top of the 1 to 10 range, leaves the text at 10 instead of wrapping.
    QTest::mouseClick(channels->UpButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), "10");  // no wrap at the top
    QVERIFY(edit->hasFocus());     // the up-down gives the edit the focus
    QTest::mouseClick(channels->DownButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), "9");
    // The down arrow changes only the text until the focus leaves the edit.
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 10);  // stored only when the edit is left
    d.W<QComboBox>("Spacing2CB")->setFocus();
    QCOMPARE(d.frm->Session().Sequence().NbChannels, 9);

    // A second window in step 2: the size up-down of the grid wraps, unlike the channel one.
    MainWindowDriver back;
    back.Click("Next1Btn");
    auto* sizeX = back.W<TUpDown>("LineGridXUD");
    // Down from 1 wraps to 2000, and up from 2000 wraps back to 1.
    QTest::mouseClick(sizeX->DownButton(), Qt::LeftButton);
    QCOMPARE(back.W<QLineEdit>("LineGridXTxt")->text(), "2000");  // wraps at the ends
    QTest::mouseClick(sizeX->UpButton(), Qt::LeftButton);
    QCOMPARE(back.W<QLineEdit>("LineGridXTxt")->text(), "1");
}

void MainWindowTest::helpAndWebItems() {
    QStringList opened;
    platform::Hooks hooks;
    hooks.openDocument = [&opened](const std::string& target) {
        opened << QString::fromStdString(target);
    };
    platform::ScopedHooks scope(hooks);
    // The compiled help beside the program and a desktop that shows it: the file is opened.
    QFile compiled(QCoreApplication::applicationDirPath() + "/RovoradIDE.chm");
    QVERIFY(compiled.open(QIODevice::WriteOnly));
    compiled.close();
    MainWindowDriver d;
    d.frm->ChmViewerRegistered = [] { return true; };
    for (const char* item : {"Rubriquedaide1", "Homepage1", "Productsupport1", "Lastupdate1"})
        d.frm->findChild<QAction*>(item)->trigger();
    // Removed before the checks, so a failing compare leaves no file behind.
    QVERIFY(compiled.remove());
    QCOMPARE(opened, (QStringList{QCoreApplication::applicationDirPath() + "/RovoradIDE.chm",
                                  links::kHomePage, links::kSupportPage, links::kDownloadPage}));
    // Opened in menu order, so [2] is the support link and [3] the download link.
    QVERIFY(opened[2].endsWith("/Support/support.html"));
    QVERIFY(opened[3].endsWith("/Support/Download/Download_geophy.html"));
}

// Nothing entered: closing asks nothing (with unsaved work it asks, see UndoRoadsTest).
void MainWindowTest::closingAsksNothing() {
    // The recorder is made before the window, so any message shown while it is built or closed is
    // caught.
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    for (const char* button : {"Next1Btn", "Next2Btn"}) d.Click(button);
    // close returning true means the window accepted closing with no question shown.
    QVERIFY(d.frm->close());
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
