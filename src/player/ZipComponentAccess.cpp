#include "player/ZipComponentAccess.h"

namespace lumi::player {

bool ZipComponentAccess::extract(const QStringList& names) {
    // Held across setting the names and extracting, so the other thread cannot slip in between.
    auto guard = m_component.lock();
    m_component.setFSpecArgs(names);
    const int code = m_component.Extract();
    // A name the archive does not hold is no error: the picture is then simply missing.
    return code == zip::zrOk || code == zip::zrNothingToDo;
}

} // namespace lumi::player
