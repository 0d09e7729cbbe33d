// The credential over CryptoAPI (no OpenSSL is built for mingw): the file
// imported into a temporary store, its key used through the AES provider.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <vector>

#include "credential.h"
#include "wide_text.h"

namespace q6::signer {
namespace {

// Both encodings are given because the message and certificate functions accept them combined.
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Reads in 4 KiB pieces until ReadFile fails or reports zero bytes. Nothing is returned only when
// the file cannot be opened. The char16_t path is passed as a wide path because both use 16-bit
// units on Windows.
std::optional<std::string> ReadWhole(const std::u16string& path) {
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) content.append(buffer, n);
  CloseHandle(file);
  return content;
}

// The FILETIME is shown as UTC text, or "?" when it cannot be converted.
std::string TimeText(const FILETIME& t) {
  SYSTEMTIME s;
  if (!FileTimeToSystemTime(&t, &s)) return "?";
  char text[40];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", s.wYear, s.wMonth, s.wDay,
                s.wHour, s.wMinute, s.wSecond);
  return text;
}

// Seconds since 1970 as 100-nanosecond steps since 1601.
FILETIME FileTimeOf(std::time_t t) {
  // 11644473600 is the number of seconds from 1601 to 1970. For example, t = 0 gives
  // 116444736000000000 steps, split into the low and high 32-bit halves.
  const uint64_t steps = (static_cast<uint64_t>(t) + 11644473600ull) * 10000000ull;
  return FILETIME{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

// The imported key belongs to the legacy RSA provider, which has no SHA-256;
// the same key container under the AES provider signs with it.
bool UseAesProvider(PCCERT_CONTEXT certificate, std::wstring* container) {
  // The first call with a null buffer only reports the size of the key provider info. A
  // certificate without that property fails here.
  DWORD size = 0;
  if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) {
    return false;
  }
  std::vector<BYTE> buffer(size);
  auto* info = reinterpret_cast<CRYPT_KEY_PROV_INFO*>(buffer.data());
  if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, info, &size)) {
    return false;
  }
  *container = info->pwszContainerName ? info->pwszContainerName : L"";
  wchar_t provider[] = MS_ENH_RSA_AES_PROV_W;
  info->pwszProvName = provider;
  info->dwProvType = PROV_RSA_AES;
  // The key spec is set to AT_KEYEXCHANGE, together with the AES provider name and type, for later
  // key lookups through this property.
  info->dwKeySpec = AT_KEYEXCHANGE;
  return CertSetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, 0, info) != FALSE;
}

void DeleteContainer(const std::wstring& container) {
  // An empty name means no container was recorded, so nothing is deleted.
  if (container.empty()) return;
  HCRYPTPROV ignored = 0;
  CryptAcquireContextW(&ignored, container.c_str(), MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES,
                       CRYPT_DELETEKEYSET);
}

// The imported store and the certificate that has the private key. The
// import creates a key container; it is deleted with the credential, so a
// process that selects many certificates leaves none behind.
class CryptoApiCredential final : public Credential {
 public:
  CryptoApiCredential(HCERTSTORE store, PCCERT_CONTEXT certificate, std::wstring container)
      : store_(store), certificate_(certificate), container_(std::move(container)) {}
  // The certificate context is released before its store is closed, and the key container is
  // removed last.
  ~CryptoApiCredential() override {
    CertFreeCertificateContext(certificate_);
    CertCloseStore(store_, 0);
    DeleteContainer(container_);
  }
  CryptoApiCredential(const CryptoApiCredential&) = delete;
  CryptoApiCredential& operator=(const CryptoApiCredential&) = delete;

  // CertGetNameStringW counts the terminating zero, so 1 means no commonName and n-1 drops the
  // terminator. Names longer than the 256-unit buffer come back cut short.
  std::u16string CommonName() const override {
    wchar_t name[256] = {};
    DWORD n = CertGetNameStringW(certificate_, CERT_NAME_ATTR_TYPE, 0,
                                 const_cast<char*>(szOID_COMMON_NAME), name, 256);
    return n > 1 ? std::u16string(reinterpret_cast<const char16_t*>(name), n - 1) : std::u16string();
  }

  // CertVerifyTimeValidity returns a negative value before NotBefore, a positive value after
  // NotAfter, and 0 inside the period. The bound text names the limit that was crossed.
  Validity ValidityAt(std::time_t now, std::string* bound) const override {
    FILETIME at = FileTimeOf(now);
    const LONG validity = CertVerifyTimeValidity(&at, certificate_->pCertInfo);
    if (validity < 0) {
      *bound = "notBefore " + TimeText(certificate_->pCertInfo->NotBefore);
      return Validity::kNotYetValid;
    }
    if (validity > 0) {
      *bound = "notAfter " + TimeText(certificate_->pCertInfo->NotAfter);
      return Validity::kExpired;
    }
    return Validity::kValid;
  }

  // CryptSignMessage runs in two passes: first for the size, then for the bytes. FALSE for
  // detached keeps the content inside the message. The signing certificate is also the message's
  // one included certificate.
  std::optional<std::string> SignPkcs7Attached(std::string_view data) const override {
    PCCERT_CONTEXT certificate = certificate_;
    CRYPT_SIGN_MESSAGE_PARA para{};
    para.cbSize = sizeof para;
    para.dwMsgEncodingType = kEncoding;
    para.pSigningCert = certificate;
    para.HashAlgorithm.pszObjId = const_cast<char*>(szOID_NIST_sha256);
    para.cMsgCert = 1;
    para.rgpMsgCert = &certificate;
    const BYTE* content = reinterpret_cast<const BYTE*>(data.data());
    DWORD content_size = static_cast<DWORD>(data.size());
    DWORD size = 0;
    if (!CryptSignMessage(&para, FALSE, 1, &content, &content_size, nullptr, &size)) return std::nullopt;
    std::string der(size, '\0');
    if (!CryptSignMessage(&para, FALSE, 1, &content, &content_size,
                          reinterpret_cast<BYTE*>(der.data()), &size)) {
      return std::nullopt;
    }
    der.resize(size);
    return der;
  }

