#pragma once
// The operating system's services, in one place: web pages, notifications, durable files, the
// data, share and font folders, the clipboard and the locale. Each platform brings its own half
// (SystemDesktop.cpp; os/module.cmake picks it); nothing else in the engine or the game talks to
// the system for these.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::os {

// ---- programs ----

// Opens an http(s) address in the system's browser, started without a shell. False when no
// browser could be started.
bool OpenUrl(const std::string& url);

// The program notifications are shown with when the settings name none.
const char* DefaultNotifyCommand();
enum class NotifyResult { shown, serviceMissing, cannotStart };
// Shows a notification through `command` (found on PATH as a shell would, without one), the
// title and message as arguments of their own. `program` is where the command was found.
NotifyResult ShowNotification(const std::string& command, const std::string& title, const std::string& message,
                              std::string& program);

// What draws beneath the GL context when its own name hides it (a browser's WebGL names only the
// browser); empty when the context's GL_RENDERER says it.
std::string GraphicsRenderer();
// Keeps the display awake (no screen saver, no dimming) while on; false when it cannot.
bool KeepScreenOn(bool on);

// ---- files ----
// Store files are replaced whole: written to a temporary beside them and renamed over them, so
// the name always holds the old or the new content. None of these allocates on success.

// Writes the whole file (created 0600, truncated) and syncs it to the disk.
bool WriteFileDurable(const std::string& path, std::string_view content);
// Writes `path` atomically and durably through a temporary of its own (TempNameFor); on failure
// the old file is untouched, the temporary is gone, and `error` says which step failed
// ("cannot write X.tmp.N: ..." or "cannot replace X: ...").
bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error = nullptr);
// A temporary name beside `path` that no other write uses, in this process or another:
// `path` + ".tmp." + the process id + "." + a count. Every such name holds ".tmp.".
std::string TempNameFor(const std::string& path);
// Tests: the next `count` durable writes (also those of WriteFileAtomic) fail as on a full disk:
// part of the content lands, then ENOSPC. -1 fails every one until FailWritesForTests(0).
void FailWritesForTests(int count);
// Renames `from` over `to` (atomic on one file system).
bool ReplaceFile(const std::string& from, const std::string& to);
// A second name for an existing file (false where the file system has no hard links).
bool LinkFile(const std::string& existing, const std::string& newName);
bool RemoveFile(const std::string& path);
// Whether anything (file, folder, dangling link) has this name.
bool PathExists(const std::string& path);
// Makes the folder's entries (renames, new files) durable.
void SyncFolder(const std::string& folder);

enum class ReadResult { ok, missing, unreadable };
// Reads a regular file of at most `limit` bytes. A directory, a device, a pipe, a file too large
// or a failed read is unreadable (with the reason in `why`), never an empty file.
ReadResult ReadFileBounded(const std::string& path, std::string& out, size_t limit, std::string& why);

// What tells one version of a file from another without reading it.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// False when nothing is at the path.
bool StampOf(const std::string& path, FileStamp& out);

// The names in a folder (no "." or ".."); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// ---- the data folder's owner ----

// An exclusive hold on a folder for the life of the process (or until UnlockFolder): a second
// hold, from another process or this one, is refused while the first lasts. The system lets it
// go when the process ends, however it ends.
struct FolderLock {
  enum class Result { held, busy, unavailable } result = Result::unavailable;
  int handle = -1;
  std::string why;  // busy: who holds it; unavailable: why no lock could be made
};
// busy when another holds it; unavailable when the folder cannot hold a lock at all (a read-only
// folder: then nothing else can write there either).
FolderLock LockFolder(const std::string& folder);
void UnlockFolder(FolderLock& lock);

// The last error of a failed call above, as text.
std::string LastError();

// ---- folders ----

// Where the saved progress lives unless --data-dir says otherwise.
std::string DefaultDataFolder();
// Where sharing leaves its files (the text, the score card) for the player to send.
std::string ShareFolder();
// The folders system fonts are looked for in, the user's first; an earlier one wins a name.
std::vector<std::string> FontFolders();
// Full path of a system font by file name ("DejaVuSans.ttf", as on disk), empty when this
// machine has none. The folders are indexed once, on first use; later look-ups only search.
const std::string& SystemFontPath(std::string_view fileName);

// ---- files the player carries ----

// Hands a file to the player: on the desktop it is written into the share folder (`where` is its
// path); in the browser it is downloaded under `name` (`where` is the name). False with `where`
// saying why when it could not be.
bool GiveFileToPlayer(const std::string& name, std::string_view content, std::string& where);
// Asks the player for a file named like `name`: the desktop takes it from the share folder at
// once; the browser opens its file chooser and the file arrives frames later. TakeFileFromPlayer
// gives what came (once), with `error` set when the file could not be read; false while none.
void AskFileFromPlayer(const std::string& name);
bool TakeFileFromPlayer(std::string& content, std::string& error);

// ---- secrets ----

// `bytes` bytes from the system's random source, as lower-case hex; empty when it fails.
std::string RandomHex(size_t bytes);

// ---- the session ----

// Puts text on the clipboard; false when there is no clipboard (no window).
bool SetClipboardText(const std::string& text);
// The locale's language tag as the system gives it ("fr_FR.UTF-8"), empty when none or "C".
std::string LocaleName();
// Where the game was served from ("http://127.0.0.1:8642" for a page of that server), empty when
// it was not served (the desktop) or the page has no http(s) origin: the score server's default.
std::string ServedFrom();
// Flags the program was given besides its command line: the browser's page address
// (PageQuery.h); none on the desktop. False with `error` set when they cannot be read.
bool PlatformArguments(std::vector<std::string>& out, std::string& error);

}  // namespace engine::os
