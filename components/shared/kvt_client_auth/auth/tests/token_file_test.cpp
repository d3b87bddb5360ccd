// tokens.json: read and written forms, keys, and the writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "kvt_client_auth/auth/token_file.hpp"
#include "temp_home.hpp"

namespace kvt::kvt_client_auth {
namespace {

using testing::mode_of;
using testing::read_text;
using testing::TempDir;

Config config_in(const std::string& dir) {
  Config c = Config::make_default();
  c.config_dir = dir;
  return c;
}

// One write through the lock, as every caller makes it.
Result<void> store(SerdeToken t, const Config& config, std::string_view auth_url) {
  http::Runtime rt;
  return store_token(std::move(t), config, auth_url, rt);
}

// With only an access token given, the optional members stay empty and the written entry has just
// access_token and token_type. Tests that compare whole file texts rely on this short form.
SerdeToken token(std::string access, std::optional<std::string> refresh = std::nullopt,
                 std::optional<Timestamp> expiry = std::nullopt) {
  return SerdeToken{std::move(access), TokenType{"bearer"}, std::move(refresh), expiry};
}

// The whole text is compared, so this pins member order, key order, the absence of spaces and the
// omission of empty optional members.
TEST(TokenFile, WrittenForm) {
  TokenMap map;
  map["http://auth.localhost"] = SerdeToken{"a\"\\\n\x01é", TokenType{"Bearer"}, "r", Timestamp{1767608430, 250000000}};
  map["k2"] = token("b");
  EXPECT_EQ(write_tokens_json(map),
            R"({"http://auth.localhost":{"access_token":"a\"\\\n\u0001é","token_type":"Bearer","refresh_token":"r",)"
            R"("expiry":"2026-01-05T10:20:30.25Z"},"k2":{"access_token":"b","token_type":"bearer"}})");
  EXPECT_EQ(write_tokens_json({}), "{}");
}

TEST(TokenFile, ReadForms) {
  // The array form is positional: access token, token type, refresh token, expiry. The object form
  // takes its members in any order and skips names it doesn't know.
  auto map = read_tokens_json(
                 " {\"a\": [\"t\", \"mac\", null, \"2026-01-05T12:20:30+02:00\"],"
                 " \"b\": {\"token_type\": \"Bearer\", \"access_token\": \"u\", \"refresh_token\": null, \"extra\": [1]},"
                 " \"a\": {\"access_token\": \"later\", \"token_type\": \"bearer\"}} \n")
                 .value();
  EXPECT_EQ(map.at("a").access_token, "later");  // a repeated key keeps the later entry
  EXPECT_EQ(map.at("b").token_type.text, "Bearer");
  EXPECT_FALSE(map.at("b").refresh_token);
  auto arrays = read_tokens_json(R"({"a":["t","mac",null,"2026-01-05T12:20:30+02:00"]})").value();
  // 12:20:30 at +02:00 is 10:20:30 UTC, which is 1767608430 seconds. The offset isn't kept, so the
  // next write ends in Z.
  EXPECT_EQ(arrays.at("a").expiry, (Timestamp{1767608430, 0}));
  EXPECT_EQ(arrays.at("a").token_type.text, "mac");
  // The next write turns the array into an object and drops unknown members.
  EXPECT_EQ(write_tokens_json(arrays),
            R"({"a":{"access_token":"t","token_type":"mac","expiry":"2026-01-05T10:20:30Z"}})");

  struct Bad {
    std::string_view text, error;
  };
  // Each case pairs a text with a fragment of its error. A field repeated inside one entry is
  // refused, although a repeated key of the outer object is accepted above. An array needs all
  // four elements, even though the last two may be null.
  const Bad cases[] = {
      {"", "EOF while parsing"},
      {"[]", "invalid type"},
      {R"({"a":{"access_token":"t"}})", "missing field `token_type`"},
      {R"({"a":{"access_token":"t","token_type":"bearer","access_token":"u"}})", "duplicate field `access_token`"},
      {R"({"a":["t","bearer"]})", "struct SerdeToken with 4 elements"},
      {R"({"a":3})", "struct SerdeToken"},
      {R"({"a":{"access_token":"t","token_type":"bearer","expiry":"soon"}})", "invalid value"},
      {R"({} x)", "trailing characters"},
  };
  // The loop looks for the fragment anywhere in the message, so wording around it, such as a
  // position, can change without breaking the test.
  for (const auto& c : cases) {
    auto r = read_tokens_json(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.text << " -> " << r.error().text;
  }
}

// Three views of the same URL are checked together: token_key names the entry in tokens.json,
// while url_has_path and host_key decide whether an entry under the bare host is deleted on a
// write.
TEST(TokenFile, Keys) {
  struct Case {
    std::string_view url, key;
    bool has_path;
    std::string_view host;
  };
  const Case cases[] = {
      {"http://auth.localhost", "http://auth.localhost", false, "auth.localhost"},
      {"HTTP://Auth.LocalHost:80/", "http://auth.localhost", false, "auth.localhost"},
      {"http://localhost:8000/auth/", "http://localhost:8000/auth", true, "localhost"},
      {"http://[::1]:9//", "http://[::1]:9", false, "[::1]"},
      {"file:///x", "file:///x", true, "localhost"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(token_key(c.url).value(), c.key) << c.url;
    EXPECT_EQ(url_has_path(c.url).value(), c.has_path) << c.url;
    EXPECT_EQ(host_key(c.url).value(), c.host) << c.url;
  }
  EXPECT_EQ(token_key("nope").error().text, "relative URL without a base");
}

TEST(TokenFile, ResponseConversion) {
  TokenResponse r{"at", "bearer", 3600, "rt", "openid"};
  SerdeToken t = stored_token_from_response(r, Timestamp{1000, 5});
  // The stored expiry is ten seconds earlier than the server's: 1000 + 3600 - 10 = 4590. The 5
  // nanoseconds of the given time are carried over unchanged.
  EXPECT_EQ(t.expiry, (Timestamp{1000 + 3590, 5}));
  EXPECT_EQ(t.refresh_token, "rt");
  // Without expires_in there is no expiry at all, which differs from NEVER_EXPIRES, the value used
  // below for a lifetime too large to add.
  r.expires_in.reset();
  r.refresh_token.reset();
  r.token_type = "MAC";
  t = stored_token_from_response(r, Timestamp{1000, 0});
  EXPECT_FALSE(t.expiry);
  EXPECT_FALSE(t.refresh_token);
  EXPECT_EQ(t.token_type.text, "MAC");
  r.expires_in = UINT64_MAX;  // beyond the range: never expires, no overflow
  EXPECT_EQ(stored_token_from_response(r, Timestamp{1000, 0}).expiry, NEVER_EXPIRES);
}

TEST(StoreToken, WritesAtomicallyWithOwnerOnlyModes) {
  TempDir home;
  std::string dir = home / "new/.kvt";  // missing, parents included
  ASSERT_TRUE(store(token("a1", "r1", Timestamp{1767608430, 0}), config_in(dir), "http://auth.localhost"));
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(mode_of(dir + "/tokens.json"), 0600u);
  EXPECT_EQ(read_text(dir + "/tokens.json"),
            R"({"http://auth.localhost":{"access_token":"a1","token_type":"bearer","refresh_token":"r1","expiry":"2026-01-05T10:20:30Z"}})");

  // Other entries stay; the same key is replaced; no temporary file is left behind, only the
  // writers' lock file, owner-only as well.
  ASSERT_TRUE(store(token("b"), config_in(dir), "http://localhost:8000/auth/"));
  // This URL normalises to the key of the first write. The entry is replaced as a whole, not
  // merged: a2 has no refresh token or expiry, so r1 and its expiry disappear from the file.
  ASSERT_TRUE(store(token("a2"), config_in(dir), "HTTP://Auth.LocalHost:80/"));
  EXPECT_EQ(read_text(dir + "/tokens.json"),
            R"({"http://auth.localhost":{"access_token":"a2","token_type":"bearer"},)"
            R"("http://localhost:8000/auth":{"access_token":"b","token_type":"bearer"}})");
  // Collecting every name in the folder catches any leftover file, whatever it is called.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"tokens.json", "tokens.json.lock"}));
  EXPECT_EQ(mode_of(dir + "/tokens.json.lock"), 0600u);
}

TEST(StoreToken, ModeIsResetAndHostKeysGoForPathlessUrls) {
  TempDir home;
  // The file starts out readable by others (0644) and holds two entries under bare host names, one
  // for each of the two writes below.
  home.write("tokens.json", R"({"auth.localhost":{"access_token":"old","token_type":"bearer"},"localhost":{"access_token":"l","token_type":"bearer"}})", 0644);
  ASSERT_TRUE(store(token("p"), config_in(home.path()), "http://localhost:8000/auth"));
  EXPECT_EQ(mode_of(home / "tokens.json"), 0600u);
  EXPECT_NE(read_text(home / "tokens.json")->find("\"localhost\""), std::string::npos);  // kept: URL has a path
  ASSERT_TRUE(store(token("n"), config_in(home.path()), "http://auth.localhost"));
  EXPECT_EQ(read_text(home / "tokens.json")->find("\"auth.localhost\""), std::string::npos);  // deleted
}

TEST(StoreToken, UnreadableContentIsKeptAside) {
  TempDir home;
  // The first two contents are blank and count as an empty token file. The others are set aside
  // whole, including the last one, whose entry is valid but is followed by stray text: that entry
  // is not carried into the new file.
  for (std::string_view content : {"", "  \n", "not json", "[1,2]", R"({"a":{"access_token":"t","token_type":"bearer"}} x)"}) {
    home.write("tokens.json", content);
    // Each round starts without a copy, so whatever is found afterwards was made by this round's
    // write. Removing a file that doesn't exist is not an error.
    std::filesystem::remove(home / "tokens.json.unreadable");
    ASSERT_TRUE(store(token("t"), config_in(home.path()), "http://auth.localhost")) << content;
    EXPECT_EQ(read_text(home / "tokens.json"), R"({"http://auth.localhost":{"access_token":"t","token_type":"bearer"}})");
    bool blank = std::string_view(content).find_first_not_of(" \n") == std::string_view::npos;
    // Blank content leaves no copy behind; other content must be found there byte for byte.
    EXPECT_EQ(read_text(home / "tokens.json.unreadable"), blank ? std::nullopt : std::optional<std::string>(content)) << content;
    if (!blank) {
      EXPECT_EQ(mode_of(home / "tokens.json.unreadable"), 0600u);
    }
  }
}

TEST(StoreToken, UnreadableEntriesAreWrittenBackAsTheyWere) {
  TempDir home;
  // Entries another tool wrote in its own form: an expiry as a number, a short array, a repeated
  // key whose later entry is the unreadable one.
  const std::string staging = R"({"access_token": "s", "token_type": "bearer", "expiry": 1700000000})";
  // The spaces around "staging" and inside its value are deliberate: they show which parts of the
  // text are preserved.
  home.write("tokens.json", R"({"http://auth.localhost":{"access_token":"old","token_type":"bearer"},)"
                            R"( "staging" : )" + staging + R"(, "z":["t"], "dup":{"access_token":"d","token_type":"bearer"},)"
                            R"("dup":7})");
  // read_token_file sorts entries one by one, whereas read_tokens_json fails on the first entry it
  // can't read.
  auto file = read_token_file(*read_text(home / "tokens.json")).value();
  EXPECT_EQ(file.entries.size(), 1u);
  EXPECT_EQ(file.entries.at("http://auth.localhost").access_token, "old");
  // Values are held as raw text, so staging keeps its inner spaces. The readable first "dup" is
  // gone because the later 7 replaces it, just as a later readable entry would.
  EXPECT_EQ(file.unreadable, (std::map<std::string, std::string>{{"dup", "7"}, {"staging", staging}, {"z", R"(["t"])"}}));

  ASSERT_TRUE(store(token("new"), config_in(home.path()), "http://auth.localhost"));
  EXPECT_EQ(read_text(home / "tokens.json"),
            R"({"dup":7,"http://auth.localhost":{"access_token":"new","token_type":"bearer"},"staging":)" + staging +
                R"(,"z":["t"]})");
  EXPECT_FALSE(std::filesystem::exists(home / "tokens.json.unreadable"));
  // A write for a path-less auth URL deletes the entry under its host key, unreadable or not.
  ASSERT_TRUE(store(token("z"), config_in(home.path()), "http://z/"));
  file = read_token_file(*read_text(home / "tokens.json")).value();
  EXPECT_EQ(file.entries.at("http://z").access_token, "z");
  EXPECT_FALSE(file.unreadable.contains("z"));  // the host key of the path-less http://z/ goes
  EXPECT_EQ(file.unreadable.at("staging"), staging);
}

TEST(StoreToken, RefusesAFileFarLargerThanAnyTokenFile) {
  TempDir home;
  home.write("tokens.json", "");
  // The size is 3 GiB, far over the limit of 4 MiB. The off_t matters, since 3 << 30 does not fit
  // in a 32-bit int.
  ASSERT_EQ(truncate((home / "tokens.json").c_str(), off_t{3} << 30), 0);  // sparse: no disk used
  auto r = store(token("t"), config_in(home.path()), "http://auth.localhost");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Unable to open file " + home / "tokens.json. File too large (os error 27)");
  // The refused write leaves the file in place at its full size; it is neither replaced nor
  // truncated.
  EXPECT_EQ(std::filesystem::file_size(home / "tokens.json"), std::uintmax_t{3} << 30);
}

TEST(StoreToken, Failures) {
  TempDir home;
  // A URL that is not one changes nothing on disk.
  EXPECT_EQ(store(token("t"), config_in(home / "d"), "relative").error().text, "relative URL without a base");
  // The URL is checked before the directory is made, so a bad one leaves no empty folder.
  EXPECT_FALSE(std::filesystem::exists(home / "d"));
  // A NUL byte in the path.
  EXPECT_EQ(store(token("t"), config_in(std::string("a\0b", 3)), "http://auth.localhost").error().text,
            "Unable to open file " + std::string("a\0b", 3) + "/tokens.json. file name contained an unexpected NUL byte");
  // A directory where nothing can be written: the old content stays whole.
  std::string old = R"({"k":{"access_token":"old","token_type":"bearer"}})";
  home.write("ro/tokens.json", old);
  // Mode 0500 still lets the owner enter and read the folder but not create files in it.
  chmod((home / "ro").c_str(), 0500);
  // Root is not held back by these permission bits, so the write would succeed and the case is
  // skipped.
  if (geteuid() != 0) {
    auto r = store(token("t"), config_in(home / "ro"), "http://auth.localhost");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().text.starts_with("Unable to open file " + home / "ro/tokens.json. Permission denied")) << r.error().text;
    EXPECT_EQ(read_text(home / "ro/tokens.json"), old);
  }
  // A configuration directory that is a file.
  home.write("file", "x");
  // The path needs "file" to be a directory, which it isn't. Only the start of the message is
  // compared, so the system's reason is left open.
  auto r = store(token("t"), config_in(home / "file"), "http://auth.localhost");
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text.starts_with("Unable to open file " + home / "file/tokens.json. ")) << r.error().text;
  // No token text ever reaches an error.
  EXPECT_EQ(r.error().text.find("t\""), std::string::npos);
}

}  // namespace
}  // namespace kvt::kvt_client_auth
