/*
 * Linear searches of ShowReleases, by version text or by exact feature mask, returning the first
 * match or nullptr.
 */
#include "show/ShowFormat.h"

namespace lumi::show {

const ShowRelease* findRelease(const QString& version) {
    for (const ShowRelease& r : ShowReleases)
        if (version == QLatin1String(r.version))
            return &r;
    return nullptr;
}

const ShowRelease* releaseForMask(FeatureMask mask) {
    for (const ShowRelease& r : ShowReleases)
        if (r.mask == mask)
            return &r;
    return nullptr;
}

} // namespace lumi::show
