#include "filters/FileContentSearch.h"

#include "core/text/Pcre2Support.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/ComStream.h"
#include "core/files/TextEncoding.h"
#include "core/logging/Debug.h"
#include "core/streams/BOM.h"
#include "core/text/Format.h"
#include "core/text/MaskMatch.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "filters/ContentExtractor.h"
#include "filters/SearchUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

// Files of these types are read as they are, never through an extractor.
constexpr std::string_view kFileContentPlainTextMasks = "*.asc;*.latex;*.log;*.nfo;*.tex;*.txt;*.1st;*.csv;*.xml;";
constexpr std::string_view kFileContentArchiveMasks =
    "*.7z;*.7zip;*.ace;*.arc;*.arj;*.b64;*.bkf;*.bz2;*.bza;*.c2d;*.cab;*.cdi;*.cpio;*.deb;*.dmg;*.enc;*.gca;*.gho;"
    "*.gz;*.gza;*.ha;*.img;*.imz;*.iso;*.ize;*.lha;*.lzh;*.nrg;*.pak;*.pdi;*.pk3;*.rar;*.rpm;*.sit;*.tar;*.tbz;*.tgz;"
    "*.tz;*.uue;*.v2i;*.wim;*.z;*.zip;";
// Searched through an extractor when one is ready, but read as they are for
// regular expressions and snippets.
constexpr std::string_view kFileContentSourceCodeMasks =
    "*.*proj;*.a;*.ahk;*.asm;*.bml;*.bdsgroup;*.bpg;*.bpi;*.bpk;*.bpr;*.c;*.cbl;*.cpp;*.cs;*.cvs*;*.*dbg;*.dcp*;*.dcr;"
    "*.dcu*;*.def;*.dess;*.dfm;*.dof;*.dpk;*.dpr;*.drc;*.dtd;*.elf;*.exp;*.fmx;*.frm;*.h;*.hpp;*.hmx;*.hmxp;*.??html;"
    "*.idl;*.inc;*.inl;*.ise;*.ism;*.iss;*.java;*.json;*.jsl;*.lib;*.lic;*.lpk;*.mak;*.mk;*.map;*.mds;*.ncp;*.nrmap;"
    "*.o;*.obj;*.pas;*.pch;*.pdb;*.pfx;*.pl;*.ps1*;*.py;*.rc;*.rc2;*.rdl;*.res;*.resx;*.resources;*.rgs;*.scs;*.shfb;"
    "*.sln;*.snippet;*.src;*.suo;*.svn*;*.swd;*.swt;*.targets;*.tcLLP;*.tcScript;*.tcl;*.trx;*.tlb;*.tt;*.vb;*.vbp;"
    "*.vbs;*.vbw;*.vsp;*.vsprops;*.vssettings;*.vstemplate;*.wsdl;*.wxl;*.wxs;*.xaml;*.xdr;*.xfm;*.xsd;*.xsl;";
constexpr std::string_view kFileContentWebMasks =
    "*ascx;*.asmx;*.asp;*.aspx;*.cfm;*.cgi;*.css;*.htacces;*.htpassword;*.htm;*.html;*.htt;*.js;*.mht;*.php;*.php?;"
    "*.shtml;*.url;";

// Plain text and archives: searched as bytes in place.
bool IsFileContentBytesName(std::string_view name) {
  static const TMaskList plainText(kFileContentPlainTextMasks);
  static const TMaskList archives(kFileContentArchiveMasks);
  return plainText.Matches(name) || archives.Matches(name);
}

// Files whose text is the file itself, read whole for expressions and snippets.
bool IsFileContentTextName(std::string_view name) {
  static const TMaskList sourceCode(kFileContentSourceCodeMasks);
  static const TMaskList web(kFileContentWebMasks);
  return IsFileContentBytesName(name) || sourceCode.Matches(name) || web.Matches(name);
}

// Snippets show up to this many characters around the hit, half before it.
constexpr std::size_t kFileContentSnippetWidth = 150;

[[noreturn]] void RaiseIncompleteContentWarning() {
  throw EOSError(Translate("WARNING: An error occurred while trying to load the content. Results may be incomplete."),
                 0);
}

void LogFileContentExtractorFailure() {
  TDebug::DebugLog("IFilter Initialization failed. Running plain text search as fallback");
}

bool FileContentBytesContain(const std::string& fileName, std::string_view pattern, bool ignoreCase, bool wholeWordOnly,
                             const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  return TTextFileContentSearch::Search(pattern, fileName, TOpenMode::omMMFile, ignoreCase, wholeWordOnly,
                                        cancellationToken) != -1;
}

