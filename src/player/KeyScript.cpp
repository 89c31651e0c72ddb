/*
 * Turns a comma-separated script of TIME:NAME entries into ScriptedInput values for a headless
 * run. Each name is looked up in the fixed kNames table, which maps a text to its kind,
 * virtual-key code and menu command. GoTo:N is handled apart, because N varies. The first bad
 * entry stops parsing with a message in `error`. The result is sorted by time, and equal times
 * keep their script order.
 */
#include "player/KeyScript.h"

#include <algorithm>
#include <array>

namespace lumi::player {

namespace {

struct Name {
    const char* text;
    ScriptedInput::Kind kind;
    int key;
    MenuCommand menu;
};

using K = ScriptedInput::Kind;
// Matching is exact and case-sensitive. "GoTo:Cancel" is listed here so that it matches before the
// GoTo:N branch, whose number parse would reject "Cancel".
constexpr std::array<Name, 20> kNames{{
    {"Right", K::Key, vk::Right, MenuCommand::None},   {"Left", K::Key, vk::Left, MenuCommand::None},
    {"Enter", K::Key, vk::Return, MenuCommand::None},  {"Backspace", K::Key, vk::Back, MenuCommand::None},
    {"Space", K::Key, vk::Space, MenuCommand::None},   {"P", K::Key, vk::P, MenuCommand::None},
    {"Pause", K::Key, vk::Pause, MenuCommand::None},   {"Esc", K::Key, vk::Escape, MenuCommand::None},
    {"F1", K::Key, vk::F1, MenuCommand::None},         {"NumPad1", K::Key, vk::Numpad1, MenuCommand::None},
    {"Click", K::Click, 0, MenuCommand::None},         {"RightClick", K::RightClick, 0, MenuCommand::None},
    {"Menu:Back", K::Menu, 0, MenuCommand::Back},      {"Menu:Forward", K::Menu, 0, MenuCommand::Forward},
    {"Menu:Pause", K::Menu, 0, MenuCommand::Pause},    {"Menu:Stop", K::Menu, 0, MenuCommand::Stop},
    {"Menu:GoTo", K::Menu, 0, MenuCommand::GoToSlide}, {"Resume", K::Resume, 0, MenuCommand::None},
    {"Abort", K::Abort, 0, MenuCommand::None},         {"GoTo:Cancel", K::GoToCancel, 0, MenuCommand::None},
}};

} // namespace

std::optional<std::vector<ScriptedInput>> parseKeyScript(const QString& script, QString& error) {
    std::vector<ScriptedInput> inputs;
    // SkipEmptyParts lets doubled or trailing commas pass: "100:Right,,200:Left," gives two
    // inputs. An entry of spaces only is not skipped and fails below.
    for (const QString& raw : script.split(u',', Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        const int colon = entry.indexOf(u':');
        bool ok = false;
        // colon > 0 rejects a missing colon and an empty time, because ok then stays false. The
        // split is at the first colon, so "500:Menu:Stop" gives 500 and "Menu:Stop".
        const qint64 ms = colon > 0 ? entry.left(colon).toLongLong(&ok) : 0;
        if (!ok || ms < 0) {
            error = QStringLiteral("'%1': expected TIME:NAME with TIME in milliseconds").arg(entry);
            return std::nullopt;
        }
        const QString name = entry.mid(colon + 1);
        ScriptedInput input;
        input.ms = ms;
        const auto it = std::find_if(kNames.begin(), kNames.end(),
                                     [&](const Name& n) { return name == QLatin1String(n.text); });
        if (it != kNames.end()) {
            input.kind = it->kind;
            input.key = it->key;
            input.menu = it->menu;
        } else if (name.startsWith(u"GoTo:")) {
            // mid(5) skips "GoTo:", so "GoTo:3" becomes slide index 3, kept in `key`.
            const int slide = name.mid(5).toInt(&ok);
            if (!ok || slide < 0) {
                error = QStringLiteral("'%1': GoTo needs a slide index or Cancel").arg(entry);
                return std::nullopt;
            }
            input.kind = K::GoTo;
            input.key = slide;
        } else {
            error = QStringLiteral("'%1': unknown key name").arg(entry);
            return std::nullopt;
        }
        inputs.push_back(input);
    }
    // A stable sort keeps inputs with the same time in the order the script gave them, e.g.
    // "0:Right,0:Left" still presses Right first.
    std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
    return inputs;
}

} // namespace lumi::player
