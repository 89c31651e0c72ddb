/*
 * Lists the catalogue numbers 0 to 169 in order, skipping every never-random row; only row 170,
 * the zoom row, has that flag.
 */
#include "show/TransitionCatalogue.h"

namespace lumi::show {

std::vector<quint8> defaultTransitionPool() {
    std::vector<quint8> pool;
    for (int n = 0; n < CatalogueSize; ++n)
        if (!TransitionCatalogue[size_t(n)].neverRandom)
            pool.push_back(quint8(n));
    return pool;
}

} // namespace lumi::show
