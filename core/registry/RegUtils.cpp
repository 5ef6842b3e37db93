#include "core/registry/RegUtils.h"

#include <exception>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/registry/RegistryNumbers.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

using enum TRegKeyOperation;

bool IsRead(TRegKeyOperation operation) {
  return operation == rkKeyExists || operation == rkGetValue || operation == rkGetString;
}

bool IsWrite(TRegKeyOperation operation) { return operation == rkSetValue || operation == rkSetString; }

// The key and the last part of a path.
TRegKeyRequest RequestFor(std::string_view path, HKEY rootKey) {
  TRegKeyRequest request;
  request.RootKey = rootKey;
  const auto trimmed = RemoveLeadingChar(path, U'\\');
  const auto last = trimmed.rfind('\\');
  if (last == std::string::npos) {
    request.Name = trimmed;
  } else {
    request.KeyPath = trimmed.substr(0, last);
    request.Name = trimmed.substr(last + 1);
  }
  return request;
}

TRegKeyRequest RequestFor(std::string_view path, std::string_view ident, HKEY rootKey) {
  TRegKeyRequest request;
  request.RootKey = rootKey;
  request.KeyPath = RemoveLeadingChar(path, U'\\');
  request.Name = ident;
  return request;
}

TRegKeyResult DefaultResult(TRegKeyOperation operation, const TRegKeyRequest& request) {
  switch (operation) {
    case rkKeyExists:
      return false;
    case rkGetValue:
      return request.Number;
    case rkGetString:
      return request.Text;
    default:
      return std::monostate{};
  }
}

// A REG_DWORD, else a decimal text, else binary data that fits 32 bits.
std::int32_t ReadNumber(const TRegistry& registry, std::string_view name, std::int32_t defaultValue) {
  try {
    return registry.ReadInteger(name);
  } catch (const ERegistryException&) {
  }
  try {
    const auto text = registry.ReadString(name);
    return text.empty() ? defaultValue : DecimalToInt32(text).value_or(defaultValue);
  } catch (const ERegistryException&) {
  }
  try {
    // Shorter data are the low bytes of a number whose other bytes are 0.
    const auto data = registry.ReadBinaryData(name);
    if (data.empty() || data.size() > sizeof(std::int32_t)) return defaultValue;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return static_cast<std::int32_t>(value);
  } catch (const ERegistryException&) {
    return defaultValue;
  }
}

bool IsEmptyKey(const TRegistry& registry, std::string_view name) {
  TRegistry key(registry);
  return !name.empty() && key.OpenKey(name, false) && !key.HasSubKeys() && key.GetValueNames().empty();
}

template <class T>
T ReadInViews(TRegKeyOperation operation, const TRegKeyRequest& request, std::string_view path,
              const T& nothing) {
  auto result = std::get<T>(TRegUtils::RegKeyOperation(operation, request, false));
  if (result == nothing && TRegUtils::UsesBothViews(request.RootKey, path))
    result = std::get<T>(TRegUtils::RegKeyOperation(operation, request, true));
  return result;
}

void DeleteInViews(TRegKeyOperation operation, const TRegKeyRequest& request, std::string_view path) {
  TRegUtils::RegKeyOperation(operation, request, false);
  if (TRegUtils::UsesBothViews(request.RootKey, path)) TRegUtils::RegKeyOperation(operation, request, true);
}

void Write(TRegKeyOperation operation, const TRegKeyRequest& request, std::string_view path,
           std::string_view valueText) {
  try {
    TRegUtils::RegKeyOperation(operation, request, false);
  } catch (const ERegistryException& error) {
    ERegistryException outer(error.Message() + " " +
                             FormatPlaceholders(Translate("(Path: \"{0}\", Value: {1})"), path, valueText));
    outer.SetInnerException(std::current_exception());
    throw outer;
  }
}

}  // namespace

bool TRegUtils::UsesBothViews(HKEY rootKey, std::string_view path) {
  if (rootKey == HKEY_CLASSES_ROOT) return true;
  return rootKey == HKEY_LOCAL_MACHINE && StartsTextAscii(RemoveLeadingChar(path, U'\\'), "SOFTWARE");
}

