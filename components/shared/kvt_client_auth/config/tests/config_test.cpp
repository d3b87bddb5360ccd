// The configuration directory, config.yaml and the effective API URL.
#include <gtest/gtest.h>
#include <unistd.h>

#include "kvt_client_auth/config/config.hpp"
#include "kvt_client_auth/config/files.hpp"
#include "temp_home.hpp"
#include "tracing/recording_sink.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// A non-empty KVT_CLI_HOME wins over HOME; when it is empty or unset the directory is ".kvt" below
// HOME, without a doubled slash.
TEST(ConfigDir, FromTheEnvironment) {
  struct Case {
    std::optional<std::string> cli_home, home;
    std::string dir;
  };
  const Case cases[] = {
      {"/x/kvt", "/home/u", "/x/kvt"},
      {"/x/kvt/", "/home/u", "/x/kvt/"},  // used unchanged
      {"", "/home/u", "/home/u/.kvt"},     // empty: ignored
      {std::nullopt, "/home/u/", "/home/u/.kvt"},
  };
  for (const auto& c : cases) {
    ScopedEnv env{{"KVT_CLI_HOME", c.cli_home}, {"HOME", c.home}};
    EXPECT_EQ(config_dir().value(), c.dir);
    // Mirrors the joining rule: "/x/kvt/" already ends in a separator, so the expected file is
    // "/x/kvt/config.yaml".
    EXPECT_EQ(default_config_path().value(), c.dir + (c.dir.ends_with('/') ? "" : "/") + "config.yaml");
  }
}

TEST(ConfigDir, WithoutHomeFallsBackToTheUserDatabase) {
  ScopedEnv env{{"KVT_CLI_HOME", std::nullopt}, {"HOME", ""}};
  // The test user has an entry; whatever it is, the directory ends in .kvt.
  auto dir = config_dir();
  // The outcome depends on the machine running the test, so either a directory or the exact error
  // text is accepted.
  if (dir) EXPECT_TRUE(dir->ends_with("/.kvt")) << *dir;
  else EXPECT_EQ(dir.error().text(), "Error determining home directory. This can be bypassed by setting KVT_CLI_HOME.");
}

// make_default takes its directory from the environment and names no file, while default_for
// derives the directory from the given path and keeps that path as written.
TEST(ConfigDefaults, DefaultAndPlacedDefault) {
  ScopedEnv env{{"KVT_CLI_HOME", "/cfg"}};
  Config d = Config::make_default();
  EXPECT_EQ(d.url, "http://api.localhost");
  EXPECT_EQ(d.config_dir, "/cfg");
  EXPECT_FALSE(d.config_file);
  EXPECT_FALSE(d.personal_access_token || d.skip_version_check || d.default_mesh || d.meshes);
  struct Case {
    std::string path, dir;
  };
  // The expected directories are those parent_dir gives: a bare name has the parent "", whereas
  // "/" and "" both yield "/".
  for (const auto& c : {Case{"/a/b/config.yaml", "/a/b"}, Case{"config.yaml", ""}, Case{"./config.yaml", "."},
                        Case{"/config.yaml", "/"}, Case{"/", "/"}, Case{"", "/"}}) {
    Config p = Config::default_for(c.path);
    EXPECT_EQ(p.config_dir, c.dir) << c.path;
    EXPECT_EQ(p.config_file, c.path);
    EXPECT_EQ(p.url, "http://api.localhost");
  }
  // Without a path the directory comes from KVT_CLI_HOME again.
  EXPECT_EQ(Config::default_for(std::nullopt).config_dir, "/cfg");
}

// One text to parse and a fragment to look for in the error message; the fragment need not be the
// whole message.
struct FileCase {
  std::string_view text;
  std::string_view error;  // empty: reads
};

