// The file services of System.h on a POSIX file system, shared by the platform halves (the
// desktop's disk, the browser's in-memory and IndexedDB folders). SyncFolder is each half's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/os/System.h"

namespace engine::os {
namespace {
namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string d = fs::path(path).parent_path().string();
  return d.empty() ? "." : d;
}

}  // namespace

// ---- files ----

bool WriteFileDurable(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error) {
  const std::string tmp = path + ".tmp";
  if (!WriteFileDurable(tmp, content)) {
    if (error) *error = "cannot write " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

bool ReplaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool LinkFile(const std::string& existing, const std::string& newName) {
  return ::link(existing.c_str(), newName.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

ReadResult ReadFileBounded(const std::string& path, std::string& out, size_t limit, std::string& why) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::missing;
    why = std::strerror(errno);
    return ReadResult::unreadable;
  }
  struct stat st {};
  ReadResult result = ReadResult::ok;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    result = ReadResult::unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
    result = ReadResult::unreadable;
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    why = "larger than " + std::to_string(limit) + " bytes";
    result = ReadResult::unreadable;
  } else {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        result = ReadResult::unreadable;
        break;
      }
      if (n == 0) break;
      if (out.size() + static_cast<size_t>(n) > limit) {  // it grew while we read
        why = "larger than " + std::to_string(limit) + " bytes";
        result = ReadResult::unreadable;
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (result != ReadResult::ok) out.clear();
  return result;
}

bool StampOf(const std::string& path, FileStamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out.device = st.st_dev, out.inode = st.st_ino, out.size = st.st_size;
  out.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

std::string LastError() { return std::strerror(errno); }

}  // namespace engine::os
