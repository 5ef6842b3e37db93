/*
 * Turns the user's Kerberos credentials into a single SPNEGO token and attaches it to an outgoing
 * request. Authenticate takes the host out of the URL, FirstLegToken acquires the credentials,
 * names the service and runs one gss_init_sec_context, and the result travels as Base64. Missing
 * or expired credentials end quietly without a header, while other GSS-API errors become an
 * exception carrying the major status. The GSS handles sit in small owner structs, so leaving by
 * return or by exception releases them alike. No result is kept between calls.
 */
#include "cloud/NegotiateAuthenticator.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_krb5.h>
#include <openssl/evp.h>

#include <vector>

#include "core/paths/URL.h"

namespace qel {

namespace {

// GSS-API declares the elements pointer without const, hence the cast; the literal behind it must
// not be written to.
gss_OID_desc gSpnegoMechanism{6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};

// The texts GSS-API gives for a status, major then minor.
std::string GssStatusText(const OM_uint32 major, const OM_uint32 minor) {
  std::string text;
  const auto append = [&text](OM_uint32 code, int type) {
    // gss_display_status gives one message per call and keeps its place in this value: it has to
    // start at 0 and is 0 again after the last message.
    OM_uint32 context = 0;
    do {
      OM_uint32 ignored = 0;
      gss_buffer_desc message{0, nullptr};
      if (gss_display_status(&ignored, code, type, GSS_C_NO_OID, &context, &message) != GSS_S_COMPLETE) break;
      if (!text.empty()) text += "; ";
      text.append(static_cast<const char*>(message.value), message.length);
      gss_release_buffer(&ignored, &message);
    } while (context != 0);
  };
  append(major, GSS_C_GSS_CODE);
  if (minor != 0) append(minor, GSS_C_MECH_CODE);
  return text;
}

[[noreturn]] void RaiseGssFailure(const char* what, const OM_uint32 major, const OM_uint32 minor) {
  throw ENegotiateAuthenticatorException(std::string(what) + " (" + GssStatusText(major, minor) + ")", major);
}

// Owner of an imported name. Hand it on by reference, as a copy would release the same handle a
// second time; the same goes for the three owners below.
struct TGssName {
  gss_name_t Value = GSS_C_NO_NAME;
  ~TGssName() {
    OM_uint32 minor = 0;
    if (Value != GSS_C_NO_NAME) gss_release_name(&minor, &Value);
  }
};
struct TGssCredential {
  gss_cred_id_t Value = GSS_C_NO_CREDENTIAL;
  ~TGssCredential() {
    OM_uint32 minor = 0;
    if (Value != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &Value);
  }
};
struct TGssContext {
  gss_ctx_id_t Value = GSS_C_NO_CONTEXT;
  ~TGssContext() {
    OM_uint32 minor = 0;
    // The token is used once: the context has no further use.
    if (Value != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &Value, GSS_C_NO_BUFFER);
  }
};
struct TGssBuffer {
  gss_buffer_desc Value{0, nullptr};
  ~TGssBuffer() {
    OM_uint32 minor = 0;
    if (Value.value != nullptr) gss_release_buffer(&minor, &Value);
  }
};

// The user's SPNEGO credentials, or none when there are none to use. MIT's
// library resolves the ticket cache lazily; asking for the lifetime makes it
// look now.
bool AcquireUserCredentials(TGssCredential& credential) {
  OM_uint32 minor = 0;
  gss_OID_set_desc mechanisms{1, &gSpnegoMechanism};
  OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &mechanisms, GSS_C_INITIATE,
                                     &credential.Value, nullptr, nullptr);
  // The major status packs several fields into one number. Only the routine error is compared
  // here, so other bits that are set cannot hide a plain "no credentials".
  const OM_uint32 routine = GSS_ROUTINE_ERROR(major);
  if (routine == GSS_S_NO_CRED || routine == GSS_S_CREDENTIALS_EXPIRED) return false;
  if (GSS_ERROR(major)) RaiseGssFailure("Error in acquire credentials handle.", major, minor);
  OM_uint32 lifetime = 0;
  major = gss_inquire_cred(&minor, credential.Value, nullptr, &lifetime, nullptr, nullptr);
  // An inquiry that fails counts as having no credentials, just like a lifetime of 0, and is not
  // raised.
  if (GSS_ERROR(major) || lifetime == 0) return false;
  return true;
}

std::string Base64OneLine(const void* data, const std::size_t length) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // appends: 10 bytes need 4 * 4 + 1 = 17, and the 16 it reports are returned.
  std::vector<unsigned char> encoded(4 * ((length + 2) / 3) + 1);
  const int written = EVP_EncodeBlock(encoded.data(), static_cast<const unsigned char*>(data), static_cast<int>(length));
  return {reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(written)};
}

// The host of the address without brackets.
std::string ServiceHostOf(const std::string& url) {
  TURL parsed;
  if (!TURL::TryParse(url, parsed)) return {};
  std::string host = parsed.Host;
  // "[::1]" becomes "::1"; the size check leaves a bare "[]" alone.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

std::optional<std::string> TNegotiateAuthenticator::FirstLegToken(const std::string& host) {
  TGssCredential credential;
  if (!AcquireUserCredentials(credential)) return std::nullopt;
  OM_uint32 minor = 0;
  const std::string serviceName = "HTTP@" + host;
  // The buffer only points into serviceName, which therefore has to live until the import is done.
  gss_buffer_desc nameBuffer{serviceName.size(), const_cast<char*>(serviceName.data())};
  TGssName target;
  OM_uint32 major = gss_import_name(&minor, &nameBuffer, GSS_C_NT_HOSTBASED_SERVICE, &target.Value);
  if (GSS_ERROR(major)) RaiseGssFailure("Error in initialization of security context.", major, minor);
  // Locals go in reverse order: token, context and name are released before the credential the
  // context was made with.
  TGssContext context;
  TGssBuffer token;
  major = gss_init_sec_context(&minor, credential.Value, &context.Value, target.Value, &gSpnegoMechanism, 0, 0,
                               GSS_C_NO_CHANNEL_BINDINGS, GSS_C_NO_BUFFER, nullptr, &token.Value, nullptr, nullptr);
  // "Continue needed" is no error to GSS_ERROR, so a first leg that expects a reply passes. A call
  // that succeeds without producing a token is a failure, as there would be nothing to send.
  if (GSS_ERROR(major) || token.Value.length == 0)
    RaiseGssFailure("Error in initialization of security context.", major, minor);
  return Base64OneLine(token.Value.value, token.Value.length);
}

void TNegotiateAuthenticator::Authenticate(const std::string& url, TRESTRequest& request) {
  const auto token = FirstLegToken(ServiceHostOf(url));
  if (!token) return;
  // A token proves the user's identity to whoever reads it.
  request.Secrets.push_back(*token);
  request.Headers.push_back("Authorization: Negotiate " + *token);
}

}  // namespace qel
