/*
 * Makes and checks folders meant for this user alone: folderState judges a path without following
 * links, makePrivateFolder creates one 0700 and then judges it, folderProblem turns a refusal into
 * message text, makeTemporaryFolder makes a fresh uniquely named one and removeTree deletes one
 * with its contents.
 */
#include "portable/PrivateFolder.h"

#include <cerrno>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumi::portable {

FolderState folderState(const std::string& path) {
    struct stat st;
    // lstat, so a link is reported as Link instead of being judged by what it points to.
    if (::lstat(path.c_str(), &st) != 0)
        return FolderState::Missing;
    if (S_ISLNK(st.st_mode))
        return FolderState::Link;
    if (!S_ISDIR(st.st_mode))
        return FolderState::NotAFolder;
    if (st.st_uid != ::getuid())
        return FolderState::Foreign;
    // Any group or other permission bit, as in 0750 or 0701, makes the folder OpenToOthers.
    if (st.st_mode & 077)
        return FolderState::OpenToOthers;
    return FolderState::Private;
}

const char* folderProblem(FolderState state) {
    switch (state) {
    case FolderState::Private:
        return "private";
    case FolderState::Missing:
        return "cannot be created";
    case FolderState::Link:
        return "is a link";
    case FolderState::NotAFolder:
        return "is not a folder";
    case FolderState::Foreign:
        return "belongs to another user";
    case FolderState::OpenToOthers:
        return "is open to other users";
    }
    return "";
}

FolderState makePrivateFolder(const std::string& path) {
    // EEXIST is no error here: whatever already exists is judged by folderState, and a folder with
    // a wider mode is reported, never changed.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return FolderState::Missing;
    return folderState(path);
}

std::string makeTemporaryFolder(const std::string& parent, const std::string& prefix) {
    std::string name = parent + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    return buffer.data();
}

void removeTree(const std::string& path) {
    ::nftw(
        path.c_str(),
        [](const char* name, const struct stat*, int type, struct FTW*) {
            // FTW_DEPTH reports a folder after its contents, so rmdir finds it empty; with
            // FTW_PHYS a link is unlinked, not followed; failures are ignored and the walk goes
            // on.
            if (type == FTW_DP)
                ::rmdir(name);
            else
                ::unlink(name);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace lumi::portable
