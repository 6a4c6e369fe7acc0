/*
 * Builds a two-level certificate chain with OpenSSL for tests that speak TLS. The constructor does
 * all the work: it generates two P-256 keys, signs the authority's certificate with its own key,
 * signs the server's with the authority's key, and writes the results as PEM text. Any failed step
 * it checks throws std::runtime_error, so once an object exists its three paths name written
 * files. The authority's private key is not written and is freed when the constructor ends.
 */
#pragma once
// A certificate authority and a server certificate made for one test run (never committed):
// the server certificate names localhost, devstoreaccount1.localhost and 127.0.0.1.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace TestSupport {

// The folder must exist beforehand, because fopen creates none, and files of the same names are
// overwritten. Nothing is deleted on destruction, so whoever owns the folder cleans up.
class TestCertificates {
public:
    // Writes ca.pem, server.pem and server.key into folder.
    explicit TestCertificates(const std::filesystem::path& folder)
        : caFile((folder / "ca.pem").string()),
          certFile((folder / "server.pem").string()),
          keyFile((folder / "server.key").string()) {
        Key caKey(EVP_EC_gen("P-256"));
        Key serverKey(EVP_EC_gen("P-256"));
        if (!caKey || !serverKey) throw std::runtime_error("no test key");
        Cert ca(Make("Velkoria Test CA", caKey.get(), nullptr, caKey.get(), 1,
                     {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}}));
        // Made after the authority, whose name and key it needs; its serial is 2 because serials
        // must differ under one issuer.
        Cert server(Make("localhost", serverKey.get(), ca.get(), caKey.get(), 2,
                         {{NID_basic_constraints, "critical,CA:FALSE"},
                          {NID_ext_key_usage, "serverAuth"},
                          {NID_subject_alt_name, "DNS:localhost,DNS:devstoreaccount1.localhost,IP:127.0.0.1"}}));
        WriteCert(caFile, ca.get());
        WriteCert(certFile, server.get());
        FILE* f = std::fopen(keyFile.c_str(), "w");
        // The null cipher writes the key unencrypted, so it loads without a passphrase.
        if (!f || !PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
            if (f) std::fclose(f);
            throw std::runtime_error("cannot write " + keyFile);
        }
        std::fclose(f);
    }

    std::string caFile, certFile, keyFile;

private:
    struct KeyFree {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct CertFree {
        void operator()(X509* c) const { X509_free(c); }
    };
    using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
    using Cert = std::unique_ptr<X509, CertFree>;
    struct Extension {
        int nid;
        const char* value;
    };

    // The caller owns the result and wraps it in Cert. A null issuer means self-signed: the
    // certificate's own subject then doubles as the issuer name.
    static X509* Make(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial,
                      std::initializer_list<Extension> extensions) {
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        // Starting an hour in the past tolerates a checking clock that runs slightly behind.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
        for (const auto& e : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, e.nid, e.value);
            if (!ext) throw std::runtime_error("bad test certificate extension");
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (!X509_sign(cert, issuerKey, EVP_sha256())) throw std::runtime_error("cannot sign the test certificate");
        return cert;
    }

    static void WriteCert(const std::string& file, X509* cert) {
        FILE* f = std::fopen(file.c_str(), "w");
        if (!f || !PEM_write_X509(f, cert)) {
            if (f) std::fclose(f);
            throw std::runtime_error("cannot write " + file);
        }
        std::fclose(f);
    }
};

}  // namespace TestSupport
