// rovorad-plot: draws the quadripoles of a sequence text file to a PNG or SVG picture without a
// display. `rovorad plot ...` runs it with the same arguments; it can be run directly as well:
//   rovorad-plot survey.txt -o survey.png --color injection --size 1200x800

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/JobRunner.h"
#include "cli/SequenceLoader.h"
#include "plot/PlotOptions.h"
#include "platform/OperatingSystem.h"
#include "plot/PlotRender.h"
#include "plot/ResolutionPicture.h"
#include "io/TextFile.h"
#include "session/SurveySession.h"

namespace {

int RunPlot(const TPlotJob& job, int& argc, char** argv) {
    TSurveySession session;
    if (job.positionTolerance != 0.0) {
        TSurveySettings settings = session.Settings();
        settings.positionTolerance = job.positionTolerance;
        session.Apply(settings);
    }
    if (const TFileStatus read = TSequenceLoader::Load(job.file, job.borehole, session); !read.ok) {
        std::cerr << "rovorad: " << read.fileName << ": " << read.message;
        if (const std::string where = read.Where(); !where.empty()) std::cerr << ": " << where;
        std::cerr << "\n";
        return TJobRunner::kInputOutputExit;
    }
    // A picture file needs no display: Qt's offscreen platform draws it, also where DISPLAY is
    // unset or names a server that is gone. A platform the caller chose is kept.
    os::SetEnvironmentDefault("QT_QPA_PLATFORM", "offscreen");
    // Offscreen, Qt looks for fonts in its own folder unless told; on Windows the system's fonts
    // are the ones to draw the labels with.
    if (const std::string fonts = os::SystemFontFolder(); !fonts.empty())
        os::SetEnvironmentDefault("QT_QPA_FONTDIR", fonts);
    // Qt's notes about the environment (no runtime folder, fonts) are no business of a script
    // reading standard error; failures of the drawing come back through RenderPlot's message.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "rovorad-plot: " << text.toStdString() << "\n";
    });
    const QApplication application(argc, argv);
    ColorBy colorBy = ColorBy::Level;
    ColorByFromName(QString::fromStdString(job.color), &colorBy);
    QString error;
    if (!RenderPlot(session.Sequence(), session.Borehole(), colorBy, QSize(job.width, job.height),
                    QString::fromStdString(job.output), &error)) {
        std::cerr << "rovorad: " << error.toStdString() << "\n";
        return TJobRunner::kInputOutputExit;
    }
    return 0;
}

// rovorad-plot --resolution CELLS -o OUT.png: the cells file rovorad design writes (a comment
// line naming 2d or 3d, a header, then x,y,depth,size_x,size_y,size_depth,value rows).
int RunResolution(const std::vector<std::string>& arguments, int& argc, char** argv) {
    std::string cells, output;
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--resolution") cells = arguments[i + 1];
        if (arguments[i] == "-o" || arguments[i] == "--output") output = arguments[i + 1];
    }
    if (cells.empty() || output.empty()) {
        std::cerr << "rovorad-plot: --resolution CELLS -o PICTURE\n";
        return TCommandLine::kUsageExit;
    }
    const TTextFile::Result read = TTextFile::Read(cells, "Cannot read the file");
    if (!read.status.ok) {
        std::cerr << "rovorad: " << cells << ": " << read.status.message << "\n";
        return TJobRunner::kInputOutputExit;
    }
    TResolutionImage image;
    if (!TJobRunner::ParseResolutionCells(read.text, image)) {
        std::cerr << "rovorad: " << cells << ": not a resolution cells file\n";
        return TJobRunner::kInputOutputExit;
    }
    os::SetEnvironmentDefault("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "rovorad-plot: " << text.toStdString() << "\n";
    });
    const QApplication application(argc, argv);
    QString error;
    if (!RenderResolution(image, QSize(1200, 600), QString::fromStdString(output), &error)) {
        std::cerr << "rovorad: " << error.toStdString() << "\n";
        return TJobRunner::kInputOutputExit;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    os::BinaryStandardOutput();
    // The same options as `rovorad plot`, with or without the verb in front.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments.front() == "--resolution") {
        int qtArgc = 1;
        return RunResolution(arguments, qtArgc, argv);
    }
    if (arguments.empty() || arguments.front() != "plot")
        arguments.insert(arguments.begin(), "plot");
    const TCommandLine::Request request = TCommandLine::Parse(arguments);
    if (request.verb == TCommandLine::kPlot) {
        int qtArgc = 1;
        return RunPlot(request.plot, qtArgc, argv);
    }
    if (request.verb == TCommandLine::kShowText) {
        const int written = TJobRunner::WriteStandardOutput(request.text, std::cerr);
        return request.exitCode != 0 ? request.exitCode : written;
    }
    if (request.verb == TCommandLine::kUsageError) {
        std::cerr << request.text;
        return request.exitCode;
    }
    std::cerr << "rovorad-plot: draws a sequence file only; see rovorad help\n"
              << TCommandLine::kUsage << "\n";
    return TCommandLine::kUsageExit;
}
