#include "core/logging/DotNetException.h"

#include <array>
#include <map>
#include <mutex>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/text/Format.h"
#include "core/text/Pcre2Support.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"

namespace qel {
namespace {

constexpr std::string_view kMessagePattern = R"re((.*?\.(\w+))( \(.*?\))?:(.*?)(\r\n| - gsmtp))re";
constexpr std::string_view kTypePattern = R"re((.*?\.(\w+))( \(.*?\))?:)re";
constexpr std::uint32_t kNotAuthenticatedCode = 1244;

// The pending records by thread, so that a failure on one thread is never
// reported by a call that failed on another.
struct TPendingRecords {
  std::mutex Lock;
  std::map<std::thread::id, TDotNetException> Records;
};

TPendingRecords& Pending() {
  static TPendingRecords pending;
  return pending;
}

// CR LF pairs stay; a lone LF becomes a blank and a lone CR becomes CR LF.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      result += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += ' ';
    } else {
      result += c;
    }
  }
  return result;
}

// The captures of the first non-empty match (index 0 the whole match); empty
// when there is none.
std::vector<std::string> FirstMatchGroups(std::string_view pattern, std::string_view text) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  const TPcre2Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF,
                                      &errorCode, &errorOffset, nullptr));
  if (!code) throw EInvalidOperation(Pcre2ErrorText(errorCode));
  const TPcre2MatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                PCRE2_NOTEMPTY, data.get(), nullptr);
  std::vector<std::string> groups;
  if (found <= 0) return groups;
  std::uint32_t captures = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
  for (std::uint32_t i = 0; i <= captures; ++i) {
    const PCRE2_SIZE start = offsets[2 * i];
    const PCRE2_SIZE end = offsets[2 * i + 1];
    groups.push_back(start == PCRE2_UNSET ? std::string() : std::string(text.substr(start, end - start)));
  }
  return groups;
}

std::string WithoutLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

}  // namespace

TDotNetException TDotNetException::Create(std::string_view pMsg, std::string_view pSourceDLL,
                                          std::string_view pHelpLink) {
  TDotNetException record;
  record.FSourceDLL = pSourceDLL;
  record.FHelpLink = pHelpLink;
  record.FCallStack = pMsg;
  record.FNativeCallStack = TExceptionLogUtils::GetExceptionStackTrace(nullptr, 0, 0);
  const auto groups = FirstMatchGroups(kMessagePattern, NormaliseLineBreaks(pMsg));
  if (groups.size() > 2) record.FType = WithoutLeadingBlanks(groups[2]);
  record.FMessage = groups.size() < 4 ? std::string(pMsg) : WithoutLeadingBlanks(groups[groups.size() - 2]);
  if (SameTextAscii(record.FType, "SmtpCommandException"))
    record.FMessage = Translate("An SMTP command failed. Please check the connection and authentication settings.");
  return record;
}

void TDotNetException::AddException(TDotNetException pDotNetException, std::thread::id pThreadID) {
  auto& pending = Pending();
  const std::lock_guard lock(pending.Lock);
  pending.Records.insert_or_assign(pThreadID, std::move(pDotNetException));
}

std::optional<TDotNetException> TDotNetException::GetLastException(bool pRemoveIfExists) {
  auto& pending = Pending();
  const std::lock_guard lock(pending.Lock);
  const auto found = pending.Records.find(std::this_thread::get_id());
  if (found == pending.Records.end()) return std::nullopt;
  std::optional<TDotNetException> record = found->second;
  if (pRemoveIfExists) pending.Records.erase(found);
  return record;
}

namespace {

constexpr std::array<std::string_view, 11> kMappedTypes = {
    "UnauthorizedAccessException", "ArgumentException",         "ArgumentOutOfRangeException",
    "FileNotFoundException",       "DirectoryNotFoundException", "NullReferenceException",
    "InvalidCastException",        "InvalidOperationException", "OutOfMemoryException",
    "ServiceNotAuthenticatedException", "AuthenticationException"};

}  // namespace

bool TDotNetException::HasNativeMapping() const {
  for (const auto name : kMappedTypes)
    if (SameTextAscii(FType, name)) return true;
  return false;
}

void TDotNetException::RaiseDotNetException() const {
  const auto is = [this](std::string_view name) { return SameTextAscii(FType, name); };
  const std::string text = ToString();
  if (is("UnauthorizedAccessException")) throw EOSError(text, platform::winerror::ERROR_ACCESS_DENIED);
  if (is("ArgumentException")) throw EArgumentException(text);
  if (is("ArgumentOutOfRangeException")) throw EArgumentOutOfRangeException(text);
  if (is("FileNotFoundException")) throw EFileNotFoundException(text);
  if (is("DirectoryNotFoundException")) throw EDirectoryNotFoundException(text);
  if (is("NullReferenceException")) throw EAccessViolation(text);
  if (is("InvalidCastException")) throw EInvalidCast(text);
  if (is("InvalidOperationException")) throw EInvalidOperation(text);
  if (is("OutOfMemoryException")) throw EOutOfMemory(text);
  if (is("ServiceNotAuthenticatedException") || is("AuthenticationException"))
    throw EOSError(FMessage.empty() ? text : FMessage, kNotAuthenticatedCode);
  throw CreateEDotNetException();
}

EDotNetException TDotNetException::CreateEDotNetException() const {
  return EDotNetException(FMessage, FType, FCallStack, FNativeCallStack, FSourceDLL, FHelpLink);
}

std::string TDotNetException::ToString() const {
  return Format("%s : %s\r\n%s\r\nSourceDLL: %s\r\n%s", {FType, FMessage, FCallStack, FSourceDLL, FNativeCallStack});
}

std::string TDotNetException::FirstAggregatedExceptionType(const EDotNetException& pException) {
  const auto groups = FirstMatchGroups(kTypePattern, NormaliseLineBreaks(pException.what()));
  return groups.size() > 1 ? groups[2] : std::string();
}

void TDotNetException::DoSafeCall(const std::function<void()>& pDelegate) {
  try {
    pDelegate();
  } catch (const EOleException&) {
    if (const auto pending = GetLastException(false)) pending->RaiseDotNetException();
    throw;
  }
}

}  // namespace qel
