/*
 * Finds files whose names may use backslashes or other letter case than the disk, reads them whole
 * and replaces them. Names inside a data directory must first pass Is_Safe_Data_Name, while user
 * paths go straight to Portable_Path and Resolve; an empty string means not found. Writing has two
 * routes: Safe_File_Writer fills a temporary file and renames it in Commit, whereas
 * Open_File_For_Rewrite writes in place and needs Close_Rewritten_File to cut off the old tail.
 */
#include "platform/data_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// stat follows links, so a link whose target is gone counts as absent.
bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The single entry of folder whose name equals part ignoring ASCII case, or empty.
std::string Single_Case_Match(const std::string& folder, const std::string& part) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    int matches = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    // Two entries that differ only in case, such as Map.txt and MAP.TXT, are ambiguous for map.txt
    // and count as no match.
    return matches == 1 ? found : std::string();
}

// Resolves a '/'-separated path part by part. With allow_missing_last the final part may be
// absent (a file about to be written) and is then kept as given. Empty when a part is missing.
std::string Resolve(const std::string& path, bool allow_missing_last) {
    if (path.empty()) return {};
    // A path that exists as written is taken without searching any folder.
    if (Exists(path)) return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        bool last = slash == std::string::npos;
        std::string part = path.substr(start, last ? std::string::npos : slash - start);
        start = last ? path.size() : slash + 1;
        // Doubled and trailing slashes give empty parts, which are dropped.
        if (part.empty()) continue;
        std::string exact = resolved + part;
        // An exact name wins over a case match. With data/tank.pof on disk, Data/Tank.POF resolves
        // first to data/ and then to data/tank.pof.
        if (part == "." || part == ".." || Exists(exact)) {
            resolved = exact;
        } else {
            std::string match = Single_Case_Match(resolved, part);
            if (!match.empty()) resolved += match;
            else if (last && allow_missing_last) resolved = exact;
            else return {};
        }
        // The slash makes resolved the folder in which the next part is searched.
        if (!last) resolved += '/';
    }
    return resolved;
}

// The path when it names something other than a folder, else empty.
std::string Regular_File(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
    return path;
}

std::string Joined(const char* directory, const char* name) {
    // No separator is added, so directory has to end in a slash of its own.
    return Portable_Path(directory) + Portable_Path(name);
}

}  // namespace

std::string Portable_Path(const char* path) {
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Accepts relative names that do not climb above their starting folder at any point. a/../b goes
// through depths 1, 0, 1 and passes; a/../../b reaches -1 and fails.
bool Is_Safe_Data_Name(const char* name) {
    if (!name || !*name) return false;
    std::string text = Portable_Path(name);
    if (text[0] == '/') return false;
    if (text.size() >= 2 && text[1] == ':') return false;  // a drive letter
    int depth = 0;
    size_t start = 0;
    // The last part ends at text.size(), which moves start one past it and ends the loop.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string part = text.substr(start, slash - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return true;
}

std::string Find_Data_File(const char* directory, const char* name) {
    if (!Is_Safe_Data_Name(name)) return {};
    return Regular_File(Resolve(Joined(directory, name), false));
}

std::string Data_File_Target(const char* directory, const char* name) {
    if (!Is_Safe_Data_Name(name)) return {};
    std::string path = Joined(directory, name);
    // A name ending in a slash means a folder, which cannot be written as a file.
    if (path.back() == '/') return {};
    // Only the last part may be missing; the folders before it must exist.
    return Resolve(path, true);
}

std::string Find_User_File(const char* path) {
    return Regular_File(Resolve(Portable_Path(path), false));
}

std::string Find_User_Directory(const char* path) {
    std::string found = Resolve(Portable_Path(path), false);
    struct stat info;
    if (found.empty() || ::stat(found.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return found;
}

FILE* Open_Data_File(const char* directory, const char* name, const char* mode) {
    std::string path = Find_Data_File(directory, name);
    return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

namespace {

// Reads the open file to its end and closes it: in one read of the size it has, then in
// chunks for whatever it grew by (or all of it, when it has no size to tell).
bool Read_Whole_File(FILE* file, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!file) return false;
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.resize(size_t(info.st_size));
        // Shrinks the buffer to what was really read, in case the file became shorter after fstat.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    // A read error leaves no partial content behind.
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace

bool Read_Data_File(const char* directory, const char* name, std::vector<uint8_t>& bytes) {
    return Read_Whole_File(Open_Data_File(directory, name, "rb"), bytes);
}

bool Read_User_File(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string found = Find_User_File(path.c_str());
    if (found.empty()) {
        bytes.clear();
        return false;
    }
    return Read_Whole_File(std::fopen(found.c_str(), "rb"), bytes);
}

Safe_File_Writer::Safe_File_Writer(std::string target_path) : Target(std::move(target_path)) {
    if (Target.empty()) return;
    size_t slash = Target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : Target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? Target : Target.substr(slash + 1);
    // The temporary sits in the target's folder because rename cannot move a file between file
    // systems.
    std::string pattern = folder + "." + base + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so pattern then holds the real
    // path.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    // Keep the mode of the file being replaced; a new file gets the usual mode.
    struct stat info;
    mode_t mode;
    if (::stat(Target.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, hence the second call that puts it back. A mask
        // of 022 gives mode 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    Temporary = ::fdopen(fd, "wb");
    if (!Temporary) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return;
    }
    // Set only on full success, so a nonempty path means there is a temporary file to remove.
    Temporary_Path = pattern;
}

// Without a successful Commit this deletes the temporary file and leaves the target untouched.
Safe_File_Writer::~Safe_File_Writer() {
    if (Temporary) std::fclose(Temporary);
    if (!Temporary_Path.empty()) ::unlink(Temporary_Path.c_str());
}

bool Safe_File_Writer::Commit() {
    if (!Temporary) return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    bool ok =
        !std::ferror(Temporary) && std::fflush(Temporary) == 0 && ::fsync(::fileno(Temporary)) == 0;
    // fclose stands first so that the file is closed even after an earlier error.
    ok = (std::fclose(Temporary) == 0) && ok;
    Temporary = nullptr;
    if (ok && ::rename(Temporary_Path.c_str(), Target.c_str()) == 0) {
        // The temporary name no longer exists, so the destructor must not try to remove it.
        Temporary_Path.clear();
        return true;
    }
    return false;
}

FILE* Open_File_For_Rewrite(const std::string& path) {
    // Opened without truncation: old content beyond what is written stays until
    // Close_Rewritten_File cuts it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "w");
    if (!file) ::close(fd);
    return file;
}

bool Close_Rewritten_File(FILE* file) {
    if (!file) return false;
    bool ok = std::fflush(file) == 0;
    // The position after the last write is taken as the new length: 600 bytes written over a file
    // of 1000 cut it to 600.
    const long length = std::ftell(file);
    // A device or pipe has no length to cut; only a failing regular file counts.
    struct stat info;
    if (ok && length >= 0 && ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size != length)
        ok = ::ftruncate(::fileno(file), length) == 0;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool Write_File_Safely(const std::string& path, const void* data, size_t size) {
    Safe_File_Writer writer(path);
    if (!writer.File()) return false;
    // On a short write the writer's destructor removes the temporary file. With size 0 nothing is
    // written and an empty file is committed.
    if (size && std::fwrite(data, 1, size, writer.File()) != size) return false;
    return writer.Commit();
}
