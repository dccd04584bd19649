// The file services of System.h on a POSIX file system, shared by the platform halves (the
// desktop's disk, the browser's in-memory and IndexedDB folders). SyncFolder is each half's own.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/os/System.h"

namespace engine::os {
namespace {
namespace fs = std::filesystem;

std::atomic<int> gFailWrites{0};  // durable writes still to fail as a full disk would; -1: all

bool WriteAll(int fd, std::string_view s) {
  if (int n = gFailWrites.load(); n != 0) {
    // As a full disk does: part of it lands, then the write fails.
    if (n > 0) gFailWrites.compare_exchange_strong(n, n - 1);
    size_t half = s.size() / 2;
    while (half > 0 && ::write(fd, s.data(), half) < 0 && errno == EINTR) {
    }
    errno = ENOSPC;
    return false;
  }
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

void FailWritesForTests(int count) { gFailWrites = count; }

bool WriteFileDurable(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

std::string TempNameFor(const std::string& path) {
  static std::atomic<unsigned> count{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++count);
}

bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error) {
  const std::string tmp = TempNameFor(path);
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

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// ---- the data folder's owner ----

// flock on a file of its own in the folder: held by the open file, so a second open (another
// process, or this one) is refused, and the system lets go when the process ends.
FolderLock LockFolder(const std::string& folder) {
  FolderLock lock;
  const std::string path = folder + "/quorvane.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  bool writable = fd >= 0;
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    lock.why = "cannot open " + path + ": " + std::strerror(errno);
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char pid[32] = {};
      const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
      std::string who = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
      who.erase(
          std::remove_if(who.begin(), who.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); }),
          who.end());
      lock.result = FolderLock::Result::busy;
      lock.why = who.empty() ? "another game holds it" : "another game (process " + who + ") holds it";
    } else {
      lock.why = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return lock;
  }
  if (writable) {
    // Who holds it, for the message a second game shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  }
  lock.result = FolderLock::Result::held;
  lock.handle = fd;
  return lock;
}

void UnlockFolder(FolderLock& lock) {
  if (lock.handle >= 0) ::close(lock.handle);  // closing lets the lock go
  lock = FolderLock{};
}

std::string LastError() { return std::strerror(errno); }

// The system's random source (the kernel's on the desktop, the browser's crypto in a page), through
// getentropy: at most 256 bytes a call.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  for (size_t got = 0; got < bytes;) {
    const size_t n = std::min<size_t>(256, bytes - got);
    if (::getentropy(raw.data() + got, n) != 0) return {};
    got += n;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : raw) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

}  // namespace engine::os
