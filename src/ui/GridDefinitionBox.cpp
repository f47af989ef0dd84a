/*
 * Builds and runs the grid-definition step box. The constructor lays out two axis rows with
 * BuildAxisRow; the second row carries overlapping Y and Z captions that ShowAxes swaps. Show
 * writes a cable's grid into the edits through Exact and then snapshots the texts with MarkShown,
 * and Pending compares the current texts with that snapshot while the step is open. Read parses
 * the edits back and repairs bad entries in place. Open and Pending take the step's state from
 * Next's enabled flag.
 */
#include "ui/GridDefinitionBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/NumberFormat.h"
#include "model/Tcable.h"
#include "platform/Platform.h"
#include "ui/PanelParts.h"
#include "ui/UpDown.h"

using panelparts::Edit;
using panelparts::Label;

namespace {

// The widgets of one axis's row: spacing, offset and size, each with one label per axis letter
// sharing the place (the second row carries both the Y and the Z captions).
struct AxisRow {
    // All the row's labels, three per axis, in the order the axes were given; the constructor
    // relies on that order to split Y from Z.
    std::vector<QLabel*> labels;
    QLineEdit* spacing = nullptr;
    QLineEdit* offset = nullptr;
    QLineEdit* size = nullptr;
};

// Object names of one axis letter's three labels.
struct AxisLabelNames {
    const char* axis;
    const char* spacing;
    const char* offset;
    const char* size;
};

// Object names of a row's three edits and its up-down.
struct AxisEditNames {
    const char* spacing;
    const char* offset;
    const char* size;
    const char* upDown;
};

// Builds one row into `layout` (columns 0-1 spacing, 3-4 offset, 6-8 size with its up-down);
// the labels come in the order of `axes`, three per axis.
AxisRow BuildAxisRow(QGridLayout* layout, int row, std::initializer_list<AxisLabelNames> axes,
                     const AxisEditNames& edits) {
    QWidget* box = layout->parentWidget();
    AxisRow built;
    for (const AxisLabelNames& names : axes) {
        const QString axis = QString::fromLatin1(names.axis);
        QLabel* spacing = Label(names.spacing, TGridDefinitionBox::tr("%1 grid spacing  :").arg(axis), box);
        QLabel* offset = Label(names.offset, TGridDefinitionBox::tr("%1 grid offset  :").arg(axis), box);
        QLabel* size = Label(names.size, TGridDefinitionBox::tr("%1 grid size :").arg(axis), box);
        // Every axis's labels go into the same three cells, so a second axis stacks on the first
        // and only visibility decides which one shows.
        layout->addWidget(spacing, row, 0);
        layout->addWidget(offset, row, 3);
        layout->addWidget(size, row, 6);
        built.labels.insert(built.labels.end(), {spacing, offset, size});
    }
    built.spacing = Edit(edits.spacing, "1", box);
    built.offset = Edit(edits.offset, "0", box);
    built.size = Edit(edits.size, "1", box);
    built.size->setMaxLength(4);
    built.spacing->setFixedWidth(80);
    built.offset->setFixedWidth(80);
    built.size->setFixedWidth(52);
    // The up-down gets the same limit, kMaxNodesPerAxis, that Read clamps sizes to.
    auto* upDown = new TUpDown(built.size, 1, kMaxNodesPerAxis, 1, true, box);
    upDown->setObjectName(edits.upDown);
    layout->addWidget(built.spacing, row, 1);
    layout->addWidget(built.offset, row, 4);
    layout->addWidget(built.size, row, 7);
    layout->addWidget(upDown, row, 8);
    return built;
}

// Two decimals, unless they would not give the value back (a lab spacing of 2.5 cm, a grid
// fitted to measured positions): then the shortest text that reads back as the same value, so
// that "Next" builds the very grid the electrodes stand on.
QString Exact(float value, char separator) {
    // First try two decimals: the regional separator is swapped back to '.' so strtof can read the
    // text, and the text is kept only if it gives back the exact float. Example: 0.025 gives a
    // two-decimal text that does not read back as 0.025, so the next branch is taken.
    const std::string two = numfmt::FormatFixed2(value, separator);
    std::string point = two;
    std::replace(point.begin(), point.end(), separator, '.');
    if (std::strtof(point.c_str(), nullptr) == value) return QString::fromStdString(two);
    char text[32];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // float, so 0.025 becomes "0.025" and not an exponent form.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string exact(text, error == std::errc() ? end : text);
    std::replace(exact.begin(), exact.end(), '.', separator);
    return QString::fromStdString(exact);
}

}  // namespace

