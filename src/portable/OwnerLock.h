#pragma once
// Who still uses a folder. Each run holds a shared lock on the folder's owner file for as long as it uses
// the folder; the lock goes with the process, however it ends (a kill included). A folder whose owner file
// nobody locks is a leftover of a run that is gone, and the next start removes it.
#include <functional>
#include <string>

namespace lumi::portable {

inline constexpr char kOwnerFileName[] = ".lumi-owner";

class OwnerLock {
public:
    OwnerLock() = default;
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // Claims `folder`, which must exist; false when it cannot (the folder is then only not swept for us).
    bool claim(const std::string& folder);
    // Ends the claim; the owner file is removed when no other run shares the folder.
    void release();
    // The open owner file, -1 when nothing is claimed: a child that inherits it keeps the claim alive.
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::string m_folder;
};

// When no live run claims `folder` (it has an owner file nobody locks), calls `remove` on it while
// holding the owner file, so no run can claim it meanwhile; true when it did.
bool removeIfAbandoned(const std::string& folder, const std::function<void(const std::string&)>& remove);

// Calls removeIfAbandoned on every folder in `parent` whose name `ours` accepts and that this user owns
// (links are passed over).
void sweepAbandoned(const std::string& parent, const std::function<bool(const std::string& name)>& ours,
                    const std::function<void(const std::string&)>& remove);

} // namespace lumi::portable
