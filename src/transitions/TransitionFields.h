#pragma once
// Sets TTransition fields by their names, for tools: `Reversed=1`, `Direction=tedDown`, `Smoothing=3`,
// `PassSetting=teTwoPasses`, `Pass2SolidColor=0xFF0000`.
#include "show/Transition.h"

#include <QString>
#include <QStringList>

namespace lumi::transitions {

// False, with `error` saying why, for an unknown name or a value the field cannot hold.
bool setTransitionField(show::TTransition& transition, const QString& name, const QString& value, QString& error);
// The names setTransitionField knows.
QStringList transitionFieldNames();

} // namespace lumi::transitions
