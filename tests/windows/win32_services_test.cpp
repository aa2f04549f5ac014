// The Windows services whose behaviour is Windows' own: letter case of
// environment names, the temporary folder, sharing and device names, and
// files marked for deletion until named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

namespace {

TEST(Win32Services, TmpVariableInAnyLetterCaseWithoutTrailingSeparator) {
  char saved[MAX_PATH + 1] = "";
  const bool hadTmp = GetEnvironmentVariableA("TMP", saved, sizeof saved) > 0;

  SetEnvironmentVariableA("TMP", "C:\\quorvel\\tmp\\");
  EXPECT_EQ(platform::EnvironmentVariable("tmp"), "C:\\quorvel\\tmp\\");
  EXPECT_EQ(platform::EnvironmentVariable("Tmp"), "C:\\quorvel\\tmp\\");
  EXPECT_EQ(platform::TemporaryDirectory(), "C:\\quorvel\\tmp");

  // Unset, the system's own temporary folder stands in for it.
  SetEnvironmentVariableA("TMP", nullptr);
  EXPECT_EQ(platform::EnvironmentVariable("tmp"), "");
  const std::string fallback = platform::TemporaryDirectory();
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback.back(), '\\');

  SetEnvironmentVariableA("TMP", hadTmp ? saved : nullptr);
}

TEST(Win32Services, LongEnvironmentValueComesWhole) {
  const std::string value(5000, 'x');
  SetEnvironmentVariableA("QUORVEL_LONG", value.c_str());
  EXPECT_EQ(platform::EnvironmentVariable("quorvel_long"), value);
  SetEnvironmentVariableA("QUORVEL_LONG", nullptr);
}

TEST(Win32Services, CommandLineIsTheSystemsOwn) {
  EXPECT_EQ(platform::CommandLineText(), std::string(GetCommandLineA()));
}

TEST(Win32Services, DevicesAreRefusedAsFiles) {
  // A language named CON or NUL must not read from a device.
  for (const char* device : {"NUL", "CON", "nul.txt", "COM1"}) {
    platform::File* file = platform::OpenFileForReading(device);
    EXPECT_EQ(file, nullptr) << device;
    platform::CloseFile(file);
  }
}

TEST(Win32Services, ReadersShareAFileAndAWriterKeepsOthersOut) {
  const std::string path = platform::TemporaryDirectory() + "\\quorvel-share";
  platform::DeleteFileAt(path);
  platform::File* out = platform::CreateNewFile(path);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(out, "ab", 2));
  // A second CreateNewFile fails while the first stands.
  EXPECT_EQ(platform::CreateNewFile(path), nullptr);
  platform::CloseFile(out);

  platform::File* first = platform::OpenFileForReading(path);
  platform::File* second = platform::OpenFileForReading(path);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(platform::ReadFileByte(first), 'a');
  EXPECT_EQ(platform::ReadFileByte(second), 'a');
  platform::CloseFile(first);
  platform::CloseFile(second);
  EXPECT_TRUE(platform::DeleteFileAt(path));
  EXPECT_EQ(platform::OpenFileForReading(path), nullptr);
}

// A fresh empty folder in the temporary folder, removed with what it holds.
class Win32Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::TemporaryDirectory() + "\\quorvel-unnamed-" +
              std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    for (const Entry& entry : Listing()) {
      DeleteFileA((folder_ + "\\" + entry.name).c_str());
    }
    RemoveDirectoryA(folder_.c_str());
  }

  struct Entry {
    std::string name;
    DWORD attributes;
  };
  std::vector<Entry> Listing() const {
    std::vector<Entry> entries;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      return entries;
    }
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") {
        entries.push_back({name, found.dwFileAttributes});
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
  }

  std::string folder_;
};

TEST_F(Win32Folder, UnnamedFileShowsOnlyAHiddenNameNobodyCanOpen) {
  platform::File* file = platform::CreateUnnamedFile(folder_);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "partial", 7));
  // Marked for deletion, the file keeps its stand-in name in the listing
  // until its handle closes; the name is hidden and begins with a dot.
  const std::vector<Entry> listed = Listing();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name.rfind(".quorvel-", 0), 0u) << listed[0].name;
  EXPECT_TRUE(listed[0].attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(platform::OpenFileForReading(folder_ + "\\" + listed[0].name),
            nullptr);

  // Named, the file is an ordinary one.
  ASSERT_TRUE(platform::NameUnnamedFile(file, folder_ + "\\kept.txt"));
  platform::CloseFile(file);
  const std::vector<Entry> named = Listing();
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].name, "kept.txt");
  EXPECT_FALSE(named[0].attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(Win32Folder, KilledHolderOfAnUnnamedFileLeavesNothing) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  ASSERT_GT(length, 0u);
  std::string holder(self, length);
  holder = holder.substr(0, holder.find_last_of('\\') + 1) +
           "unnamed_file_holder.exe";
  const std::string eventName =
      "quorvel-holder-ready-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(ready, nullptr);

  std::string commandLine =
      "\"" + holder + "\" \"" + folder_ + "\" " + eventName;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(holder.c_str(), commandLine.data(), nullptr,
                             nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << GetLastError();
  // Ready, or the holder ended early and failed.
  const HANDLE waits[] = {ready, process.hProcess};
  EXPECT_EQ(WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0);
  EXPECT_EQ(Listing().size(), 1u);

  TerminateProcess(process.hProcess, 9);
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
  EXPECT_TRUE(Listing().empty());
}

// A new file (the publisher's secret key) gets an access list of its own,
// for the user running, with nothing inherited from the folder, which may
// let everyone read. (Windows keeps the one entry; Wine keeps the file's
// Unix mode and shows it with an entry for SYSTEM beside the user's.)
TEST(Win32Services, NewFilesAreForTheUserAlone) {
  const std::string path = platform::TemporaryDirectory() + "\\quorvel-own";
  platform::DeleteFileAt(path);
  platform::File* file = platform::CreateNewFile(path);
  ASSERT_NE(file, nullptr);
  platform::CloseFile(file);

  DWORD size = 0;
  GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  ASSERT_TRUE(GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION,
                               descriptor.data(), size, &size));
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  ACL* acl = nullptr;
  ASSERT_TRUE(
      GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(acl, nullptr);

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD userSize = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &userSize);
  std::vector<unsigned char> user(userSize);
  ASSERT_TRUE(
      GetTokenInformation(token, TokenUser, user.data(), userSize, &userSize));
  CloseHandle(token);
  const PSID me = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  BYTE systemBytes[SECURITY_MAX_SID_SIZE];
  DWORD systemSize = sizeof systemBytes;
  ASSERT_TRUE(
      CreateWellKnownSid(WinLocalSystemSid, nullptr, systemBytes, &systemSize));

  bool mine = false;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* entry = nullptr;
    ASSERT_TRUE(GetAce(acl, i, &entry));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    const bool isMe = EqualSid(&allowed->SidStart, me) != FALSE;
    mine = mine || isMe;
    EXPECT_TRUE(isMe || EqualSid(&allowed->SidStart, systemBytes))
        << "entry " << i << " lets another account in";
  }
  EXPECT_TRUE(mine);
  platform::DeleteFileAt(path);
}

TEST(Win32Services, NetworkLayerStartsOnceAndEndsOnce) {
  EXPECT_TRUE(platform::StartSockets());
  EXPECT_TRUE(platform::StartSockets());  // again: harmless
  platform::EndSockets();
  // Ended, no connection can be made.
  EXPECT_EQ(platform::OpenConnection("127.0.0.1", 9,
                                     platform::MonotonicSeconds() + 2),
            nullptr);
}

}  // namespace
