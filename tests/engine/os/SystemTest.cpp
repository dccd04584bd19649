#include "engine/os/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "TestEnv.h"

namespace {
namespace fs = std::filesystem;
namespace os = engine::os;

// Reads in binary so the bytes compare exactly. A file that can't be opened gives an empty string,
// the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets environment variables for one test and puts the old values back.
class Env {
 public:
  // A null value unsets the variable, which differs from setting it to an empty string.
  void Set(const char* name, const char* value) {
    // Only the first Set of a name saves the old value. A test that sets XDG_DATA_HOME to "/x" and
    // then to null still gets back what was there before "/x".
    if (!saved_.count(name)) {
      // Copied into a string at once, because the pointer from getenv may not survive the setenv
      // below.
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Env() {
    for (auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  // nullopt records that the variable was not set, so the destructor unsets it instead of leaving
  // it empty.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(System, AtomicWriteReplacesWholeAndFailsWithoutTouchingTheOldFile) {
  const std::string dir = qvtest::FreshDir("os");
  const std::string path = dir + "/f.txt";
  std::string error;
  ASSERT_TRUE(os::WriteFileAtomic(path, "first", &error)) << error;
  ASSERT_TRUE(os::WriteFileAtomic(path, "second, longer", &error)) << error;
  EXPECT_EQ(Slurp(path), "second, longer");
  auto temporaries = [&] {
    int n = 0;
    for (const std::string& name : os::FolderEntries(dir)) n += name.find(".tmp") != std::string::npos;
    return n;
  };
  EXPECT_EQ(temporaries(), 0);

  // A folder where the file should be: the temporary is written, the rename refused and cleared.
  fs::create_directories(dir + "/taken");
  EXPECT_FALSE(os::WriteFileAtomic(dir + "/taken", "x", &error));
  // rfind with position 0 is a prefix test: the system's own reason follows the colon and is not
  // pinned down.
  EXPECT_EQ(error.rfind("cannot replace " + dir + "/taken: ", 0), 0u) << error;
  EXPECT_EQ(temporaries(), 0);
  // No folder to write in: the temporary cannot be made.
  EXPECT_FALSE(os::WriteFileAtomic(dir + "/none/f.txt", "x", &error));
  EXPECT_EQ(error.rfind("cannot write " + dir + "/none/f.txt.tmp.", 0), 0u) << error;
  EXPECT_EQ(Slurp(path), "second, longer");
  fs::remove_all(dir);
}

TEST(System, BoundedReadTellsMissingFromUnreadable) {
  const std::string dir = qvtest::FreshDir("os");
  ASSERT_TRUE(os::WriteFileDurable(dir + "/small", "12345"));
  struct Case {
    std::string path;
    size_t limit;
    os::ReadResult result;
    std::string text, why;
  };
  // The limit is inclusive: the five bytes of "small" pass at 5 and are refused at 4.
  const Case cases[] = {
      {dir + "/small", 5, os::ReadResult::ok, "12345", ""},
      {dir + "/small", 4, os::ReadResult::unreadable, "", "larger than 4 bytes"},
      {dir + "/absent", 100, os::ReadResult::missing, "", ""},
      {dir, 100, os::ReadResult::unreadable, "", "a directory, not a file"},
      {"/dev/null", 100, os::ReadResult::unreadable, "", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
    // Starts with old text so that the failing cases prove the output is cleared, not just left
    // alone.
    std::string out = "left over", why;
    EXPECT_EQ(os::ReadFileBounded(c.path, out, c.limit, why), c.result);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(why, c.why);
  }
  fs::remove_all(dir);
}

TEST(System, StampChangesWithTheFileAndLinksShareIt) {
  const std::string dir = qvtest::FreshDir("os");
  const std::string path = dir + "/r.txt";
  os::FileStamp a, b, c;
  EXPECT_FALSE(os::StampOf(path, a));
  ASSERT_TRUE(os::WriteFileAtomic(path, "one"));
  ASSERT_TRUE(os::StampOf(path, a));
  ASSERT_TRUE(os::StampOf(path, b));
  EXPECT_EQ(a, b);
  ASSERT_TRUE(os::WriteFileAtomic(path, "one"));  // same bytes, a new file under the name
  ASSERT_TRUE(os::StampOf(path, c));
  EXPECT_NE(a, c);
  ASSERT_TRUE(os::LinkFile(path, dir + "/r.bak"));
  // b now holds the link's stamp; it matches c because both names lead to the same file.
  ASSERT_TRUE(os::StampOf(dir + "/r.bak", b));
  EXPECT_EQ(b, c);
  EXPECT_TRUE(os::RemoveFile(dir + "/r.bak"));
  // The name is already gone, so a second removal reports false.
  EXPECT_FALSE(os::RemoveFile(dir + "/r.bak"));
  fs::remove_all(dir);
}

TEST(System, FontFoldersPutTheUsersFirstAndAlwaysKeepTheSystemOnes) {
  struct Case {
    const char *home, *dataHome, *dataDirs;
    std::vector<std::string> folders;
  };
  // Null leaves a variable unset. The empty entry in "/a::/b" is skipped, and in the last case
  // "/usr/share" keeps its early place and is not listed twice.
  const Case cases[] = {
      {"/h", nullptr, nullptr, {"/h/.local/share/fonts", "/h/.fonts", "/usr/local/share/fonts", "/usr/share/fonts"}},
      // A data home elsewhere comes first; the usual one is still looked in.
      {"/h",
       "/x",
       "/a::/b",
       {"/x/fonts", "/h/.local/share/fonts", "/h/.fonts", "/a/fonts", "/b/fonts", "/usr/local/share/fonts",
        "/usr/share/fonts"}},
      {nullptr, nullptr, "/usr/share", {"/usr/share/fonts", "/usr/local/share/fonts"}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so each case's variables are restored before the next begins.
    Env env;
    env.Set("HOME", c.home);
    env.Set("XDG_DATA_HOME", c.dataHome);
    env.Set("XDG_DATA_DIRS", c.dataDirs);
    EXPECT_EQ(os::FontFolders(), c.folders) << (c.home ? c.home : "-") << " " << (c.dataDirs ? c.dataDirs : "-");
  }
}

TEST(System, DataAndShareFoldersFollowTheStore) {
  Env env;
  env.Set("XDG_DATA_HOME", "/x");
  EXPECT_EQ(os::DefaultDataFolder(), "/x/quorvane");
  env.Set("XDG_DATA_HOME", nullptr);
  env.Set("HOME", "/h");
  EXPECT_EQ(os::DefaultDataFolder(), "/h/.local/share/quorvane");
  // Neither (a phone's app): the system's folder for the app, never an empty path.
  env.Set("HOME", nullptr);
  const std::string none = os::DefaultDataFolder();
  EXPECT_NE(none.find("quorvane"), std::string::npos) << none;
  EXPECT_NE(none.back(), '/') << none;

  const std::string dir = qvtest::FreshDir("os");
  engine::KeyValueStore::Open(dir);
  EXPECT_EQ(os::ShareFolder(), dir + "/share");
  fs::remove_all(dir);
}

TEST(System, NotificationsNeedTheirProgram) {
  std::string program = "x";
  EXPECT_EQ(os::ShowNotification("no-such-notifier-here", "t", "m", program), os::NotifyResult::serviceMissing);
  EXPECT_EQ(program, "");
  // A program that is there runs with the texts as arguments, no shell between.
  EXPECT_EQ(os::ShowNotification("true", "$(touch /nonexistent)", "; rm -rf /", program), os::NotifyResult::shown);
  EXPECT_NE(program.find("/true"), std::string::npos) << program;
  EXPECT_FALSE(os::SetClipboardText("no window, no clipboard"));
}

}  // namespace