TGridDefinitionBox::TGridDefinitionBox(QWidget* parent)
    : QGroupBox(tr("Electrode location"), parent) {
    setObjectName("ElectrodeLocationGb");
    setFixedWidth(640);
    auto* location = new QGridLayout(this);
    location->setContentsMargins(8, 2, 8, 2);
    location->setVerticalSpacing(1);
    location->setHorizontalSpacing(6);
    const AxisRow x =
        BuildAxisRow(location, 0, {{"X", "XGridSpacingLbl", "Label1", "XGridSizeLbl"}},
                     {"XGridSpacingLblx", "XGridOffsetLblx", "LineGridXTxt", "LineGridXUD"});
    spacingX_ = x.spacing;
    offsetX_ = x.offset;
    sizeX_ = x.size;
    // The second axis: Y and Z labels share their places; the measurement type shows one set.
    const AxisRow yz = BuildAxisRow(
        location, 1,
        {{"Y", "YGridSpacingLbl", "YGridOffsetLbl", "YGridSizeLbl"},
         {"Z", "ZGridSpacingLbl", "ZGridOffsetLbl", "ZGridSizeLbl"}},
        {"YZGridSpacingLblx", "YZGridOffsetLblx", "LineGridYZTxt", "LineGridYZUD"});
    spacingYZ_ = yz.spacing;
    offsetYZ_ = yz.offset;
    sizeYZ_ = yz.size;
    // Y labels are entries 0-2 and Z labels 3-5 because BuildAxisRow appended them in the order Y,
    // Z. Z starts hidden, so the box opens showing the surface captions.
    yLabels_ = {yz.labels[0], yz.labels[1], yz.labels[2]};
    zLabels_ = {yz.labels[3], yz.labels[4], yz.labels[5]};
    for (QLabel* z : zLabels_) z->setVisible(false);
    // Columns 2 and 5 are empty gaps between the spacing, offset and size groups. Column 9 takes
    // the spare width, so the rows stay packed to the left.
    location->setColumnMinimumWidth(2, 12);
    location->setColumnMinimumWidth(5, 12);
    location->setColumnStretch(9, 1);
    QToolButton* previous =
        panelparts::StepButton("Previous2Btn", tr("Previous"), false, this);
    next_ = panelparts::StepButton("Next2Btn", tr("Next"), true, this);
    location->addWidget(previous, 2, 0, Qt::AlignLeft);
    location->addWidget(next_, 2, 7, 1, 3, Qt::AlignRight);
    connect(previous, &QToolButton::clicked, this, &TGridDefinitionBox::PreviousClicked);
    connect(next_, &QToolButton::clicked, this, &TGridDefinitionBox::NextClicked);
}

void TGridDefinitionBox::ShowAxes(bool borehole) {
    // The two sets occupy the same cells, so after each call only one of them is visible.
    for (QLabel* z : zLabels_) z->setVisible(borehole);
    for (QLabel* y : yLabels_) y->setVisible(!borehole);
}

void TGridDefinitionBox::Show(const TCable& cable) {
    const char separator = platform::DecimalSeparator();
    spacingX_->setText(Exact(cable.SpacingX, separator));
    spacingYZ_->setText(Exact(cable.SpacingYZ, separator));
    sizeX_->setText(QString::number(cable.NbNodesX));
    sizeYZ_->setText(QString::number(cable.NbNodesYZ));
    offsetYZ_->setText(Exact(cable.OriginYZ, separator));
    offsetX_->setText(Exact(cable.OriginX, separator));
    // The snapshot is taken after filling, so a freshly shown grid is not Pending until the user
    // edits it.
    MarkShown();
}

TGridDefinition TGridDefinitionBox::Read(bool borehole) {
    const char separator = platform::DecimalSeparator();
    // A text that does not parse after trimming is replaced by "0" in the edit and read as 0.
    const auto readReal = [separator](QLineEdit* edit) {
        double value = 0.0;
        const std::string text = edit->text().toStdString();
        if (numfmt::ParseReal(numfmt::Trim(text), separator, value)) return value;
        edit->setText("0");
        return 0.0;
    };
    // A size that fails to parse counts as 1. One outside 1..kMaxNodesPerAxis is clamped and the
    // edit is rewritten, so typing 0 leaves "1" in the edit.
    const auto readSize = [](QLineEdit* edit) {
        int32_t size = 1;
        const std::string text = edit->text().toStdString();
        if (!numfmt::ParseInteger(numfmt::Trim(text), size)) size = 1;
        const int32_t used = std::clamp(size, 1, kMaxNodesPerAxis);
        if (used != size) edit->setText(QString::number(used));
        return used;
    };
    TGridDefinition definition;
    definition.spacingX = readReal(spacingX_);
    definition.spacingYZ = readReal(spacingYZ_);
    definition.offsetX = readReal(offsetX_);
    definition.offsetYZ = readReal(offsetYZ_);
    definition.sizeYZ = readSize(sizeYZ_);
    definition.sizeX = readSize(sizeX_);
    definition.borehole = borehole;
    return definition;
}

void TGridDefinitionBox::MarkShown() {
    // The six texts, in Texts order, are the baseline that Pending compares against.
    shown_ = Texts();
}

bool TGridDefinitionBox::Pending() const {
    // A closed step never counts as pending, whatever its edits hold.
    return next_->isEnabled() && Texts() != shown_;
}

void TGridDefinitionBox::SetOpen(bool open) {
    panelparts::EnableChildren(this, open, false);
}

bool TGridDefinitionBox::Open() const {
    return next_->isEnabled();
}

void TGridDefinitionBox::FocusFirst() {
    spacingX_->setFocus();
}

// The order is fixed: X first, then Y/Z, each as spacing, offset, size. The snapshot comparison
// depends on both lists using the same order.
QStringList TGridDefinitionBox::Texts() const {
    return {spacingX_->text(), offsetX_->text(), sizeX_->text(),
            spacingYZ_->text(), offsetYZ_->text(), sizeYZ_->text()};
}