bool StreamContentBytesContain(TStream& stream, std::string_view pattern, bool ignoreCase, bool wholeWordOnly,
                               const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  return TTextFileContentSearch::Search(pattern, stream, ignoreCase, wholeWordOnly, cancellationToken) != -1;
}

// --- Whole text of a file ---

class TFileContentTextHandle {
 public:
  explicit TFileContentTextHandle(int handle) noexcept : fHandle(handle) {}
  ~TFileContentTextHandle() { platform::CloseFile(fHandle); }
  TFileContentTextHandle(const TFileContentTextHandle&) = delete;
  TFileContentTextHandle& operator=(const TFileContentTextHandle&) = delete;

 private:
  int fHandle;
};

// Every line break (CR LF, a lone LF, a lone CR) as CR LF.
std::string NormalizeFileContentLineBreaks(std::string text) {
  if (text.find_first_of("\r\n") == std::string::npos) return text;
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      result += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

// The file's text: decoded by its byte-order mark, or without one as UTF-8
// when its bytes look like UTF-8 (as the byte search guesses), else as the
// ANSI code page; line breaks as CR LF. The access time stays as it was where
// the system permits. A file that is not a regular file raises EOSError
// ERROR_NOT_SUPPORTED (a FIFO or device could block or never end).
std::string ReadFileContentText(const std::string& fileName) {
  platform::TOpenOptions options;
  options.NoAccessTime = true;
  options.NonBlocking = true;
  int handle = -1;
  if (const auto error = platform::OpenFile(fileName, options, handle)) throw EOSError(error, fileName);
  const TFileContentTextHandle closer(handle);
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(handle, status)) throw EOSError(error, fileName);
  if (!status.IsRegular()) throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED, fileName);
  std::string bytes;
  try {
    if (const auto error = platform::ReadToEnd(handle, bytes)) throw EOSError(error, fileName);
  } catch (const std::bad_alloc&) {
    throw EStreamError(Format("File size is too large. %s", {fileName}));
  } catch (const std::length_error&) {
    throw EStreamError(Format("File size is too large. %s", {fileName}));
  }
  std::size_t preambleLength = 0;
  const std::optional<TTextEncoding> marked = TTextEncoding::FromPreamble(bytes, preambleLength);
  const std::string_view body = std::string_view(bytes).substr(preambleLength);
  std::string text;
  if (marked)
    text = marked->GetString(body);
  else if (LooksLikeUtf8(body))
    text = std::string(body);
  else
    text = TTextEncoding::Ansi().GetString(body);
  return NormalizeFileContentLineBreaks(std::move(text));
}

// The text that expressions and snippets are tested against: text files read
// whole, other files through a ready extractor, else nothing. Reading errors
// other than operating-system errors are logged and give no text.
std::string FileContentTextOf(const std::string& fileName,
                              const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  if (IsFileContentTextName(fileName)) {
    try {
      return ReadFileContentText(fileName);
    } catch (const EStreamError& error) {
      TDebug::DebugLog("GetMatchingTextSnippet: " + error.Message());
      return {};
    }
  }
  const std::unique_ptr<IContentExtractor> extractor = CreateContentExtractor(cancellationToken);
  try {
    extractor->InitializeForFile(fileName);
  } catch (const EOSError&) {
    TDebug::DebugLog("GetMatchingTextSnippet: IFilter Initialization failed.");
  }
  return extractor->IsReady() ? extractor->GetFileContent() : std::string();
}

// --- Regular expressions ---

// The expression compiled for UTF-8 text (bytes that are not UTF-8 never
// match) and multi-line. The last one of each thread is kept, because a
// search tests the same expression against file after file.
const pcre2_code& CompiledFileContentRegEx(std::string_view pattern, bool ignoreCase) {
  struct TCachedFileContentRegEx {
    std::string Pattern;
    std::uint32_t Options = 0;
    std::unique_ptr<pcre2_code, TPcre2Release> Code;
  };
  thread_local TCachedFileContentRegEx cached;
  const std::uint32_t options =
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_MULTILINE | (ignoreCase ? PCRE2_CASELESS : 0u);
  if (cached.Code && cached.Options == options && cached.Pattern == pattern) return *cached.Code;
  // Any line break ends a line: files are read with CR LF.
  const std::unique_ptr<pcre2_compile_context, TPcre2Release> context(pcre2_compile_context_create(nullptr));
  if (!context) throw std::bad_alloc();
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code, TPcre2Release> code(pcre2_compile(
      reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &errorCode, &errorOffset, context.get()));
  if (!code)
    throw ERegularExpressionError(Pcre2ErrorText(errorCode) + " at offset " + std::to_string(errorOffset),
                                  errorCode, errorOffset);
  // JIT where the platform allows it; the interpreter otherwise.
  (void)pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  cached.Code = std::move(code);
  cached.Pattern = pattern;
  cached.Options = options;
  return *cached.Code;
}