// Pins how strict the reader is. Unknown keys are ignored at both levels, but two spellings of one
// field count as a duplicate. A default_mesh must name an entry of meshes, and a null default_mesh
// counts as not given.
TEST(ConfigFile, Table) {
  const FileCase cases[] = {
      {"url: http://x\n", ""},
      {"url: http://x\npersonalAccessToken: pat\n", ""},
      {"url: http://x\npersonal_access_token: a\npersonalAccessToken: b\n", "duplicate field `personal_access_token`"},
      {"url: http://x\nskip_version_check: true\nskipversioncheck: false\n", "duplicate field `skip_version_check`"},
      {"url: a\nurl: b\n", "duplicate field `url`"},
      {"url: http://x\nother: {nested: [1, {a: b}]}\nmeshes: {m: {url: http://m, extra: {z: 1}}}\n", ""},
      {"", "EOF while parsing a value"},
      {"# only a comment\n", "EOF while parsing a value"},
      {"---\n", "missing field `url`"},
      {"null\n", "invalid type"},
      {"- url: x\n", "expected struct Config"},
      {"url: http://x\nmeshes: {m: {}}\n", "missing field `url`"},
      {"url: http://x\nmeshes: {m: 3}\n", "expected struct Mesh"},
      {"url: http://x\n---\nurl: y\n", "more than one document"},
      {"url: [1]\n", "invalid type"},
      {"url: http://x\nskip_version_check: maybe\n", "invalid type"},
      {"url: http://x\ndefault_mesh: m\n", "Mesh 'm' specified but config does not have meshes defined"},
      {"url: http://x\ndefault_mesh: m\nmeshes: ~\n", "Mesh 'm' specified but config does not have meshes defined"},
      {"url: http://x\ndefault_mesh: m\nmeshes: {}\n", "Mesh 'm' not found in config meshes. Found: {}"},
      {"url: http://x\ndefault_mesh: m\nmeshes: {a: {url: u}}\n",
       "Mesh 'm' not found in config meshes. Found: {\"a\": Mesh { url: \"u\", name: \"a\" }}"},
      {"url: http://x\ndefault_mesh: ~\n", ""},
      {"url: 'http://x'\n\tbad", "found character that cannot start any token"},
  };
  for (const auto& c : cases) {
    auto r = config_from_text(c.text, "/d/config.yaml");
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.text << " -> " << r.error().text();
    } else {
      // ASSERT rather than EXPECT: the next line calls error(), which is only valid when the
      // result holds no value.
      ASSERT_FALSE(r) << c.text;
      EXPECT_NE(r.error().text().find(c.error), std::string::npos) << c.text << " -> " << r.error().text();
    }
  }
}

// The text comes from the string; the path argument only shows up as config_file and, through its
// parent, as config_dir.
TEST(ConfigFile, FieldsAndPlace) {
  auto c = config_from_text(
               "url: 8000\npersonalAccessToken: pat-secret\nskipversioncheck: true\ndefault_mesh: b\n"
               "meshes:\n  a: {url: http://a}\n  b: {url: http://old}\n  b: {url: http://localhost:9/}\n",
               "dir/config.yaml")
               .value();
  EXPECT_EQ(c.url, "8000");  // any scalar, read as text
  EXPECT_EQ(c.personal_access_token, "pat-secret");
  EXPECT_EQ(c.skip_version_check, true);
  EXPECT_EQ(c.config_dir, "dir");
  EXPECT_EQ(c.config_file, "dir/config.yaml");
  ASSERT_TRUE(c.meshes);
  EXPECT_EQ(c.meshes->at("b").url, "http://localhost:9/");  // a repeated mesh keeps the later entry
  EXPECT_EQ(c.meshes->at("b").name, "b");
  EXPECT_EQ(c.effective_url(), "http://api.localhost:9");
  // The diagnostic form never shows the token.
  EXPECT_EQ(c.debug().find("pat-secret"), std::string::npos);
  // Looking for the placeholder too means that leaving the field out of the debug text would also
  // fail.
  EXPECT_NE(c.debug().find("personal_access_token: Some(<redacted>)"), std::string::npos) << c.debug();
  // A mesh given at load time replaces the file's choice.
  auto m = config_from_text("url: http://x\ndefault_mesh: nope\nmeshes: {a: {url: 'http://h/api/'}}\n", "c", "a").value();
  // "nope" is not among the meshes and would be refused by itself; the load succeeds because the
  // override "a" is what gets checked.
  EXPECT_EQ(m.default_mesh, "a");
  // The mesh URL already has an /api path, so the host stays "h" and only the final slash is
  // dropped.
  EXPECT_EQ(m.effective_url(), "http://h/api");
}

