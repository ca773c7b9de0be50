/*
 * Starts a TLS server on the loopback address with a self-signed certificate and checks that the
 * HTTP client refuses to talk to it. SelfSigned builds the key and certificate, LoopbackServer
 * serves with them, and Finish drives the client until the exchange ends. The refusal has to come
 * during the handshake, before a request is handled, so the route's handler serves as a witness
 * that must never run.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/http.hpp"
#include "tests/platform/http_wait.hpp"
#include "tests/platform/loopback_server.hpp"

namespace {

using namespace std::chrono_literals;

// A throw-away certificate that no authority signed, made fresh for the test.
struct SelfSigned {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();

  SelfSigned() {
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

TEST(HttpTls, UnverifiablePeerIsRefused) {
  SelfSigned identity;
  ASSERT_NE(identity.key, nullptr);
  platform_test::LoopbackServer<httplib::SSLServer> server(identity.certificate, identity.key);
  bool served = false;
  server.server().Get("/secret", [&](const httplib::Request&, httplib::Response& r) {
    served = true;
    r.set_content("should not be read", "text/plain");
  });
  ASSERT_GT(server.Start(), 0);

  platform::Http http;
  auto exchange = http.Get(server.Url("/secret", "https"), 5s);
  ASSERT_TRUE(platform_test::Finish(http, exchange));
  EXPECT_EQ(exchange->outcome(), platform::HttpOutcome::NetworkError);
  EXPECT_TRUE(exchange->text().empty());
  EXPECT_NE(exchange->error().find("certificate"), std::string::npos) << exchange->error();
  server.Stop();
  // Stop() has joined the server thread by now, so reading the flag cannot race with the handler.
  EXPECT_FALSE(served);
}

}  // namespace