// The byte offset of the first non-empty match at or after start; a match
// that PCRE2 gives up (a limit reached) raises ERegularExpressionError.
std::optional<std::size_t> FindFileContentRegEx(const pcre2_code& code, std::string_view text, std::size_t start) {
  const std::unique_ptr<pcre2_match_data, TPcre2Release> data(
      pcre2_match_data_create_from_pattern(&code, nullptr));
  if (!data) throw std::bad_alloc();
  const int result = pcre2_match(&code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, PCRE2_NOTEMPTY,
                                 data.get(), nullptr);
  if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (result < 0) throw ERegularExpressionError(Pcre2ErrorText(result), result, start);
  return pcre2_get_ovector_pointer(data.get())[0];
}

// --- Snippets ---

// The first occurrence of the term at or after the byte offset from.
std::optional<std::size_t> FindSnippetTerm(std::string_view text, std::string_view pattern, bool ignoreCase,
                                           std::size_t from) {
  if (pattern.empty()) return std::nullopt;
  if (ignoreCase) {
    const std::size_t position = PosText(text, pattern, from + 1);
    if (position == 0) return std::nullopt;
    return position - 1;
  }
  const std::size_t hit = text.find(pattern, from);
  if (hit == std::string_view::npos) return std::nullopt;
  return hit;
}

// A hit of termLength characters at the byte offset hit is a whole word when
// at each end the text ends, or the hit's own outer character or its
// neighbour is a delimiter.
bool IsSnippetWholeWord(std::string_view text, std::size_t hit, std::size_t termLength) {
  const auto delimiter = [](char32_t c) { return IsWordDelimiter(c, true); };
  bool startFits = hit == 0;
  if (!startFits) {
    std::size_t before = hit;
    std::size_t first = hit;
    startFits = delimiter(Utf8Prev(text, before)) || delimiter(Utf8Next(text, first));
  }
  const std::size_t end = Utf8Advance(text, hit, termLength);
  if (end >= text.size()) return startFits;
  std::size_t last = end;
  std::size_t after = end;
  const bool endFits = (end > hit && delimiter(Utf8Prev(text, last))) || delimiter(Utf8Next(text, after));
  return startFits && endFits;
}

void AppendSnippetPart(std::string& snippet, std::string_view part) {
  const std::size_t start = snippet.size();
  snippet += part;
  for (std::size_t i = start; i < snippet.size(); ++i) {
    const char c = snippet[i];
    if (c == '\0' || c == '\t' || c == '\n' || c == '\r') snippet[i] = ' ';
  }
}

// Positions and widths count characters; cuts never split a UTF-8 sequence.
std::string BuildFileContentSnippet(std::string_view text, std::size_t hit, std::size_t termLength) {
  if (Utf8Advance(text, 0, kFileContentSnippetWidth - 1) == text.size()) return std::string(text);
  constexpr std::size_t half = kFileContentSnippetWidth / 2;
  const std::size_t before = Utf8Retreat(text, hit, half);
  const std::size_t after = Utf8Advance(text, hit, half + termLength + 1);
  std::string snippet;
  if (before > 0) snippet = "...";
  AppendSnippetPart(snippet, text.substr(before, hit - before));
  AppendSnippetPart(snippet, text.substr(hit, after - hit));
  if (after < text.size()) snippet += "...";
  return snippet;
}

}  // namespace

bool TFileContentSearch::FileContains(const std::string& fileName, std::string_view pattern, bool ignoreCase,
                                      bool wholeWordOnly,
                                      const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  if (IsFileContentBytesName(fileName))
    return FileContentBytesContain(fileName, pattern, ignoreCase, wholeWordOnly, cancellationToken);
  bool extractorFailed = false;
  {
    const std::unique_ptr<IContentExtractor> extractor = CreateContentExtractor(cancellationToken);
    try {
      extractor->InitializeForFile(fileName);
    } catch (const EOSError&) {
      LogFileContentExtractorFailure();
      extractorFailed = true;
    }
    if (extractor->IsReady()) {
      const bool found = extractor->Matches(pattern, ignoreCase, wholeWordOnly);
      TDebug::DebugLog("IFilter search for file \"" + fileName + "\" complete.");
      return found;
    }
  }
  const bool found = FileContentBytesContain(fileName, pattern, ignoreCase, wholeWordOnly, cancellationToken);
  // The extractor might have found what the bytes do not show.
  if (!found && extractorFailed) RaiseIncompleteContentWarning();
  return found;
}

