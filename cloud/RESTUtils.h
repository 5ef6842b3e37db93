#pragma once
// One REST request with JSON content per call, over a client of the
// accept-certificate fingerprint's rule (RESTClient.h). Failures arrive as
// one of three kinds:
//   ECertValidationException  the certificate rule refused the server (its
//                             thumbprint inside, for trust on first use)
//   ERequestError             the transfer failed or the server answered
//                             with another status than 200 (GET)
//   ERESTException            a POST answered with another status than 200
// Time-outs are in milliseconds; 0 leaves libcurl's default. Each call makes
// its own client, so calls may run on any thread at once.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

class TQelRESTUtils {
 public:
  TQelRESTUtils() = delete;

  // The body of a GET; with useAuthentication a Negotiate token goes along.
  [[nodiscard]] static std::string GetDataFromREST(const std::string& restURL, std::int32_t connectTimeout,
                                                   std::int32_t readTimeout,
                                                   const std::string& acceptCertificateFingerprint,
                                                   bool useAuthentication);
  // The body of an unauthenticated GET as a JSON object; nothing when the
  // body is no JSON; EInvalidCast when it is JSON but no object.
  [[nodiscard]] static std::optional<nlohmann::json> GetJSONFromREST(const std::string& restURL,
                                                                     std::int32_t connectTimeout,
                                                                     std::int32_t readTimeout,
                                                                     const std::string& acceptCertificateFingerprint);
  // The body of a POST of the JSON text; compressionMethod ("gzip") is
  // offered for the answer when not empty.
  [[nodiscard]] static std::string PostJSONToREST(const std::string& restURL, const std::string& json,
                                                  std::int32_t connectTimeout, std::int32_t readTimeout,
                                                  bool useAuthentication,
                                                  const std::string& acceptCertificateFingerprint,
                                                  const std::string& compressionMethod = {});
  [[nodiscard]] static std::string PostJSONToREST(const std::string& restURL, const nlohmann::json& json,
                                                  std::int32_t connectTimeout, std::int32_t readTimeout,
                                                  bool useAuthentication,
                                                  const std::string& acceptCertificateFingerprint,
                                                  const std::string& compressionMethod = {});
  // The body of a DELETE, whatever the status; transfer failures pass
  // untranslated.
  [[nodiscard]] static std::string DeleteFromREST(const std::string& restURL,
                                                  const std::string& acceptCertificateFingerprint);
  // A PATCH whose answer is not read (5 s to connect, 1 s to answer).
  static void PATCHFireAndForgetToREST(const std::string& restURL, const std::string& body,
                                       const std::string& acceptCertificateFingerprint);
};

}  // namespace qel
