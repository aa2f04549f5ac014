// File faults and process services that only POSIX systems have: FIFOs,
// symbolic links, file modes, argv and the environment's letter case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "data/language_file.h"
#include "data/local_version_file.h"
#include "data/tables.h"
#include "platform/platform.h"
#include "tests/support/other_user.h"
#include "tests/support/test_environment.h"

namespace {

// An open that blocked would hang the test: the alarm ends it instead.
constexpr unsigned kHangSeconds = 10;

class PosixFileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTables();
    LanguageName = "English";
    alarm(kHangSeconds);
  }
  void TearDown() override { alarm(0); }
  test_server::ScratchDirectory scratch_;
};

TEST_F(PosixFileFaults, FifoDataFilesAreRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo("localversion.txt", 0600), 0);
  std::filesystem::create_directory("language");
  ASSERT_EQ(mkfifo("language/English.txt", 0600), 0);
  LoadLanguageFile();
  EXPECT_EQ(LanguageLinesStored, 0);
  EXPECT_EQ(LoadLocalVersionFile(), 0);
}

TEST_F(PosixFileFaults, DevicesAreRefused) {
  EXPECT_EQ(platform::OpenFileForReading("/dev/null"), nullptr);
  EXPECT_EQ(platform::OpenFileForReading("/dev/zero"), nullptr);
}

TEST_F(PosixFileFaults, SymbolicLinkToAFileIsRead) {
  test_server::WriteWholeFile("real.txt", "Product\n101\n");
  std::filesystem::create_symlink("real.txt", "localversion.txt");
  EXPECT_EQ(LoadLocalVersionFile(), 1);
  EXPECT_EQ(LocalVersionInfo[1], "101");
}

// Root reads and writes whatever the modes say, so the modes are met by a
// user who is not root, in a folder that user may write in. Each check that
// fails sets a bit of the child's exit code.
TEST_F(PosixFileFaults, PermissionsAreHonoured) {
  namespace fs = std::filesystem;
  // Writable by all, and sticky, or no data file in it would be taken.
  fs::permissions(scratch_.path(), fs::perms::all | fs::perms::sticky_bit);
  const int failed = RunAsNobody([] {
    int failures = 0;
    test_server::WriteWholeFile("localversion.txt", "Product\n101\n");
    if (LoadLocalVersionFile() != 1) failures |= 1;
    fs::permissions("localversion.txt", fs::perms::none);
    if (LoadLocalVersionFile() != 0) failures |= 2;

    fs::create_directory("read-only");
    platform::File* writable = platform::CreateNewFile("writable.txt");
    if (writable == nullptr) failures |= 4;
    platform::CloseFile(writable);
    fs::permissions("read-only", fs::perms::owner_read | fs::perms::owner_exec);
    if (platform::CreateNewFile("read-only/download.txt") != nullptr) {
      failures |= 8;
    }
    return failures;
  });
  EXPECT_EQ(failed, 0) << "-1: the child could not run as another user; "
                          "else 1, 2: reading, 4, 8: creating";
}