// The top-level URL need not even parse. The last two rows are URLs that to_api_url rejects, one
// for having no base and one for its IP address, and they come back unchanged instead of failing.
TEST(ConfigFile, EffectiveUrl) {
  struct Case {
    std::string_view text, url;
  };
  const Case cases[] = {
      // Without a mesh the URL is returned byte for byte.
      {"url: HTTP://Example.COM:80/x/\n", "HTTP://Example.COM:80/x/"},
      {"url: not a url\n", "not a url"},
      // Through a mesh: the API URL of the mesh's URL, or the mesh's URL when it has none.
      {"url: u\ndefault_mesh: m\nmeshes: {m: {url: 'http://localhost:8000'}}\n", "http://api.localhost:8000"},
      {"url: u\ndefault_mesh: m\nmeshes: {m: {url: 'http://api.x.com/'}}\n", "http://api.x.com/"},
      {"url: u\ndefault_mesh: m\nmeshes: {m: {url: 'relative'}}\n", "relative"},
      {"url: u\ndefault_mesh: m\nmeshes: {m: {url: 'http://10.0.0.1:8000'}}\n", "http://10.0.0.1:8000"},
  };
  for (const auto& c : cases) EXPECT_EQ(config_from_text(c.text, "c").value().effective_url(), c.url) << c.text;
}

TEST(LoadConfig, ReadsTheFileAndNeverLogsIt) {
  TempDir home;
  std::string path = home.write("config.yaml", "url: http://api.example.com\npersonal_access_token: pat-secret\n");
  // Created before the load so that the events of the load reach it.
  tracing::RecordingSink sink;
  auto c = load_config(path).value();
  EXPECT_EQ(c.config_dir, home.path());
  EXPECT_EQ(c.personal_access_token, "pat-secret");
  EXPECT_EQ(sink.everything().find("pat-secret"), std::string::npos);
  // Must stop the test on a mismatch, since the next line indexes the first event.
  ASSERT_EQ(sink.events().size(), 1u);
  EXPECT_EQ(sink.events()[0].target, "kvt_client_auth::config");

  // The default file is under the configuration directory.
  ScopedEnv env{{"KVT_CLI_HOME", home.path()}};
  EXPECT_EQ(load_config(std::nullopt).value().url, "http://api.example.com");

  // The failures below carry the system's own error text, including the Linux error number, or a
  // fixed text where no system call failed.
  EXPECT_EQ(load_config(home / "missing.yaml").error().text(), "No such file or directory (os error 2)");
  EXPECT_EQ(load_config(home.path()).error().text(), "Is a directory (os error 21)");
  // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
  // end after "a".
  EXPECT_EQ(load_config(std::string("a\0b", 3)).error().text(), "file name contained an unexpected NUL byte");
  // The byte E9 opens a three-byte sequence in UTF-8, and the newline after it cannot continue
  // one, so the text is invalid.
  home.write("latin1.yaml", "url: caf\xe9\n");
  EXPECT_EQ(load_config(home / "latin1.yaml").error().text(), "stream did not contain valid UTF-8");
}

TEST(LoadConfig, AFileAboveTheBoundIsRefusedUnread) {
  TempDir home;
  // A file of exactly the bound is read (its padding is a comment)...
  std::string text = "url: http://api.example.com\n#";
  // The 1 subtracted leaves room for the closing newline, which brings the size to exactly
  // kMaxFileBytes.
  text.append(kMaxFileBytes - text.size() - 1, 'x').push_back('\n');
  ASSERT_EQ(text.size(), kMaxFileBytes);
  EXPECT_EQ(load_config(home.write("config.yaml", text)).value().url, "http://api.example.com");
  // ...one byte more is not, nor a sparse file of gigabytes, which is never read at all.
  EXPECT_EQ(load_config(home.write("config.yaml", text + "#")).error().text(), "File too large (os error 27)");
  std::string sparse = home.write("sparse.yaml", "");
  // Extends the empty file to 3 GiB without writing data. The shift is done in off_t because 3 <<
  // 30 does not fit a 32-bit int.
  ASSERT_EQ(truncate(sparse.c_str(), off_t{3} << 30), 0);
  EXPECT_EQ(load_config(sparse).error().text(), "File too large (os error 27)");
}

}  // namespace
}  // namespace kvt::kvt_client_auth
