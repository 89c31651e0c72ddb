/*
 * Turns a command's table of options into a parser, a usage line and a help text. Each Option
 * carries a take function that writes into the command's own variable, so read only matches names,
 * counts positionals and calls take; parse adds the printing and exit status, and every error goes
 * through the one fail printer. The parse functions check text strictly first and range second,
 * and the factories wrap them with the message a bad value gets.
 */
#include "app/CommandLine.h"

#include "platform/image/PictureLimit.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumi::app {

namespace {

// The largest edge of a screen or frame size on the command line.
constexpr qint64 kMaxEdge = 16384;
// Help text starts in this column unless the option's name is longer; usage lines wrap before this width.
constexpr int kHelpColumn = 20;
constexpr int kLineWidth = 100;

// "-o, --output OUT" in the help; "-o OUT" in messages and the usage.
QString label(const Option& o, bool withAliases) {
    QStringList names{o.name};
    if (withAliases)
        names += o.aliases;
    // Short names first: "-o, --output".
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return !a.startsWith(u"--") && b.startsWith(u"--");
    });
    const QString joined = names.join(QStringLiteral(", "));
    return o.valueName.isEmpty() ? joined : joined + u' ' + o.valueName;
}

QString usageItem(const Option& o) {
    QString item = label(o, false);
    if (o.repeated)
        item += QStringLiteral("...");
    // Mandatory items stand bare, others are bracketed, and a repeated positional gets dots:
    // "PATH", "[--size WxH]", "MEDIA...".
    return o.mandatory ? item : u'[' + item + u']';
}

} // namespace

// Qualified for rvalues so it chains on a temporary in the table, as in
// text(...).required().alias("-o"), and hands the option back by move.
Option&& Option::required(QString message) && {
    mandatory = true;
    missing = std::move(message);
    return std::move(*this);
}

Option&& Option::alias(QString other) && {
    aliases.append(std::move(other));
    return std::move(*this);
}

std::optional<qint64> parseInteger(const QString& text, qint64 min, qint64 max) {
    // Only an optional sign and decimal digits pass, so "1.5", "0x10", " 3" and "" are refused;
    // "9223372036854775808" passes the pattern but toLongLong reports failure.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok); // false on overflow
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> parseNumber(const QString& text, double min, double max) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The finiteness test is needed because NaN fails both range comparisons and would otherwise
    // get through.
    if (!ok || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<QSize> parseSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)[xX]([0-9]+)$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto width = parseInteger(m.captured(1), 1, kMaxEdge);
    const auto height = parseInteger(m.captured(2), 1, kMaxEdge);
    // "800x600" gives QSize(800, 600); "0x5" fails the minimum, "20000x10" the edge limit, and a
    // size within both edges can still exceed the picture limit.
    if (!width || !height || !platform::image::pictureSizeAllowed(*width, *height))
        return std::nullopt;
    return QSize(int(*width), int(*height));
}