TEST_F(PosixFileFaults, CreateNewFileNeverFollowsASymbolicLink) {
  test_server::WriteWholeFile("target.txt", "keep me");
  std::filesystem::create_symlink("target.txt", "planted");
  std::filesystem::create_symlink("absent.txt", "dangling");
  EXPECT_EQ(platform::CreateNewFile("planted"), nullptr);
  EXPECT_EQ(platform::CreateNewFile("dangling"), nullptr);
  EXPECT_EQ(test_server::ReadWholeFile("target.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists("absent.txt"));
}

TEST_F(PosixFileFaults, NewFilesAreOwnerOnly) {
  platform::File* file = platform::CreateNewFile("private.txt");
  ASSERT_NE(file, nullptr);
  platform::CloseFile(file);
  struct stat status;
  ASSERT_EQ(stat("private.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// The publisher's secret key beside a version file being replaced, in a
// folder another user may write to: between the naming of the new file and
// its move, that user renames a link to the key over the new file's name.
TEST_F(PosixFileFaults, AMoveTakesTheFileWrittenNeverOneSwappedIn) {
  test_server::WriteWholeFile("publisher.key", "secret");
  ASSERT_EQ(chmod("publisher.key", 0600), 0);
  test_server::WriteWholeFile("version.txt", "old");
  ASSERT_EQ(chmod("version.txt", 0644), 0);
  platform::File* file = platform::CreateUnnamedFile(".");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "signed", 6));
  ASSERT_TRUE(platform::TakePermissionsOf(file, "version.txt"));
  ASSERT_TRUE(platform::NameUnnamedFile(file, "version.txt.new"));
  std::filesystem::create_symlink("publisher.key", "planted");
  ASSERT_EQ(std::rename("planted", "version.txt.new"), 0);

  EXPECT_FALSE(
      platform::MoveFileIntoPlace(file, "version.txt.new", "version.txt"));
  platform::CloseFile(file);
  EXPECT_FALSE(std::filesystem::is_symlink("version.txt"));
  EXPECT_EQ(test_server::ReadWholeFile("version.txt"), "old");
  struct stat key;
  ASSERT_EQ(stat("publisher.key", &key), 0);
  EXPECT_EQ(key.st_mode & 07777, 0600u);
}

// A replacement takes the read, write and execute bits of the file it
// replaces, set through its descriptor; never a set-user-ID or set-group-ID
// bit, and never from a link or a folder.
TEST_F(PosixFileFaults, TakenPermissionsAreThePlainBitsOfAPlainFile) {
  test_server::WriteWholeFile("model", "");
  std::filesystem::create_symlink("model", "link");
  std::filesystem::create_directory("folder");
  const struct {
    const char* model;
    mode_t mode;
    bool taken;
    mode_t result;
  } cases[] = {
      {"model", 0644, true, 0644},   {"model", 0640, true, 0640},
      {"model", 04755, true, 0755},  {"model", 02711, true, 0711},
      {"model", 01666, true, 0666},  {"link", 0644, false, 0600},
      {"folder", 0755, false, 0600}, {"missing", 0644, false, 0600},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.mode));
    chmod(c.model, c.mode);
    platform::File* file = platform::CreateUnnamedFile(".");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(platform::TakePermissionsOf(file, c.model), c.taken);
    const std::string name = "new-" + std::to_string(number++);
    ASSERT_TRUE(platform::NameUnnamedFile(file, name));
    platform::CloseFile(file);
    struct stat status;
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.result);
  }
}

// Start-up takes its data files only from root or the user running, as
// OpenSSH does: another user's file, one that anyone may write, or one in a
// folder (or under a folder) that another user may change counts as
// missing. The files lie in "above/run".
struct Provenance {
  const char* name;
  mode_t fileMode;
  mode_t folderMode;  // "run", which holds the files
  mode_t aboveMode;   // "above", which holds "run"
  bool nobodysFile;   // given to user "nobody"
  bool nobodysFolder;
  bool taken;
};

void ExpectTakenOrNot(const Provenance& c, const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  constexpr uid_t kNobody = 65534;
  SCOPED_TRACE(c.name);
  fs::create_directories("above/run/language");
  test_server::WriteWholeFile("above/run/localversion.txt",
                              "Product\n101\nhttp://127.0.0.1:1/v.txt\n");
  test_server::WriteWholeFile("above/run/language/English.txt", "Error\n");
  for (const char* file :
       {"above/run/localversion.txt", "above/run/language/English.txt"}) {
    ASSERT_EQ(chmod(file, c.fileMode), 0);
    if (c.nobodysFile) {
      ASSERT_EQ(chown(file, kNobody, kNobody), 0);
    }
  }
  ASSERT_EQ(chmod("above/run", c.folderMode), 0);
  if (c.nobodysFolder) {
    ASSERT_EQ(chown("above/run", kNobody, kNobody), 0);
  }
  ASSERT_EQ(chmod("above", c.aboveMode), 0);
  fs::current_path("above/run");
  ResetTables();
  LanguageName = "English";
  LoadLanguageFile();
  EXPECT_EQ(LanguageLinesStored, c.taken ? 1 : 0);
  EXPECT_EQ(LoadLocalVersionFile(), c.taken ? 1 : 0);
  fs::current_path(home);
  fs::remove_all("above");
}

TEST_F(PosixFileFaults, DataFilesOthersMayChangeCountAsMissing) {
  const Provenance cases[] = {
      {"own files", 0644, 0755, 0700, false, false, true},
      {"group-writable file and folder", 0664, 0775, 0700, false, false, true},
      {"sticky folder anyone may write", 0644, 01777, 0700, false, false, true},
      {"file anyone may write", 0646, 0755, 0700, false, false, false},
      {"folder anyone may write", 0644, 0757, 0700, false, false, false},
      {"folder above anyone may write", 0644, 0755, 0777, false, false, false},
  };
  for (const Provenance& c : cases) {
    ExpectTakenOrNot(c, scratch_.path());
  }
}

