#include "url/url.hpp"

#include <gtest/gtest.h>

namespace kvt::url {
namespace {

struct Good {
  const char* input;
  const char* href;
};

TEST(Url, NormalisesAbsoluteUrls) {
  const Good cases[] = {
      {"HTTP://API.Example.COM/graphql", "http://api.example.com/graphql"},
      {"http://example.com", "http://example.com/"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"  http://a.b/c d?e f#g h \n", "http://a.b/c%20d?e%20f#g%20h"},
      {"http://a/b/../c/./d", "http://a/c/d"},
      {"http://a/%2e%2E/x", "http://a/x"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://0177.0.0.1/", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://[0:0:0:0:0:0:0:1]:81/", "http://[::1]:81/"},
      {"http://[fd00::1]/", "http://[fd00::1]/"},
      {"http://[::ffff:10.0.0.5]/", "http://[::ffff:a00:5]/"},
      {"http://user:p%20w@h/", "http://user:p%20w@h/"},
      {"http:\\\\h\\a\\b", "http://h/a/b"},
      {"http:example.com/x", "http://example.com/x"},
      {"http://bücher.example/", "http://xn--bcher-kva.example/"},
      // International names are case-folded and normalised before Punycode; ß is kept.
      {"https://BÜCHER.example:443/x", "https://xn--bcher-kva.example/x"},
      {"http://faß.de/", "http://xn--fa-hia.de/"},
      {"http://u\xCC\x88.example/", "http://xn--tda.example/"},
      {"http://ＥＸＡＭＰＬＥ。com/", "http://example.com/"},
      {"http://XN--BCHER-KVA.example/", "http://xn--bcher-kva.example/"},
      {"http://b%C3%BCcher.example/", "http://xn--bcher-kva.example/"},
      {"http://h/?q='x'", "http://h/?q=%27x%27"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"custom://Host/Path", "custom://Host/Path"},
      {"file:///tmp/x", "file:///tmp/x"},
  };
  for (const auto& c : cases) {
    auto u = Url::parse(c.input);
    ASSERT_TRUE(u.has_value()) << c.input << ": " << message(u.error());
    EXPECT_EQ(u->href(), c.href) << c.input;
  }
}

TEST(Url, RefusesWithTheUsersTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"://x", "relative URL without a base"},
      {"example.com/graphql", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"http://", "empty host"},
      {"https://:80/", "empty host"},
      {"http://h:65536/", "invalid port number"},
      {"http://h:8o/", "invalid port number"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://[1::2::3]/", "invalid IPv6 address"},
      {"http://[fd00::1/", "invalid IPv6 address"},
      {"http://a<b/", "invalid domain character"},
      {"http://a%25b/", "invalid domain character"},
      {"http://bü<cher/", "invalid domain character"},
      {"http://b%00ü/", "invalid domain character"},
      {"http://xn--a.com/", "invalid international domain name"},
      {"http://b%FFcher/", "invalid international domain name"},
  };
  for (const auto& [input, text] : cases) {
    auto u = Url::parse(input);
    ASSERT_FALSE(u.has_value()) << input << " gave " << u->href();
    EXPECT_EQ(message(u.error()), text) << input;
  }
}

// Cases of the WHATWG URL test suite for what the address derivations use: special schemes, host
// normalisation, ports, IPv4 and IPv6 hosts, the empty path, and the inputs that fail.
struct Whatwg {
  const char* input;
  const char* href;  // null: the input fails
  const char* host;
  const char* port;
};

TEST(Url, WhatwgSuiteSubset) {
  const Whatwg cases[] = {
      {"HTTP://www.GOOGLE.com", "http://www.google.com/", "www.google.com", ""},
      {"http://example.com", "http://example.com/", "example.com", ""},
      {"http://f:80/c", "http://f/c", "f", ""},
      {"http://f:0/c", "http://f:0/c", "f", "0"},
      {"http://f:00000000000000/c", "http://f:0/c", "f", "0"},
      {"http://f:00000000000000000000080/c", "http://f/c", "f", ""},
      {"http://f:21/ b ? d # e ", "http://f:21/%20b%20?%20d%20#%20e", "f", "21"},
      {"https://f:443/", "https://f/", "f", ""},
      {"https://f:80/", "https://f:80/", "f", "80"},
      {"ws://h:80/", "ws://h/", "h", ""},
      {"wss://h:443", "wss://h/", "h", ""},
      {"ftp://h:21/", "ftp://h/", "h", ""},
      {"http://f:65535/c", "http://f:65535/c", "f", "65535"},
      {"http://%41.com", "http://a.com/", "a.com", ""},
      {"https://%e2%98%83", "https://xn--n3h/", "xn--n3h", ""},
      {"http://\xE2\x98\x83.net/", "http://xn--n3h.net/", "xn--n3h.net", ""},
      {"http://a.\xE2\x98\x83\xE3\x80\x82" "B/", "http://a.xn--n3h.b/", "a.xn--n3h.b", ""},
      {"http://ExAmPlE.CoM:8080", "http://example.com:8080/", "example.com", "8080"},
      {"http://192.0x00A80001", "http://192.168.0.1/", "192.168.0.1", ""},
      {"http://4294967295", "http://255.255.255.255/", "255.255.255.255", ""},
      {"http://0xffffffff", "http://255.255.255.255/", "255.255.255.255", ""},
      {"http://[1:0::]", "http://[1::]/", "[1::]", ""},
      {"http://[A::B]:8080/", "http://[a::b]:8080/", "[a::b]", "8080"},
      {"http://[0:0:0:0:0:0:13.1.68.3]", "http://[::d01:4403]/", "[::d01:4403]", ""},
      {"http://[::127.0.0.1]", "http://[::7f00:1]/", "[::7f00:1]", ""},
      {"http://[2001::1]:80", "http://[2001::1]/", "[2001::1]", ""},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/", "[1::2:0:0:3:0]", ""},
      {"sc://ABC/", "sc://ABC/", "ABC", ""},
      {"sc://x:443", "sc://x:443", "x", "443"},
      {"sc://\xC3\x91/x", "sc://%C3%91/x", "%C3%91", ""},
      {"file://localhost/x", "file:///x", "", ""},
      {"http://f:b/c", nullptr, nullptr, nullptr},
      {"http://f: /c", nullptr, nullptr, nullptr},
      {"http://f:65536/c", nullptr, nullptr, nullptr},
      {"http://f:-1/c", nullptr, nullptr, nullptr},
      {"http://a b/", nullptr, nullptr, nullptr},
      {"http://%zz%66%a.com", nullptr, nullptr, nullptr},
      {"http://\xE2\x98\x83\xD7\x90/", nullptr, nullptr, nullptr},  // right-to-left rules
      {"https://%e2%98%83%20/", nullptr, nullptr, nullptr},
      {"http://0x100000000/", nullptr, nullptr, nullptr},
      {"http://4294967296", nullptr, nullptr, nullptr},
      {"http://256.256.256.256", nullptr, nullptr, nullptr},
      {"http://[1:2:3:4:5:6:7:8:9]", nullptr, nullptr, nullptr},
      {"http://[::1.2.3.]", nullptr, nullptr, nullptr},
      {"http://[", nullptr, nullptr, nullptr},
      {"https://", nullptr, nullptr, nullptr},
      {"http:", nullptr, nullptr, nullptr},
      {"example.com", nullptr, nullptr, nullptr},
  };
  for (const Whatwg& c : cases) {
    auto u = Url::parse(c.input);
    if (c.href == nullptr) {
      EXPECT_FALSE(u.has_value()) << c.input << " gave " << (u ? u->href() : "");
      continue;
    }
    ASSERT_TRUE(u.has_value()) << c.input << ": " << message(u.error());
    EXPECT_EQ(u->href(), c.href) << c.input;
    EXPECT_EQ(u->host(), c.host) << c.input;
    EXPECT_EQ(u->port() ? std::to_string(*u->port()) : "", c.port) << c.input;
  }
}

TEST(Url, Parts) {
  auto u = Url::parse("https://u:pw@Example.com:8443/a/b?x=1#f").value();
  EXPECT_EQ(u.scheme(), "https");
  EXPECT_EQ(u.username(), "u");
  EXPECT_EQ(u.password(), "pw");
  EXPECT_EQ(u.host(), "example.com");
  EXPECT_EQ(u.port(), 8443);
  EXPECT_EQ(u.path(), "/a/b");
  EXPECT_EQ(u.query(), "x=1");
  EXPECT_EQ(u.fragment(), "f");

  auto v6 = Url::parse("http://[::1]/").value();
  EXPECT_EQ(v6.host(), "[::1]");
  EXPECT_EQ(v6.host_for_connect(), "::1");
  EXPECT_EQ(v6.port_or_known_default(), 80);
  EXPECT_EQ(Url::parse("ftp://h/").value().port_or_known_default(), 21);
  EXPECT_EQ(Url::parse("foo://h/").value().port_or_known_default(), std::nullopt);
}

TEST(Url, ResolvesReferencesAgainstABase) {
  auto base = Url::parse("http://a.test:8080/b/c/d?q#f").value();
  const Good cases[] = {
      {"g", "http://a.test:8080/b/c/g"},
      {"./g/", "http://a.test:8080/b/c/g/"},
      {"../g", "http://a.test:8080/b/g"},
      {"/g", "http://a.test:8080/g"},
      {"//other.test/x", "http://other.test/x"},
      {"?y", "http://a.test:8080/b/c/d?y"},
      {"#s", "http://a.test:8080/b/c/d?q#s"},
      {"", "http://a.test:8080/b/c/d?q"},
      {"https://elsewhere/", "https://elsewhere/"},
  };
  for (const auto& c : cases) {
    auto u = Url::parse(c.input, &base);
    ASSERT_TRUE(u.has_value()) << c.input;
    EXPECT_EQ(u->href(), c.href) << c.input;
  }
  auto opaque = Url::parse("mailto:x").value();
  EXPECT_EQ(Url::parse("y", &opaque).error(), ParseError::relative_url_with_cannot_be_a_base_base);
}

TEST(Url, Origins) {
  auto a = Url::parse("http://h.test/x").value();
  EXPECT_TRUE(a.same_origin(Url::parse("http://H.test:80/y").value()));
  EXPECT_FALSE(a.same_origin(Url::parse("https://h.test/x").value()));
  EXPECT_FALSE(a.same_origin(Url::parse("http://h.test:81/x").value()));
  EXPECT_FALSE(a.same_origin(Url::parse("http://g.test/x").value()));
  // The same host and port under another scheme: only the scheme tells the origins apart.
  auto tls = Url::parse("https://h.test:8443/x").value();
  EXPECT_TRUE(tls.same_origin(Url::parse("https://h.test:8443/y").value()));
  EXPECT_FALSE(tls.same_origin(Url::parse("http://h.test:8443/x").value()));
  EXPECT_FALSE(Url::parse("http://h.test:8443/x").value().same_origin(tls));
}

TEST(Url, FormEncoding) {
  std::string out;
  append_form_urlencoded(out, "a b&c=d/é*-._~");
  EXPECT_EQ(out, "a+b%26c%3Dd%2F%C3%A9*-._%7E");
}

TEST(Url, ShownWithoutPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://alice:PASSWORD1@127.0.0.1:1/api", "http://alice:***@127.0.0.1:1/api"},
      {"https://:secret@host/", "https://:***@host/"},
      {"https://alice@host/p:q@r", "https://alice@host/p:q@r"},  // no password; "@" in the path
      {"https://alice:pw@host?next=a:b@c", "https://alice:***@host?next=a:b@c"},
      {"http://a:b@c@host/", "http://a:***@host/"},  // the last "@" of the authority ends it
      {"http://alice:@host/", "http://alice:@host/"},
      {"http://host:8080/x", "http://host:8080/x"},
      {"alice:pw@host", "alice:pw@host"},  // not a URL with an authority
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(shown(text), expected) << text;
  // What the parser gives keeps the same form.
  EXPECT_EQ(shown(Url::parse("HTTP://Al%69ce:p%40ss@Example.COM").value().href()), "http://Al%69ce:***@example.com/");
}

}  // namespace
}  // namespace kvt::url
