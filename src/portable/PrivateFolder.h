#pragma once
// Folders only this user may enter: created 0700, refused when a link, another user's or open to others.
#include <string>

namespace lumi::portable {

enum class FolderState { Private, Missing, Link, NotAFolder, Foreign, OpenToOthers };

FolderState folderState(const std::string& path);
// Why a folder in that state is not used, for the message.
const char* folderProblem(FolderState state);
// Creates the folder (0700) when missing, then reports its state.
FolderState makePrivateFolder(const std::string& path);
// A new private folder "<parent>/<prefix>XXXXXX"; empty when it cannot be made.
std::string makeTemporaryFolder(const std::string& parent, const std::string& prefix);
// Removes a folder and everything in it, following no links.
void removeTree(const std::string& path);

} // namespace lumi::portable
