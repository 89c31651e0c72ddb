#pragma once
// The launcher's zip component as the player uses it: extracting named entries of the show's archive
// into the working folder. Lent to the player for the run; not owned.
#include <QString>
#include <QStringList>

namespace lumi::player {

class ZipAccess {
public:
    virtual ~ZipAccess() = default;
    // The folder entries are extracted into.
    virtual QString ExtrBaseDir() const = 0;
    // Extracts the entries named (base names). Names the archive does not hold are skipped, as the
    // zip component does; false only on an error (a damaged archive, a file that cannot be written).
    virtual bool extract(const QStringList& names) = 0;
};

} // namespace lumi::player