  // CNG keys are refused because the hash below needs a CryptoAPI provider handle. The release
  // flag says whether this method must release the handle it was given.
  std::optional<std::string> SignPkcs1Sha256(std::string_view data) const override {
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE key = 0;
    DWORD key_spec = 0;
    BOOL release = FALSE;
    if (!CryptAcquireCertificatePrivateKey(certificate_, 0, nullptr, &key, &key_spec, &release) ||
        key_spec == CERT_NCRYPT_KEY_SPEC) {
      return std::nullopt;
    }
    std::optional<std::string> signature;
    HCRYPTHASH hash = 0;
    if (CryptCreateHash(key, CALG_SHA_256, 0, 0, &hash)) {
      DWORD size = 0;
      if (CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), 0) &&
          CryptSignHashW(hash, key_spec, nullptr, 0, nullptr, &size)) {
        std::string bytes(size, '\0');
        if (CryptSignHashW(hash, key_spec, nullptr, 0, reinterpret_cast<BYTE*>(bytes.data()), &size)) {
          bytes.resize(size);
          // CryptSignHashW produces the signature least significant byte first, so it is reversed
          // into the big-endian order a PKCS#1 signature uses.
          signature = std::string(bytes.rbegin(), bytes.rend());  // CryptoAPI gives it backwards
        }
      }
      CryptDestroyHash(hash);
    }
    if (release) CryptReleaseContext(key, 0);
    return signature;
  }

  std::string CertificateDer() const override {
    return std::string(reinterpret_cast<const char*>(certificate_->pbCertEncoded),
                       certificate_->cbCertEncoded);
  }

  std::string SerialHex() const override {
    const CRYPT_INTEGER_BLOB& serial = certificate_->pCertInfo->SerialNumber;
    std::string hex;
    bool leading = true;
    // Reads from the last stored byte toward the first and skips zero bytes until a nonzero one,
    // but always keeps byte 0. So a zero serial gives "00", and stored bytes {0x2A, 0x01, 0x00}
    // give "012A".
    for (DWORD i = serial.cbData; i-- > 0;) {  // stored least significant byte first
      if (leading && serial.pbData[i] == 0 && i > 0) continue;
      leading = false;
      char two[3];
      std::snprintf(two, sizeof two, "%02X", serial.pbData[i]);
      hex += two;
    }
    return hex;
  }

 private:
  HCERTSTORE store_;
  PCCERT_CONTEXT certificate_;
  std::wstring container_;
};

}  // namespace

const char kCryptoLibraryName[] = "CryptoAPI";

void StartCryptoLibrary() {}  // CryptoAPI needs no start

// Failures are checked in order: the file cannot be read, the data is not PFX, then the import
// fails. Each failure carries the path as UTF-8 detail.
OpenResult OpenCredential(const std::u16string& pfx_path, const std::u16string& password,
                          std::unique_ptr<Credential>* out) {
  const std::string path_text = Utf16ToUtf8(pfx_path);
  std::optional<std::string> content = ReadWhole(pfx_path);
  if (!content) return {OpenFailure::kFileMissing, path_text};
  CRYPT_DATA_BLOB blob{static_cast<DWORD>(content->size()), reinterpret_cast<BYTE*>(content->data())};
  if (!PFXIsPFXBlob(&blob)) return {OpenFailure::kBadFile, path_text};
  const wchar_t* secret = reinterpret_cast<const wchar_t*>(password.c_str());
  // The key goes into the user's key set and is marked exportable.
  HCERTSTORE store = PFXImportCertStore(&blob, secret, CRYPT_EXPORTABLE | CRYPT_USER_KEYSET);
  if (store == nullptr) {
    const DWORD error = GetLastError();
    // A failed import counts as a wrong password when Windows says so, or when the password does
    // not verify against the blob. Any other cause counts as a bad file.
    if (error == ERROR_INVALID_PASSWORD || !PFXVerifyPassword(&blob, secret, 0)) {
      return {OpenFailure::kWrongPassword, path_text};
    }
    return {OpenFailure::kBadFile, path_text};
  }
  // The certificate that has a private key is the user's; others are chain.
  PCCERT_CONTEXT certificate = nullptr;
  DWORD size = 0;
  // CertEnumCertificatesInStore releases the previous context on each step, so only the
  // certificate found, if any, still needs freeing.
  while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    if (CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) break;
  }
  std::wstring container;
  // When no certificate has a key, or re-pointing it to the AES provider fails, everything
  // acquired so far is released. This includes any container name already recorded.
  if (certificate == nullptr || !UseAesProvider(certificate, &container)) {
    if (certificate) CertFreeCertificateContext(certificate);
    CertCloseStore(store, 0);
    DeleteContainer(container);
    return {OpenFailure::kBadFile, path_text};
  }
  *out = std::make_unique<CryptoApiCredential>(store, certificate, container);
  return {};
}

}  // namespace q6::signer
