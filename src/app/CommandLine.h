#pragma once
// The command line of every sub-command. A command lists its arguments in one table; one parser reads
// them into the command's own variables, checks numbers (range, NaN, overflow) and sizes, and prints the
// help and the errors: "lumi <command>: <message>" on standard error with exit status 1.
//
//     QString path, out;
//     int slide = -1;
//     QSize screen(1280, 960);
//     const CommandLine line("render", "Composes one slide of a show and writes it as a PNG.",
//                            {text("PATH", {}, path, "a show file").required(),
//                             integer("--slide", "N", slide, 0, INT_MAX, "the slide, from 0").required(),
//                             size("--size", screen, "the screen size (default 1280x960)"),
//                             text("-o", "OUT.png", out, "where to write the picture").required()});
//     if (const auto status = line.parse(args)) return *status; // the help was shown, or an error
//
// Adding an option is one entry in the table. A name without a leading '-' is a positional argument,
// taken in table order. `--help` and `-h` are always there; the help is made from the table. The table
// holds references to the variables: they outlive the CommandLine.
#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace lumi::app {

struct Option {
    QString name;      // "--size"; for a positional, its placeholder ("PATH")
    QString valueName; // "WxH"; empty for a flag and for a positional
    QString help;      // lines after the first are indented under it
    QStringList aliases;
    bool mandatory = false;
    bool repeated = false; // a positional that takes every further argument (MEDIA...)
    QString missing;       // the message when a mandatory one is not given; empty: a generic one
    // Takes the value (empty for a flag); returns an error message, or an empty string when taken.
    std::function<QString(const QString& value)> take;

    bool isPositional() const { return !name.startsWith(u'-'); }
    Option&& required(QString message = {}) &&;
    Option&& alias(QString other) &&;
};

// Values as the parser checks them; nothing when `text` is not one. Integers refuse overflow and
// fractions; numbers refuse NaN, infinities and overflow; both are checked against [min, max].
std::optional<qint64> parseInteger(const QString& text, qint64 min, qint64 max);
std::optional<double> parseNumber(const QString& text, double min, double max);
// "WIDTHxHEIGHT", each edge 1..16384 and width x height x 4 bytes within the bitmap limit.
std::optional<QSize> parseSize(const QString& text);
// Integers joined by `separator`; exactly `count` of them unless `count` is 0.
std::optional<std::vector<qint64>> parseIntegers(const QString& text, QChar separator, int count, qint64 min,
                                                 qint64 max);

// What the messages say a range is: "a whole number from 1 to 10" or "a whole number from 0 up".
QString integerRange(qint64 min, qint64 max);
QString numberRange(double min, double max);

Option flag(QString name, bool& target, QString help);
Option text(QString name, QString valueName, QString& target, QString help);
// The value as Latin-1 bytes (passwords).
Option text(QString name, QString valueName, QByteArray& target, QString help);
// Every further positional argument (MEDIA...).
Option rest(QString name, QStringList& target, QString help);
Option size(QString name, QSize& target, QString help);
Option size(QString name, std::optional<QSize>& target, QString help);
// An option whose value the command reads itself: `take` returns an error message or an empty string.
Option custom(QString name, QString valueName, QString help, std::function<QString(const QString&)> take);

namespace detail {
template <typename T> struct Unwrapped { using type = T; };
template <typename T> struct Unwrapped<std::optional<T>> { using type = T; };
inline QString wants(const QString& name, const QString& what, const QString& value) {
    return QStringLiteral("%1 wants %2, not '%3'").arg(name, what, value);
}
} // namespace detail

// A whole number into `target` (an integer type, or a std::optional of one), from `min` to `max`.
template <typename T>
Option integer(QString name, QString valueName, T& target, qint64 min, qint64 max, QString help) {
    using Value = typename detail::Unwrapped<T>::type;
    static_assert(std::is_integral_v<Value>);
    min = std::max<qint64>(min, qint64(std::numeric_limits<Value>::min()));
    if constexpr (sizeof(Value) < sizeof(qint64) || std::is_signed_v<Value>)
        max = std::min<qint64>(max, qint64(std::numeric_limits<Value>::max()));
    return custom(name, valueName, std::move(help), [name, &target, min, max](const QString& value) {
        const auto parsed = parseInteger(value, min, max);
        if (!parsed)
            return detail::wants(name, integerRange(min, max), value);
        target = Value(*parsed);
        return QString();
    });
}

// A finite number into `target` (double, or std::optional<double>), from `min` to `max`.
template <typename T>
Option number(QString name, QString valueName, T& target, double min, double max, QString help) {
    return custom(name, valueName, std::move(help), [name, &target, min, max](const QString& value) {
        const auto parsed = parseNumber(value, min, max);
        if (!parsed)
            return detail::wants(name, numberRange(min, max), value);
        target = *parsed;
        return QString();
    });
}

class CommandLine {
public:
    CommandLine(QString command, QString summary, std::vector<Option> options);

    struct Outcome {
        enum Kind { Run, Help, Error } kind = Run;
        QString error;
    };
    // Reads `args` into the options' targets without printing anything.
    Outcome read(const QStringList& args) const;
    // Reads `args`; nothing when the command goes on, else its exit status: 0 after the help (on
    // standard output), 1 after an error (on standard error).
    std::optional<int> parse(const QStringList& args) const;

    QString usage() const; // "usage: lumi render PATH --slide N [--size WxH] -o OUT.png"
    QString help() const;  // the usage, the summary and one entry per option
    // Prints "lumi <command>: <message>" on standard error; returns 1 for `return line.fail(...)`.
    int fail(const QString& message) const;

private:
    QString m_command;
    QString m_summary;
    std::vector<Option> m_options;
};

// Prints "lumi <command>: <message>" (or "lumi: <message>" without a command) on standard error and
// returns 1: the one error printer.
int fail(const QString& command, const QString& message);

} // namespace lumi::app