TRegKeyResult TRegUtils::RegKeyOperation(TRegKeyOperation operation, const TRegKeyRequest& request,
                                         bool wow32View) {
  switch (operation) {
    case rkKeyExists:
    case rkGetValue:
    case rkGetString:
    case rkSetValue:
    case rkSetString:
    case rkDeleteKey:
    case rkDeleteHive:
    case rkDeleteHiveIfEmpty:
      break;
    default:
      throw EUnknownEnumException::CreateFor(operation);
  }
  const bool writes = IsWrite(operation);
  TRegistry registry((IsRead(operation) ? KEY_READ : KEY_ALL_ACCESS) | (wow32View ? KEY_WOW64_32KEY : 0));
  registry.SetRootKey(request.RootKey);
  auto result = DefaultResult(operation, request);
  if (!request.RemoteHost.empty() && !registry.RegistryConnect(request.RemoteHost)) return result;
  // A write that cannot open its key must not pass for done.
  if (writes)
    registry.OpenOrCreateKey(request.KeyPath);
  else if (!registry.KeyExists(request.KeyPath) || !registry.OpenKey(request.KeyPath, false))
    return result;

  const auto& name = request.Name;
  switch (operation) {
    case rkKeyExists:
      return registry.ValueExists(name) || registry.KeyExists(name);
    case rkGetValue:
      return ReadNumber(registry, name, request.Number);
    case rkGetString:
      if (const auto value = registry.ReadValue(name); value && value->IsText()) return value->AsString();
      break;
    case rkSetValue:
      registry.WriteInteger(name, request.Number);
      break;
    case rkSetString:
      registry.WriteString(name, request.Text);
      break;
    case rkDeleteKey:
      if (!registry.DeleteValue(name)) registry.DeleteKey(name);
      break;
    case rkDeleteHive:
      registry.DeleteKey(name);
      break;
    case rkDeleteHiveIfEmpty:
      if (IsEmptyKey(registry, name)) registry.DeleteKey(name);
      break;
  }
  return result;
}

bool TRegUtils::HasAccess(std::string_view path, REGSAM pRegAccess, HKEY rootKey,
                          std::string_view pRemoteHost) {
  try {
    REGSAM access = pRegAccess;
    if ((access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)) == 0 && UsesBothViews(rootKey, path))
      access |= KEY_WOW64_64KEY;
    TRegistry registry(access);
    registry.SetRootKey(rootKey);
    if (!pRemoteHost.empty() && !registry.RegistryConnect(pRemoteHost)) return false;
    return registry.OpenKey(path, false);
  } catch (const std::exception&) {
    return false;
  }
}

bool TRegUtils::GetKeyExists(std::string_view pPath, HKEY pRootKey) {
  return ReadInViews(rkKeyExists, RequestFor(pPath, pRootKey), pPath, false);
}

std::int32_t TRegUtils::GetKeyValue(std::string_view pPath, std::int32_t pDefaultValue, HKEY pRootKey) {
  auto request = RequestFor(pPath, pRootKey);
  request.Number = pDefaultValue;
  return ReadInViews(rkGetValue, request, pPath, pDefaultValue);
}

bool TRegUtils::GetKeyBool(std::string_view pPath, HKEY pRootKey) {
  return GetKeyValue(pPath, 0, pRootKey) == 1;
}

std::string TRegUtils::GetKeyString(std::string_view pPath, std::string_view pIdent,
                                    std::string_view pDefaultValue, HKEY pRootKey,
                                    std::string_view pRemoteHost) {
  auto request = RequestFor(pPath, pIdent, pRootKey);
  request.Text = pDefaultValue;
  request.RemoteHost = pRemoteHost;
  return ReadInViews(rkGetString, request, pPath, request.Text);
}

std::string TRegUtils::GetKeyString(std::string_view pPath, HKEY pRootKey, std::string_view pRemoteHost) {
  auto request = RequestFor(pPath, pRootKey);
  request.RemoteHost = pRemoteHost;
  return ReadInViews(rkGetString, request, pPath, std::string());
}

void TRegUtils::SetKeyValue(std::string_view pPath, std::int32_t pValue, HKEY pRootKey) {
  auto request = RequestFor(pPath, pRootKey);
  request.Number = pValue;
  Write(rkSetValue, request, pPath, std::to_string(pValue));
}

void TRegUtils::SetKeyBool(std::string_view pPath, bool pValue, HKEY pRootKey) {
  SetKeyValue(pPath, pValue ? 1 : 0, pRootKey);
}

void TRegUtils::SetKeyString(std::string_view pPath, std::string_view pIdent, std::string_view pValue,
                             HKEY pRootKey) {
  auto request = RequestFor(pPath, pIdent, pRootKey);
  request.Text = pValue;
  Write(rkSetString, request, pPath, pValue);
}

void TRegUtils::SetKeyString(std::string_view pPath, std::string_view pValue, HKEY pRootKey) {
  auto request = RequestFor(pPath, pRootKey);
  request.Text = pValue;
  Write(rkSetString, request, pPath, pValue);
}

void TRegUtils::DeleteKey(std::string_view pPath, HKEY pRootKey) {
  DeleteInViews(rkDeleteKey, RequestFor(pPath, pRootKey), pPath);
}

void TRegUtils::DeleteHive(std::string_view pPath, HKEY pRootKey) {
  DeleteInViews(rkDeleteHive, RequestFor(pPath, pRootKey), pPath);
}

void TRegUtils::DeleteHiveIfEmpty(std::string_view pPath, HKEY pRootKey) {
  DeleteInViews(rkDeleteHiveIfEmpty, RequestFor(pPath, pRootKey), pPath);
}

}  // namespace qel
