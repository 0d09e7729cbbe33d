/* The signing library's entry points (libVODoriredevoVAZ_e64.so on Linux,
 * VODoriredevoVAZ_e64.dll on Windows).
 *
 * Conventions, once for all eight:
 *   - Every text argument and result is an automation string (BSTR) of
 *     UTF-16 units: a 4-byte byte count stored just before the pointer, the
 *     units, then two zero bytes (q6::platform::AllocWideString makes one).
 *     A null argument counts as empty text.
 *   - Arguments stay the caller's; the library never frees or keeps them.
 *   - Every text result is a new BSTR that the caller frees with
 *     q6::platform::FreeString (SysFreeString on Windows); none is null.
 *   - Each call that can fail records its outcome: getErrorCode() and
 *     getErrorMessage() then describe it (0 and empty text after a success).
 *   - One certificate is selected at a time for the whole process. Calls may
 *     come from any thread: the selection and the last outcome are guarded
 *     by one lock.
 *
 * selectUser3(user_id, filter, pfx_path, password)
 *   Opens the PKCS#12 file at pfx_path with the password and selects its key
 *   and certificate for every later signing. The certificate must belong to
 *   user_id: its subject's commonName must equal user_id with trailing
 *   blanks removed, character for character (letter case counts). It must
 *   also be inside its validity period now. `filter` (a certificate-store
 *   filter such as "//S_C=TW//") is accepted and not used: the file names
 *   the certificate. A failure leaves no certificate selected. Returns 0 or
 *   one of the SIGNER_E_* codes.
 *
 * signPkcs7v2(data, flag)
 *   Signs data, converted to code-page-950 bytes first, as a PKCS#7
 *   SignedData with the content attached, digest SHA-256, the selected
 *   certificate as signer and included in the message. Result: Base64
 *   (standard alphabet, padded, no line breaks) of the DER; empty text on
 *   failure (no certificate selected, or OpenSSL refused). `flag` is
 *   accepted for every value and signs the same way.
 *
 * signP1v2(data, flag)
 *   Base64 of the raw PKCS#1 v1.5 signature with SHA-256 over the
 *   code-page-950 bytes of data; empty text on failure. `flag` as above.
 *
 * getCert()        Base64 of the selected certificate's DER; empty if none.
 * getCertSerial()  its serial number in upper-case hexadecimal; empty if none.
 * getVersion()     the library's version text.
 * getErrorCode()   the outcome code of the last call that can fail.
 * getErrorMessage() a readable text for that outcome (Traditional Chinese
 *                  with the technical detail after it), empty after success.
 */
#ifndef Q6_SIGNER_SIGNER_API_H_
#define Q6_SIGNER_SIGNER_API_H_

#ifdef _WIN32
#define SIGNER_CALL __stdcall
#define SIGNER_EXPORT __declspec(dllexport)
#else
#define SIGNER_CALL
#define SIGNER_EXPORT __attribute__((visibility("default")))
#endif

/* The same type as q6::platform::Bstr: it points at the first byte. */
typedef char* SignerBstr;

/* Outcome codes (getErrorCode, selectUser3's result). */
#define SIGNER_OK 0
#define SIGNER_E_ARGUMENT 1001       /* user id or file path empty */
#define SIGNER_E_FILE_MISSING 1002   /* the PKCS#12 file cannot be read */
#define SIGNER_E_BAD_FILE 1003       /* not a PKCS#12 file, or no key or certificate in it */
#define SIGNER_E_PASSWORD 1004       /* wrong password */
#define SIGNER_E_OTHER_USER 1005     /* the certificate belongs to another user */
#define SIGNER_E_EXPIRED 1006        /* validity ended */
#define SIGNER_E_NOT_YET_VALID 1007  /* validity not begun */
#define SIGNER_E_NO_CERTIFICATE 1008 /* signing asked with nothing selected */
#define SIGNER_E_SIGN_FAILED 1009    /* OpenSSL could not sign */

/* The library's file name stem (SharedLibraryFileName gives the file name). */
#define SIGNER_LIBRARY_NAME "VODoriredevoVAZ_e64"

#ifdef __cplusplus
extern "C" {
#endif

typedef int(SIGNER_CALL* SelectUser3Fn)(SignerBstr user_id, SignerBstr filter,
                                         SignerBstr pfx_path, SignerBstr password);
typedef SignerBstr(SIGNER_CALL* SignPkcs7v2Fn)(SignerBstr data, int flag);
typedef SignerBstr(SIGNER_CALL* SignP1v2Fn)(SignerBstr data, int flag);
typedef SignerBstr(SIGNER_CALL* GetErrorMessageFn)(void);
typedef int(SIGNER_CALL* GetErrorCodeFn)(void);
typedef SignerBstr(SIGNER_CALL* GetCertFn)(void);
typedef SignerBstr(SIGNER_CALL* GetCertSerialFn)(void);
typedef SignerBstr(SIGNER_CALL* GetVersionFn)(void);

#ifdef Q6_SIGNER_BUILDING
SIGNER_EXPORT int SIGNER_CALL selectUser3(SignerBstr user_id, SignerBstr filter,
                                          SignerBstr pfx_path, SignerBstr password);
SIGNER_EXPORT SignerBstr SIGNER_CALL signPkcs7v2(SignerBstr data, int flag);
SIGNER_EXPORT SignerBstr SIGNER_CALL signP1v2(SignerBstr data, int flag);
SIGNER_EXPORT SignerBstr SIGNER_CALL getErrorMessage(void);
SIGNER_EXPORT int SIGNER_CALL getErrorCode(void);
SIGNER_EXPORT SignerBstr SIGNER_CALL getCert(void);
SIGNER_EXPORT SignerBstr SIGNER_CALL getCertSerial(void);
SIGNER_EXPORT SignerBstr SIGNER_CALL getVersion(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* Q6_SIGNER_SIGNER_API_H_ */