TEST_F(PosixFileFaults, DataFilesOfAnotherUserCountAsMissing) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "giving files to another user (nobody) needs root";
  }
  const Provenance cases[] = {
      {"another user's file", 0644, 0755, 0700, true, false, false},
      {"another user's folder", 0644, 0755, 0700, false, true, false},
      {"another user's sticky folder", 0644, 01777, 0700, false, true, false},
  };
  for (const Provenance& c : cases) {
    ExpectTakenOrNot(c, scratch_.path());
  }
}

// Sets or clears environment variables for one test, restoring them after.
class EnvironmentOverride {
 public:
  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = getenv(name.c_str());
    saved_.push_back(
        {name, old ? std::optional<std::string>(old) : std::nullopt});
    Apply(name, value);
  }
  ~EnvironmentOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      Apply(it->first, it->second);
    }
  }

 private:
  static void Apply(const std::string& name,
                    const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PosixProcess, TemporaryDirectoryOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> tmp, upperTmp, mixedTmp, tmpdir;
    std::string folder;
  };
  const Case cases[] = {
      {"tmp", "/t/lower", std::nullopt, std::nullopt, "/t/dir", "/t/lower"},
      {"TMP", std::nullopt, "/t/upper/", std::nullopt, "/t/dir", "/t/upper"},
      {"Tmp", std::nullopt, std::nullopt, "/t/mixed", std::nullopt, "/t/mixed"},
      {"TMPDIR", std::nullopt, std::nullopt, std::nullopt, "/t/dir//",
       "/t/dir"},
      {"empty tmp", "", std::nullopt, std::nullopt, "/t/dir", "/t/dir"},
      {"empty tmp beside TMP", "", "/t/upper", std::nullopt, "/t/dir",
       "/t/upper"},
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       "/tmp"},
      {"root", "/", std::nullopt, std::nullopt, std::nullopt, "/"},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    EnvironmentOverride environment;
    environment.Set("tmp", example.tmp);
    environment.Set("TMP", example.upperTmp);
    environment.Set("Tmp", example.mixedTmp);
    environment.Set("TMPDIR", example.tmpdir);
    EXPECT_EQ(platform::TemporaryDirectory(), example.folder);
  }
}

TEST(PosixProcess, EnvironmentVariable) {
  EnvironmentOverride environment;
  environment.Set("QUORVEL_TEST_VALUE", "a b");
  environment.Set("QUORVEL_TEST_UNSET", std::nullopt);
  EXPECT_EQ(platform::EnvironmentVariable("QUORVEL_TEST_VALUE"), "a b");
  EXPECT_EQ(platform::EnvironmentVariable("quorvel_test_value"), "");
  EXPECT_EQ(platform::EnvironmentVariable("QUORVEL_TEST_UNSET"), "");
}

// The joined command line splits back into the arguments the program got.
TEST(PosixProcess, CommandLineTextRoundTrip) {
  struct Case {
    std::vector<std::string> argv;
    std::string text;
    std::string mode;
    std::string language;
  };
  const Case cases[] = {
      {{"./quorvel"}, "./quorvel", "", "English"},
      {{"./quorvel", "", "German"}, "./quorvel \"\" German", "", "German"},
      {{"./quorvel", "1", "German", "x"},
       "./quorvel 1 German x",
       "1",
       "German"},
      {{"/opt/my app/quorvel", " 1", "Deutsch (Schweiz)"},
       "\"/opt/my app/quorvel\" \" 1\" \"Deutsch (Schweiz)\"",
       " 1",
       "Deutsch (Schweiz)"},
      {{"quorvel", "1\tGerman"}, "quorvel 1\tGerman", "1\tGerman", "English"},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.text);
    std::vector<char*> argv;
    for (const std::string& argument : example.argv) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    platform::StartProcess(static_cast<int>(argv.size()), argv.data());
    const std::string text = platform::CommandLineText();
    EXPECT_EQ(text, example.text);
    const CommandLineParameters parameters = SplitCommandLine(text);
    EXPECT_EQ(parameters.mode, example.mode);
    EXPECT_EQ(parameters.language, example.language);
  }
}

}  // namespace
