// The command-line layer: values checked as every command checks them, a table read into variables,
// the messages it gives and the help made from the table.
#include "app/CommandLine.h"
#include "platform/image/PictureLimit.h"

#include <gtest/gtest.h>

namespace lumi::app {
namespace {

TEST(CommandLineValues, NumbersAreCheckedForRangeNaNAndOverflow) {
    // Numbers from 0.01 to 10000, whole numbers from -5 to 1000.
    const struct {
        const char* text;
        std::optional<double> number;
        std::optional<qint64> integer;
    } cases[] = {
        {"25", 25, 25},
        {"+7", 7, 7},
        {"0.01", 0.01, std::nullopt}, // a fraction is no whole number
        {"10000", 10000, std::nullopt},
        {"-5", std::nullopt, -5},
        {"-6", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-inf", std::nullopt, std::nullopt},
        {"1e-300", std::nullopt, std::nullopt}, // positive, but 1000/F overflows any frame cost
        {"1e999", std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The same text goes to both parsers, each with its own range: "0.01" is a number at its
        // lower bound but no whole number, "-5" a whole number at its bound but below the number
        // range.
        EXPECT_EQ(parseNumber(c.text, 0.01, 10000), c.number) << c.text;
        EXPECT_EQ(parseInteger(c.text, -5, 1000), c.integer) << c.text;
    }
    constexpr qint64 lowest = std::numeric_limits<qint64>::min(),
                     highest = std::numeric_limits<qint64>::max();
    // At the full qint64 range, the largest value parses while one past either end is refused
    // rather than wrapped.
    EXPECT_EQ(parseInteger("9223372036854775807", lowest, highest), highest);
    EXPECT_EQ(parseInteger("9223372036854775808", lowest, highest), std::nullopt);
    EXPECT_EQ(parseInteger("-9223372036854775809", lowest, highest), std::nullopt);
}

TEST(CommandLineValues, SizesHaveEdgesUpTo16384AndFitTheBitmapLimit) {
    const struct {
        const char* text;
        std::optional<QSize> size;
    } cases[] = {
        {"640x480", QSize(640, 480)},
        {"640X480", QSize(640, 480)},
        {"1x1", QSize(1, 1)},
        {"16384x16384", QSize(16384, 16384)},
        {"0x5", std::nullopt},
        {"16385x1", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
        {"-640x480", std::nullopt},
        {"640 x 480", std::nullopt},
        {"12x", std::nullopt},
        {"640", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSize(c.text), c.size) << c.text;

    // A smaller bitmap limit refuses sizes whose 4-byte pixels do not fit, whatever the edges.
    platform::image::setPictureLimitBytes(100 * 100 * 4);
    // At a limit of 40000 bytes, 100x100 needs exactly 40000 and fits, while 101x100 needs 40400.
    EXPECT_EQ(parseSize("100x100"), QSize(100, 100));
    EXPECT_EQ(parseSize("101x100"), std::nullopt);
    // 16384x1 has legal edges but needs 65536 bytes.
    EXPECT_EQ(parseSize("16384x1"), std::nullopt);
    // Restores the default limit so later tests see the usual one.
    platform::image::setPictureLimitBytes(platform::image::DefaultPictureLimitBytes);
}

TEST(CommandLineValues, IntegerListsHaveTheirCountAndRange) {
    // A space before an item is accepted; the list must have exactly the 4 items asked for.
    EXPECT_EQ(parseIntegers("10:-5:30: 25", u':', 4, -100, 100), (std::vector<qint64>{10, -5, 30, 25}));
    // With a count of 0, three items are accepted here.
    EXPECT_EQ(parseIntegers("1,2,3", u',', 0, 1, 100), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(parseIntegers("10:5:30", u':', 4, -100, 100), std::nullopt);
    // Each item is range-checked: 0 is below the minimum 1.
    EXPECT_EQ(parseIntegers("1,0", u',', 0, 1, 100), std::nullopt);
    // An empty item between separators makes the whole list fail.
    EXPECT_EQ(parseIntegers("1,,2", u',', 0, 1, 100), std::nullopt);
}

// A command of every kind of entry, reading into its own variables.
struct Sample {
    QString path, out;
    QStringList media;
    bool json = false;
    int level = 3;
    std::optional<QSize> size;
    // A required positional with its own message, a rest that collects the remaining positionals,
    // a flag, an integer with an alias and a two-line help text, a size, and a required option
    // with the standard message.
    CommandLine line{"try",
                     "Tries the layer.",
                     {text("PATH", {}, path, "the file").required("which file?"),
                      rest("MEDIA", media, "more files"), flag("--json", json, "as JSON"),
                      integer("--level", "N", level, 1, 9, "how much\nof it").alias("-l"),
                      app::size("--size", size, "how large"), text("-o", "OUT", out, "where to").required()}};
};

TEST(CommandLine, ReadsPositionalsInOrderAndOptionsAnywhere) {
    Sample s;
    const auto outcome =
        s.line.read({"a.bld", "--level", "7", "m1", "--json", "m2", "-o", "x", "--size", "64x48"});
    ASSERT_EQ(outcome.kind, CommandLine::Outcome::Run) << outcome.error.toStdString();
    EXPECT_EQ(s.path, "a.bld");
    EXPECT_EQ(s.media, (QStringList{"m1", "m2"}));
    EXPECT_TRUE(s.json);
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.size, QSize(64, 48));
    EXPECT_EQ(s.out, "x");

    Sample defaults;
    // Reading through the -l alias sets level; entries not given keep the values the struct
    // started with.
    ASSERT_EQ(defaults.line.read({"a", "-o", "x", "-l", "2"}).kind, CommandLine::Outcome::Run);
    EXPECT_EQ(defaults.level, 2);
    EXPECT_FALSE(defaults.json);
    EXPECT_TRUE(defaults.media.isEmpty());
    EXPECT_FALSE(defaults.size);
}

TEST(CommandLine, SaysWhatIsWrongInOneLine) {
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"a", "-o", "x", "--level", "0"}, "--level wants a whole number from 1 to 9, not '0'"},
        {{"a", "-o", "x", "--level", "nan"}, "--level wants a whole number from 1 to 9, not 'nan'"},
        {{"a", "-o", "x", "--size", "0x0"}, "--size wants WIDTHxHEIGHT from 1x1 to 16384x16384, not '0x0'"},
        {{"a", "-o"}, "-o wants a value"},
        {{"a", "--bogus", "-o", "x"}, "unknown option '--bogus'"},
        {{"-o", "x"}, "which file?"},
        {{"a"}, "-o OUT is needed; usage: lumi try PATH [MEDIA...] [--json] [--level N] [--size WxH] -o OUT"},
    };
    for (const auto& c : cases) {
        // A fresh Sample for every case, because read writes into the sample's variables.
        Sample s;
        const auto outcome = s.line.read(c.args);
        // Each text is both the expected error and the failure message.
        EXPECT_EQ(outcome.kind, CommandLine::Outcome::Error) << c.error;
        EXPECT_EQ(outcome.error, c.error);
    }
    QString path;
    const CommandLine one("one", "", {text("PATH", {}, path, "the file")});
    // A second positional with nowhere to go is refused.
    EXPECT_EQ(one.read({"a", "b"}).error, "unexpected argument 'b'");
    EXPECT_EQ(one.read({}).kind, CommandLine::Outcome::Run) << "a positional is optional unless required";
}

TEST(CommandLine, HelpComesBeforeTheChecksAndListsEveryEntry) {
    // Help wins even when PATH and -o are missing or an unknown option follows -h.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"a", "-h", "--bogus"}}) {
        Sample s;
        EXPECT_EQ(s.line.read(args).kind, CommandLine::Outcome::Help) << args.join(' ').toStdString();
    }
    Sample s;
    const QStringList lines = s.line.help().split(u'\n');
    // The usage line names positionals bare, optional entries in brackets and required options
    // without.
    EXPECT_EQ(lines[0], "usage: lumi try PATH [MEDIA...] [--json] [--level N] [--size WxH] -o OUT");
    EXPECT_TRUE(lines.contains("Tries the layer."));
    // One entry per option, aliases named, continuation lines in the help column.
    const QStringList entries{"  PATH",       "  MEDIA",  "  --json",    "  -l, --level N",
                              "  --size WxH", "  -o OUT", "  -h, --help"};
    // Each entry, including the -h, --help that the sample's table never declares, starts exactly
    // one line.
    for (const QString& entry : entries)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.startsWith(entry + ' '); }),
                  1)
            << entry.toStdString();
    const auto level =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("how much"); });
    ASSERT_NE(level, lines.end());
    // The help text's second line is indented to the same column as its first.
    EXPECT_EQ((level + 1)->indexOf("of it"), level->indexOf("how much"));
}

} // namespace
} // namespace lumi::app