std::optional<std::vector<qint64>> parseIntegers(const QString& text, QChar separator, int count, qint64 min,
                                                 qint64 max) {
    const QStringList parts = text.split(separator);
    // A count of 0 accepts any number of parts; an empty text splits into one empty part, which
    // parseInteger refuses.
    if (count > 0 && parts.size() != count)
        return std::nullopt;
    std::vector<qint64> values;
    for (const QString& part : parts) {
        const auto value = parseInteger(part.trimmed(), min, max);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

QString integerRange(qint64 min, qint64 max) {
    // A maximum at the int or qint64 limit reads as open-ended: integerRange(0, INT_MAX) gives "a
    // whole number from 0 up".
    if (max == std::numeric_limits<int>::max() || max == std::numeric_limits<qint64>::max())
        return QStringLiteral("a whole number from %1 up").arg(min);
    return QStringLiteral("a whole number from %1 to %2").arg(min).arg(max);
}

QString numberRange(double min, double max) {
    return QStringLiteral("a number from %1 to %2").arg(min).arg(max);
}

Option custom(QString name, QString valueName, QString help, std::function<QString(const QString&)> take) {
    Option o;
    o.name = std::move(name);
    o.valueName = std::move(valueName);
    o.help = std::move(help);
    o.take = std::move(take);
    return o;
}

Option flag(QString name, bool& target, QString help) {
    // The target is captured by reference, so it must outlive the CommandLine.
    return custom(std::move(name), {}, std::move(help), [&target](const QString&) {
        target = true;
        return QString();
    });
}

Option text(QString name, QString valueName, QString& target, QString help) {
    return custom(std::move(name), std::move(valueName), std::move(help), [&target](const QString& value) {
        target = value;
        return QString();
    });
}

Option text(QString name, QString valueName, QByteArray& target, QString help) {
    return custom(std::move(name), std::move(valueName), std::move(help), [&target](const QString& value) {
        target = value.toLatin1();
        return QString();
    });
}

Option rest(QString name, QStringList& target, QString help) {
    Option o = custom(std::move(name), {}, std::move(help), [&target](const QString& value) {
        target.append(value);
        return QString();
    });
    // Marked repeated, read keeps this entry as the positional cursor, so it collects every
    // further positional argument.
    o.repeated = true;
    return o;
}

namespace {
Option sizeInto(QString name, QString help, std::function<void(QSize)> store) {
    // The name is copied rather than moved into custom, because the lambda also captures it for
    // its error message.
    return custom(name, QStringLiteral("WxH"), std::move(help), [name, store](const QString& value) {
        const auto parsed = parseSize(value);
        if (!parsed)
            return detail::wants(name, QStringLiteral("WIDTHxHEIGHT from 1x1 to %1x%1").arg(kMaxEdge), value);
        store(*parsed);
        return QString();
    });
}
} // namespace

Option size(QString name, QSize& target, QString help) {
    return sizeInto(std::move(name), std::move(help), [&target](QSize s) { target = s; });
}

Option size(QString name, std::optional<QSize>& target, QString help) {
    return sizeInto(std::move(name), std::move(help), [&target](QSize s) { target = s; });
}

CommandLine::CommandLine(QString command, QString summary, std::vector<Option> options)
    : m_command(std::move(command)), m_summary(std::move(summary)), m_options(std::move(options)) {}

CommandLine::Outcome CommandLine::read(const QStringList& args) const {
    std::vector<bool> given(m_options.size(), false);
    size_t positional = 0; // the next positional entry to fill
    auto error = [](QString text) { return Outcome{Outcome::Error, std::move(text)}; };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Help wins only where it comes before any failing argument: "--help --bogus" shows the
        // help, "--bogus --help" reports the unknown option.
        if (arg == u"--help" || arg == u"-h")
            return {Outcome::Help, {}};
        size_t k = 0;
        QString value = arg;
        // A lone "-" counts as positional.
        if (arg.startsWith(u'-') && arg.size() > 1) {
            while (k < m_options.size() &&
                   (m_options[k].isPositional() ||
                    (m_options[k].name != arg && !m_options[k].aliases.contains(arg))))
                ++k;
            if (k == m_options.size())
                return error(QStringLiteral("unknown option '%1'").arg(arg));
            if (m_options[k].valueName.isEmpty()) {
                value.clear();
            } else {
                if (i + 1 >= args.size())
                    return error(QStringLiteral("%1 wants a value").arg(arg));
                // The next argument is taken verbatim even when it starts with '-', so "--offset
                // -5" works.
                value = args[++i];
            }
        } else {
            // With PATH, --slide N and MEDIA... in the table, "a.bld b c" gives PATH "a.bld" and
            // MEDIA "b" and "c".
            while (positional < m_options.size() && !m_options[positional].isPositional())
                ++positional;
            if (positional == m_options.size())
                return error(QStringLiteral("unexpected argument '%1'").arg(arg));
            k = positional;
            if (!m_options[k].repeated)
                ++positional;
        }
        // The first rejected value stops reading; targets set by earlier arguments keep their
        // values.
        if (QString problem = m_options[k].take(value); !problem.isEmpty())
            return error(std::move(problem));
        // An option given twice is taken twice; for a text target the last value stays.
        given[k] = true;
    }
    // Mandatory entries are checked only after all arguments, and the first missing one in table
    // order is reported.
    for (size_t k = 0; k < m_options.size(); ++k) {
        const Option& o = m_options[k];
        if (o.mandatory && !given[k])
            return error(!o.missing.isEmpty()
                             ? o.missing
                             : QStringLiteral("%1 is needed; %2").arg(label(o, false), usage()));
    }
    return {};
}

std::optional<int> CommandLine::parse(const QStringList& args) const {
    const Outcome outcome = read(args);
    switch (outcome.kind) {
    case Outcome::Run:
        return std::nullopt;
    case Outcome::Help:
        std::fputs(help().toLocal8Bit().constData(), stdout);
        return 0;
    case Outcome::Error:
        break;
    }
    return fail(outcome.error);
}

QString CommandLine::usage() const {
    QStringList items{QStringLiteral("usage: lumi"), m_command};
    for (const Option& o : m_options)
        items.append(usageItem(o));
    return items.join(u' ');
}

QString CommandLine::help() const {
    // The usage wrapped under the command's name.
    const QString start = QStringLiteral("usage: lumi %1").arg(m_command);
    // Text collects the whole help while line tracks only the current line, whose continuation
    // starts with spaces as wide as the start.
    QString text = start, line = start;
    for (const Option& o : m_options) {
        const QString item = usageItem(o);
        // With start "usage: lumi render" (18 characters), an item that would push the line past
        // 100 begins a new line of 18 spaces.
        if (line.size() + 1 + item.size() > kLineWidth) {
            line = QString(start.size(), u' ');
            text += u'\n' + line;
        }
        line += u' ' + item;
        text += u' ' + item;
    }
    text += QStringLiteral("\n\n") + m_summary + u'\n';

    std::vector<std::pair<QString, QString>> entries;
    for (const Option& o : m_options)
        entries.emplace_back(label(o, true), o.help);
    entries.emplace_back(QStringLiteral("-h, --help"), QStringLiteral("show this help"));
    int column = 0;
    for (const auto& [name, _] : entries)
        if (name.size() + 4 <= kHelpColumn)
            column = std::max(column, int(name.size()) + 4);
    const QString indent(column, u' ');
    for (const auto& [name, description] : entries) {
        QString entry = QStringLiteral("  ") + name;
        // With column 14 and name "-o OUT", the entry "  -o OUT" is 8 long, 10 fits, so 6 spaces
        // pad it to the column.
        entry += entry.size() + 2 <= column ? QString(column - entry.size(), u' ') : u'\n' + indent;
        // Each further line of a multi-line help is indented under the first.
        entry += QString(description).replace(u'\n', u'\n' + indent);
        text += entry + u'\n';
    }
    return text;
}

int CommandLine::fail(const QString& message) const { return app::fail(m_command, message); }

int fail(const QString& command, const QString& message) {
    // An empty command gives "lumi: message".
    const QString prefix = command.isEmpty() ? QStringLiteral("lumi") : QStringLiteral("lumi ") + command;
    std::fprintf(stderr, "%s: %s\n", prefix.toLocal8Bit().constData(), message.toLocal8Bit().constData());
    return 1;
}

} // namespace lumi::app
