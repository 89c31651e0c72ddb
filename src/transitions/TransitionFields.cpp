/*
 * Sets one field of a TTransition by name from text. A table built once maps each name to a setter
 * that parses the text and writes the field only when parsing succeeds, so a bad value leaves the
 * field unchanged. setTransitionField reports an unknown name or an unreadable value through
 * `error`. transitionFieldNames lists the names in the map's sorted order.
 */
#include "transitions/TransitionFields.h"

#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace lumi::transitions {

using namespace show;

namespace {

std::optional<qint64> parseInteger(const QString& text, qint64 lo, qint64 hi) {
    bool ok = false;
    // A "0x" or "0X" prefix means hexadecimal, so "0x1F" gives 31; anything else is decimal.
    const qint64 v = text.startsWith(u"0x", Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok);
    // Out of range fails like unreadable text: "-5" with a lower bound of 0 gives nullopt.
    if (!ok || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<bool> parseBool(const QString& text) {
    const QString t = text.toLower();
    // Compared in lower case, so "TRUE" and "Yes" count as true.
    if (t == u"1" || t == u"true" || t == u"yes")
        return true;
    if (t == u"0" || t == u"false" || t == u"no")
        return false;
    return std::nullopt;
}

// A member by its name (tedDown) or its number.
std::optional<quint8> parseMember(const QString& text, int count, QString (*name)(quint8)) {
    // Names are tried before numbers. With 11 members, "10" is accepted and "11" is not.
    for (int v = 0; v < count; ++v)
        if (text == name(quint8(v)))
            return quint8(v);
    if (const auto v = parseInteger(text, 0, count - 1))
        return quint8(*v);
    return std::nullopt;
}

using Setter = std::function<bool(TTransition&, const QString&)>;

template <typename T> Setter integer(T TTransition::*field) {
    return [field](TTransition& t, const QString& v) {
        // The bounds come from the field's own type, so a number too large for that field fails
        // instead of wrapping.
        const auto n = parseInteger(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        if (n)
            t.*field = T(*n);
        return n.has_value();
    };
}

Setter boolean(bool TTransition::*field) {
    return [field](TTransition& t, const QString& v) {
        const auto b = parseBool(v);
        if (b)
            t.*field = *b;
        return b.has_value();
    };
}

const std::map<QString, Setter>& setters() {
    // A function-local static, built on first use and shared by every later call.
    static const std::map<QString, Setter> table{
        {"TransitionNumber", integer(&TTransition::TransitionNumber)},
        {"Milliseconds", integer(&TTransition::Milliseconds)},
        {"PassSetting",
         [](TTransition& t, const QString& v) {
             const auto m = parseMember(v, 3, passSettingName);
             if (m)
                 t.PassSetting = TTEPassSettingType(*m);
             return m.has_value();
         }},
        {"Pass2DistributedTime", boolean(&TTransition::Pass2DistributedTime)},
        {"Pass2Reversed", boolean(&TTransition::Pass2Reversed)},
        {"Pass2SolidColor", integer(&TTransition::Pass2SolidColor)},
        {"Pass2UseSolidColor", boolean(&TTransition::Pass2UseSolidColor)},
        {"BlockHeight", integer(&TTransition::BlockHeight)},
        {"BlockWidth", integer(&TTransition::BlockWidth)},
        {"Puzzle", boolean(&TTransition::Puzzle)},
        {"Reversed", boolean(&TTransition::Reversed)},
        {"Direction",
         [](TTransition& t, const QString& v) {
             const auto m = parseMember(v, 11, directionName);
             if (m)
                 t.Direction = TTEEffectDirection(*m);
             return m.has_value();
         }},
        {"ElasticDst", boolean(&TTransition::ElasticDst)},
        {"ElasticSrc", boolean(&TTransition::ElasticSrc)},
        {"BandWidth", integer(&TTransition::BandWidth)},
        {"Dual", boolean(&TTransition::Dual)},
        {"Smoothing", integer(&TTransition::Smoothing)},
        {"Unroll", boolean(&TTransition::Unroll)},
        {"ThreeD", boolean(&TTransition::ThreeD)},
        {"SlideOut", boolean(&TTransition::SlideOut)},
    };
    return table;
}

} // namespace

bool setTransitionField(TTransition& transition, const QString& name, const QString& value, QString& error) {
    const auto it = setters().find(name);
    if (it == setters().end()) {
        error = QStringLiteral("no transition field '%1'").arg(name);
        return false;
    }
    // The setter has left the field untouched when it fails.
    if (!it->second(transition, value)) {
        error = QStringLiteral("'%1' is not a value for %2").arg(value, name);
        return false;
    }
    return true;
}

QStringList transitionFieldNames() {
    QStringList names;
    // A std::map iterates in key order, so the names come out sorted rather than in table order.
    for (const auto& [name, setter] : setters())
        names << name;
    return names;
}

} // namespace lumi::transitions
