// What a run as root writes in a folder that belongs to a user: it is the user's.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "auth_fixture.hpp"
#include "kvt_client_auth/auth/token_file.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::TempDir;

constexpr uid_t kUser = 4321;
constexpr gid_t kGroup = 4322;

struct Owner {
  uid_t uid;
  gid_t gid;
  friend bool operator==(const Owner&, const Owner&) = default;
};

Owner owner_of(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  return {st.st_uid, st.st_gid};
}

void PrintTo(const Owner& o, std::ostream* os) { *os << o.uid << ":" << o.gid; }

TEST(TokenFileOwner, FoldersAndFilesMadeByRootInAUsersFolderAreTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir top;
  ASSERT_EQ(::chown(top.path().c_str(), kUser, kGroup), 0);
  // The configuration folder and its parent are missing: the write makes both.
  Config config = Config::make_default();
  config.url = "http://127.0.0.1:9/api";
  config.config_dir = top / "made/kvt";
  SerdeToken token{"access", TokenType{}, std::nullopt, std::nullopt};
  http::Runtime rt;
  ASSERT_TRUE(store_token(token, config, "http://127.0.0.1:9/auth", rt).has_value());
  const Owner user{kUser, kGroup};
  EXPECT_EQ(owner_of(top / "made"), user);
  EXPECT_EQ(owner_of(top / "made/kvt"), user);
  for (const auto& entry : std::filesystem::directory_iterator(top / "made/kvt")) {
    EXPECT_EQ(owner_of(entry.path().string()), user) << entry.path();
  }
  EXPECT_EQ(owner_of(top / "made/kvt/tokens.json"), user);
  // The thread acts as root again afterwards: it reads what only root may.
  TempDir root_only;
  std::string secret = root_only.write("secret", "root's", 0600);
  ASSERT_EQ(::chmod(root_only.path().c_str(), 0700), 0);
  EXPECT_EQ(testing::read_text(secret), "root's");
  EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
}

TEST(TokenFileOwner, RootsOwnFolderStaysRoots) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir top;  // root's
  Config config = Config::make_default();
  config.config_dir = top / "kvt";
  SerdeToken token{"access", TokenType{}, std::nullopt, std::nullopt};
  http::Runtime rt;
  ASSERT_TRUE(store_token(token, config, "http://127.0.0.1:9/auth", rt).has_value());
  EXPECT_EQ(owner_of(top / "kvt/tokens.json"), (Owner{0, 0}));
}

}  // namespace
}  // namespace kvt::kvt_client_auth
