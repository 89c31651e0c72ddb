#pragma once
// What `lumi info` prints: a summary for people, or the whole model as JSON keyed by field names.
#include "show/SlideShow.h"

#include <QJsonObject>
#include <QString>

namespace lumi::show {

QJsonObject showToJson(const TSlideShow& show);
QString describeShow(const TSlideShow& show);

} // namespace lumi::show
