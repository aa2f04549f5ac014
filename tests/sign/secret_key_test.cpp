// The secret key file: what keygen writes reads back as the same key, and a
// file that holds no whole key is refused rather than signing with a key no
// localversion.txt has.
#include "tools/sign/secret_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "check/version_signature.h"
#include "tests/support/test_environment.h"
#include "tools/sign/file_bytes.h"

namespace {

class SecretKeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_server::NewTestFolder();
    path_ = (folder_ / "key").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
  std::string path_;
};

TEST_F(SecretKeyFileTest, ReadsBackTheKeyWrittenAndItsKeyLine) {
  SecretKeyBytes key;
  ASSERT_TRUE(NewSecretKey(key));
  ASSERT_TRUE(WriteNewPrivateFile(path_, SecretKeyFileText(key)));
  EXPECT_FALSE(WriteNewPrivateFile(path_, "other"));  // never over a file
  SecretKeyBytes read;
  EXPECT_EQ(ReadSecretKeyFile(path_, read), "");
  EXPECT_EQ(read, key);
  PublicKeyBytes publicKey;
  ASSERT_EQ(ReadPublicKey(PublicKeyLine(key), publicKey), KeyLine::kKey);
  EXPECT_TRUE(
      SignatureValid(SignatureLine(key, "message"), "message", publicKey));
}

TEST_F(SecretKeyFileTest, RefusesFilesWithoutAWholeKey) {
  SecretKeyBytes key;
  ASSERT_TRUE(NewSecretKey(key));
  const std::string text = SecretKeyFileText(key);  // header LF base64 LF
  const std::string base64 = text.substr(text.find('\n') + 1, 88);
  SecretKeyBytes otherHalf = key;
  otherHalf[40] ^= 1;  // the public half no longer the seed's
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {text, true},
      {"quorvel-secret-key-1\r\n" + base64 + "\r\n", true},
      {"quorvel-secret-key-1\n" + base64, true},
      {"quorvel-secret-key-2\n" + base64 + "\n", false},
      {"quorvel-secret-key-1\n" + base64.substr(4) + "\n", false},
      {"quorvel-secret-key-1\n" + base64 + "\nmore\n", false},
      {SecretKeyFileText(otherHalf), false},
      {std::string(kEd25519Prefix) + base64 + "\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::remove(path_.c_str());
    ASSERT_TRUE(WriteNewPrivateFile(path_, c.text));
    SecretKeyBytes read{};
    const std::string error = ReadSecretKeyFile(path_, read);
    EXPECT_EQ(error.empty(), c.accepted) << c.text << error;
  }
  std::remove(path_.c_str());
  SecretKeyBytes read;
  EXPECT_NE(ReadSecretKeyFile(path_, read), "");  // no file
}

}  // namespace
