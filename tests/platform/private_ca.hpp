#pragma once
// A certificate authority made fresh for a test, and a server certificate for 127.0.0.1 that it
// signed, as a self-hosted backend would have.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace platform_test {

class Certificate {
 public:
  // Signed by `issuer` (itself when null); an authority when `authority`.
  Certificate(const char* common_name, const Certificate* issuer, bool authority) {
    X509_set_version(x509_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509_), ++serial_);
    X509_gmtime_adj(X509_getm_notBefore(x509_), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509_), 3600);
    X509_set_pubkey(x509_, key_);
    X509_NAME* name = X509_get_subject_name(x509_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    const Certificate& signer = issuer ? *issuer : *this;
    X509_set_issuer_name(x509_, X509_get_subject_name(signer.x509_));
    Extend(signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
    if (authority) {
      Extend(signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      Extend(signer, NID_subject_alt_name, "IP:127.0.0.1");
      Extend(signer, NID_ext_key_usage, "serverAuth");
    }
    X509_sign(x509_, signer.key_, EVP_sha256());
  }
  ~Certificate() {
    X509_free(x509_);
    EVP_PKEY_free(key_);
  }
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  X509* x509() const { return x509_; }
  EVP_PKEY* key() const { return key_; }

  // Writes the certificate as PEM to `path`.
  bool WritePem(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = PEM_write_X509(file, x509_) == 1;
    return std::fclose(file) == 0 && written;
  }

 private:
  void Extend(const Certificate& signer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, signer.x509_, x509_, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(x509_, extension, -1);
    X509_EXTENSION_free(extension);
  }

  static inline long serial_ = 0;
  EVP_PKEY* key_ = EVP_EC_gen("P-256");
  X509* x509_ = X509_new();
};

// An authority and the certificate it gave the server.
struct PrivateCa {
  Certificate authority{"Paseo test authority", nullptr, true};
  Certificate server{"127.0.0.1", &authority, false};
};

}  // namespace platform_test