bool TFileContentSearch::FileContains(const std::string& fileName, const std::vector<std::string>& patterns,
                                      bool ignoreCase, bool wholeWordOnly,
                                      const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  return std::ranges::all_of(patterns, [&](const std::string& pattern) {
    return FileContains(fileName, pattern, ignoreCase, wholeWordOnly, cancellationToken);
  });
}

bool TFileContentSearch::FileContains(TStream& stream, std::string_view fileExtension, std::string_view pattern,
                                      bool ignoreCase, bool wholeWordOnly,
                                      const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  std::string extension(fileExtension);
  if (!extension.empty() && extension.front() != '.') extension.insert(0, ".");
  if (extension.empty() || IsFileContentBytesName(extension))
    return StreamContentBytesContain(stream, pattern, ignoreCase, wholeWordOnly, cancellationToken);
  bool extractorFailed = false;
  if (auto* comStream = dynamic_cast<IStream*>(&stream)) {
    const std::int64_t start = stream.GetPosition();
    const std::unique_ptr<IContentExtractor> extractor = CreateContentExtractor(cancellationToken);
    try {
      extractor->InitializeForStream(*comStream, extension);
    } catch (const EOSError&) {
      LogFileContentExtractorFailure();
      extractorFailed = true;
    }
    if (extractor->IsReady()) {
      const bool found = extractor->Matches(pattern, ignoreCase, wholeWordOnly);
      TDebug::DebugLog("IFilter stream search for extension \"" + extension + "\" complete.");
      return found;
    }
    // The byte search reads the content from where it began.
    stream.SetPosition(start);
  }
  const bool found = StreamContentBytesContain(stream, pattern, ignoreCase, wholeWordOnly, cancellationToken);
  if (!found && extractorFailed) RaiseIncompleteContentWarning();
  return found;
}

bool TFileContentSearch::FileContains(TStream& stream, std::string_view fileExtension,
                                      const std::vector<std::string>& patterns, bool ignoreCase, bool wholeWordOnly,
                                      const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  if (patterns.empty()) return true;
  // Each search reads the stream on; every term is looked for in the whole content.
  const std::int64_t start = patterns.size() > 1 ? stream.GetPosition() : 0;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (i > 0) stream.SetPosition(start);
    if (!FileContains(stream, fileExtension, patterns[i], ignoreCase, wholeWordOnly, cancellationToken)) return false;
  }
  return true;
}

bool TFileContentSearch::ContentMatchesRegEx(const std::string& fileName, bool ignoreCase, std::string_view regEx,
                                             const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  const std::string text = FileContentTextOf(fileName, cancellationToken);
  try {
    return FindFileContentRegEx(CompiledFileContentRegEx(regEx, ignoreCase), text, 0).has_value();
  } catch (const ERegularExpressionError&) {
    return false;
  }
}

std::string TFileContentSearch::GetMatchingTextSnippet(
    const std::string& fileName, std::string_view pattern, bool ignoreCase, bool wholeWordOnly, bool regEx,
    const std::shared_ptr<ICancellationIndicator>& cancellationToken) {
  std::string text;
  try {
    text = FileContentTextOf(fileName, cancellationToken);
  } catch (const EOSError& error) {
    TDebug::DebugLog("EOSError in GetMatchingTextSnippet: " + error.Message());
    return {};
  } catch (const EInOutError& error) {
    TDebug::DebugLog("EInOutError in GetMatchingTextSnippet: " + error.Message());
    return {};
  }
  if (text.empty()) return {};
  // An expression is always matched ignoring case, whatever ignoreCase says.
  const pcre2_code* const code = regEx ? &CompiledFileContentRegEx(pattern, true) : nullptr;
  // Widths and the whole-word test count the term's characters, also for an expression.
  const std::size_t termLength = Utf8Length(pattern);
  std::size_t from = 0;
  for (;;) {
    const std::optional<std::size_t> hit =
        code ? FindFileContentRegEx(*code, text, from) : FindSnippetTerm(text, pattern, ignoreCase, from);
    if (!hit) return {};
    if (!wholeWordOnly || IsSnippetWholeWord(text, *hit, termLength))
      return BuildFileContentSnippet(text, *hit, termLength);
    from = Utf8Advance(text, *hit, std::max<std::size_t>(termLength, 1));
  }
}

}  // namespace qel
