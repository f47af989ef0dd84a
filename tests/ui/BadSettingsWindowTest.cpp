// The table of bad settings (tests/BadSettings.tsv) typed into the window's controls, found by
// their object names: each is refused, the control shows the last valid value again, the
// session's settings stay as they were, and the message shown is the table's sentence, the one
// the command line and the module give.

#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <string>

#include "BadSettings.h"
#include "MainWindowDriver.h"
#include "session/SettingsText.h"
#include "ui/Designdlg.h"
#include "support/UiTestSupport.h"

using uitest::MainWindowDriver;

class BadSettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void refusedWithTheTableSentence_data();
    void refusedWithTheTableSentence();
};

namespace {

// The edit of the array panel that takes each typed setting.
const std::map<std::string, const char*> kEdits = {{"channels", "ChannelEdn"},
                                                   {"injection_time", "InjectionTimeEdt"},
                                                   {"rest", "RestEdit"},
                                                   {"max_k", "MaxKEdt"}};

// The design dialog's field of each budget the window offers (not the one in quadripoles).
const std::map<std::string, std::pair<const char*, const char*>> kBudgetFields = {
    {"injections", {"InjectionsRb", "InjectionsSpin"}},
    {"minutes", {"MinutesRb", "MinutesSpin"}}};

// The settings value with the row's setting set to the row's value.
TSurveySettings With(TSurveySettings settings, const std::string& setting, double value) {
    if (setting == "channels") settings.channels = static_cast<int32_t>(value);
    if (setting == "injection_time") settings.timePerInjection = value;
    if (setting == "rest") settings.rest = value;
    if (setting == "max_k") settings.list.maxK = value;
    if (setting == "position_tolerance") settings.positionTolerance = value;
    settingstext::SetDesignBudget(setting, value, settings.design);
    return settings;
}

}  // namespace

void BadSettingsWindowTest::refusedWithTheTableSentence_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    const auto rows = badsettings::Read(ROVORAD_BAD_SETTINGS);
    QVERIFY2(!rows.empty(), ROVORAD_BAD_SETTINGS);
    for (const badsettings::TRow& row : rows)
        QTest::newRow((row.setting + "=" + row.value).c_str())
            << QString::fromStdString(row.setting) << QString::fromStdString(row.value)
            << QString::fromStdString(row.refusal);
}

void BadSettingsWindowTest::refusedWithTheTableSentence() {
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    uitest::MessageRecorder recorder;
    MainWindowDriver d;
    d.Line(12);
    for (const char* button : {"Next1Btn", "Next2Btn", "New3Btn"}) d.Click(button);
    const TSurveySettings before = d.frm->Session().Settings();
    const std::string name = setting.toStdString();

    if (name == "position_tolerance") {
        d.frm->ChooseTolerance = [value](double) -> std::optional<double> {
            return value.toDouble();
        };
        d.frm->findChild<QAction*>("PositionTolerance1")->trigger();
        QCOMPARE(recorder.messages, QStringList{refusal});
    } else if (name == "injections" || name == "minutes" || name == "quadripoles") {
        // The design dialog's fields hold a budget within their range whatever is typed, so
        // the settings it gives are never refused.
        TDesignBudgetFrm ask(d.frm.get(), before);
        if (const auto field = kBudgetFields.find(name); field != kBudgetFields.end()) {
            uitest::Find<QRadioButton>(&ask, field->second.first)->setChecked(true);
            auto* spin = uitest::Find<QAbstractSpinBox>(&ask, field->second.second);
            spin->selectAll();
            QTest::keyClicks(spin, value);
            spin->interpretText();
        }
        QCOMPARE(QString::fromStdString(ask.Settings().Check()), QString());
    } else {
        const auto edit = kEdits.find(name);
        QVERIFY2(edit != kEdits.end(), qPrintable("no control for " + setting));
        const QString shown = d.W<QLineEdit>(edit->second)->text();
        // Leaving the edit commits what was typed; Compute with the value still in the edit
        // (its key F9 leaves the focus there) commits it too, and stops at the refusal.
        for (const bool byCompute : {false, true}) {
            recorder.messages.clear();
            d.Type(edit->second, value);
            if (byCompute)
                d.W<QPushButton>("ComputeBtn")->click();
            else
                d.W("ArrayTypeList")->setFocus();
            QApplication::processEvents();
            QCOMPARE(d.W<QLineEdit>(edit->second)->text(), shown);
            QCOMPARE(recorder.messages, QStringList{refusal});
            QCOMPARE(recorder.beeps, 0);
            QCOMPARE(d.frm->Session().Sequence().NbQuadripoles, 0);
        }
    }
    QVERIFY(d.frm->Session().Settings() == before);
    // The settings value the window applies refuses the value with the table's sentence.
    QCOMPARE(QString::fromStdString(With(before, name, value.toDouble()).Check()), refusal);
}

QTEST_MAIN(BadSettingsWindowTest)
#include "BadSettingsWindowTest.moc"
