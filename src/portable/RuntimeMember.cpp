/*
 * Writes and reads the runtime member's text index: formatIndex prints one line per file, and
 * parseIndex turns the text back into entries, refusing the whole index when any line fails its
 * checks.
 */
#include "portable/RuntimeMember.h"

#include <cstdio>
#include <sstream>

namespace lumi::portable {

namespace {

// A relative path of at most 1024 characters whose parts are all real names: "a/b" splits into "a"
// and "b" and passes, while "/a", "a//b", "a/" (empty last part), "." and ".." fail, as do control
// characters.
bool safePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.size() > 1024)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool isHexDigest(const std::string& s) {
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

std::string formatIndex(const std::vector<RuntimeFile>& files) {
    std::string text;
    char head[64];
    for (const RuntimeFile& f : files) {
        // Only the permission bits are written, so a mode of 0755 with size 10 starts its line
        // "755 10 ".
        std::snprintf(head, sizeof head, "%o %llu ", f.mode & 0777u, static_cast<unsigned long long>(f.size));
        text += head + f.sha256 + ' ' + f.path + '\n';
    }
    return text;
}

bool parseIndex(const std::string& text, std::vector<RuntimeFile>& files) {
    files.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        RuntimeFile f;
        unsigned long long size = 0;
        char digest[65] = {};
        int used = 0;
        // The space before %n skips the blanks after the digest, so the path is the rest of the
        // line from its first character and may itself hold spaces.
        if (std::sscanf(line.c_str(), "%o %llu %64s %n", &f.mode, &size, digest, &used) != 3 || used <= 0)
            return false;
        f.size = size;
        f.sha256 = digest;
        f.path = line.substr(std::size_t(used));
        if (!isHexDigest(f.sha256) || !safePath(f.path) || (f.mode & ~0777u))
            return false;
        files.push_back(std::move(f));
    }
    return !files.empty();
}

} // namespace lumi::portable
