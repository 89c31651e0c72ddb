// lumi info PATH [--json] [--dpi N]
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"

#include "show/ShowDescribe.h"
#include "show/ShowStream.h"

#include <QJsonDocument>
#include <cstdio>
#include <optional>

namespace lumi::app {

// The command loads PATH and writes either the whole model as indented JSON or the text
// description to standard output, with exit status 0. A load failure gives status 1.
int infoCommand(const QStringList& args) {
    QString path;
    bool json = false;
    std::optional<int> dpi;
    const CommandLine line(
        "info",
        "Loads a show file and prints what it holds: the release, loop and cursor settings,\n"
        "the design size and one line per slide.",
        {text("PATH", {}, path, "the show file").required("which show file? (lumi info PATH)"),
         flag("--json", json, "print the whole show model as one JSON object"),
         integer("--dpi", "N", dpi, 1, 10000,
                 "convert stored twips at N dots per inch (default: the screen's, or 96)")});
    if (const auto status = line.parse(args))
        return *status;
    // The screen is asked only for its resolution.
    const auto app = startApplication(dpi ? QtNeeds::Core : QtNeeds::Screen);
    // With --dpi, only the core application starts, and the given value stands in for the screen's
    // resolution.
    if (dpi)
        overrideDpi(*dpi);

    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    try {
        // A false return exits with 1 and prints no message here. A ShowReadError becomes one
        // "lumi info" line that names the file.
        if (!slideShow.LoadFromFile(path))
            return 1;
    } catch (const show::ShowReadError& e) {
        return line.fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    // The bytes go out with fwrite unchanged, so the JSON keeps its UTF-8 and the description its
    // local encoding.
    const QByteArray text = json ? QJsonDocument(show::showToJson(slideShow)).toJson(QJsonDocument::Indented)
                                 : show::describeShow(slideShow).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

} // namespace lumi::app
