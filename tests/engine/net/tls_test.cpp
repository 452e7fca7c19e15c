// Peer verification stays on: a server whose certificate no trusted authority signed is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <thread>

#include "engine/net/fetch.h"
#include "engine/testing/world.h"

namespace engine::net {
namespace {

using namespace std::chrono_literals;

// Holds a fresh P-256 key and a certificate signed with that same key, and frees both on
// destruction. Copying one would free both pointers twice. Code that uses them must finish before
// the object goes out of scope.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // The field counts from zero, so 2 means X.509 v3, the version that permits the extension
    // added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until an hour ahead, so the dates give no cause for refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer equals subject, which makes the certificate its own root, one that no trust store
    // knows.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The address under test is listed as an IP entry, so the name matches and the missing trust
    // is what remains to refuse. X509_add_ext stores a copy, hence the free.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, san, -1);
      X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST(FetchTls, UntrustedCertificateIsRefused) {
  SelfSigned identity;
  ASSERT_NE(identity.key, nullptr);
  httplib::SSLServer server(identity.cert, identity.key);
  ASSERT_TRUE(server.is_valid());
  server.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  {
    // This scope destroys the fetch and then its world before the server is stopped and its thread
    // joined.
    testing::World world;
    auto f = Fetch::Get("https://127.0.0.1:" + std::to_string(port) + "/text");
    EXPECT_TRUE(world.StepUntil(
        [&] {
          if (f->isDone()) return true;
          std::this_thread::sleep_for(1ms);
          return false;
        },
        10000));
    EXPECT_THAT(f->error(), ::testing::HasSubstr("certificate"));
    EXPECT_EQ(f->text(), "");
  }
  server.stop();
  thread.join();
}

}  // namespace
}  // namespace engine::net
