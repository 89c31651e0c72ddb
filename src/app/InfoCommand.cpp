// lumi info PATH [--json] [--dpi N]
#include "app/Commands.h"

#include "show/ShowDescribe.h"
#include "show/ShowStream.h"

#include <QJsonDocument>
#include <cstdio>

namespace lumi::app {

namespace {
const char* const kHelp = "usage: lumi info PATH [--json] [--dpi N]\n"
                          "\n"
                          "Loads a show file and prints what it holds: the release, loop and cursor settings,\n"
                          "the design size and one line per slide.\n"
                          "  --json   print the whole show model as one JSON object\n"
                          "  --dpi N  convert stored twips at N dots per inch (default: the screen's, or 96)\n";
}

int infoCommand(const QStringList& args) {
    QString path;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == u"--json") {
            json = true;
        } else if (a == u"--dpi") {
            if (++i >= args.size())
                return fail(QStringLiteral("info"), QStringLiteral("--dpi needs a value"));
            if (!applyDpiOption(QStringLiteral("info"), args[i]))
                return 1;
        } else if (a.startsWith(u'-')) {
            return fail(QStringLiteral("info"), QStringLiteral("unknown option '%1'").arg(a));
        } else if (path.isEmpty()) {
            path = a;
        } else {
            return fail(QStringLiteral("info"), QStringLiteral("only one show file, please ('%1')").arg(a));
        }
    }
    if (path.isEmpty())
        return fail(QStringLiteral("info"), QStringLiteral("which show file? (lumi info PATH)"));

    gfx::ImageList thumbnails;
    show::TSlideShow slideShow(nullptr, &thumbnails);
    try {
        if (!slideShow.LoadFromFile(path))
            return 1;
    } catch (const show::ShowReadError& e) {
        return fail(QStringLiteral("info"), QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    const QByteArray text = json ? QJsonDocument(show::showToJson(slideShow)).toJson(QJsonDocument::Indented)
                                 : show::describeShow(slideShow).toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

} // namespace lumi::app
