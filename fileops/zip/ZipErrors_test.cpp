/*
 * Checks which exception, code and text RaiseZipItemFailure produces for a table of error classes
 * and codes. RaisedBy catches whatever is thrown and flattens it into a TRaisedError, so that one
 * loop can compare exceptions of different types.
 */
#include "fileops/zip/ZipErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace qel {
namespace {

enum class TRaised { OSError, InOut, Filer, Create, Open, Zip };

// Code stays 0 for the kinds whose handler copies no code, and the table expects 0 there too.
struct TRaisedError {
  TRaised Kind;
  std::uint32_t Code = 0;
  std::string Message;
};

TRaisedError RaisedBy(TZipErrorClass errorClass, std::int32_t code) {
  // Handlers are tried from top to bottom, so a base class placed above a class derived from it
  // would take that one's errors and report the wrong kind.
  try {
    RaiseZipItemFailure("docs/a.txt", errorClass, code, "/data/x.zip");
  } catch (const EOSError& error) {
    return {TRaised::OSError, error.ErrorCode(), error.Message()};
  } catch (const EInOutError& error) {
    return {TRaised::InOut, 0, error.Message()};
  } catch (const EFilerError& error) {
    return {TRaised::Filer, 0, error.Message()};
  } catch (const EFCreateError& error) {
    return {TRaised::Create, error.ErrorCode(), error.Message()};
  } catch (const EFOpenError& error) {
    return {TRaised::Open, error.ErrorCode(), error.Message()};
  } catch (const EZipException& error) {
    return {TRaised::Zip, 0, error.Message()};
  }
  // Kind and code alone would match a Zip row; the text is what makes the comparison fail.
  return {TRaised::Zip, 0, "nothing raised"};
}

TEST(ZipErrors, EachFailureBecomesItsError) {
  using enum TZipErrorClass;
  const std::string itemFailure = "Abbrevia error, type (%), code (#) at item docs/a.txt in ZIP Path: /data/x.zip";
  // Fills the type and code into the template: failureText(0, 7) gives "type (0), code (7)". The
  // type is the number of the error class, from 0 for ecZip to 6 for ecCabError.
  const auto failureText = [&](int type, int code) {
    std::string text = itemFailure;
    text.replace(text.find('%'), 1, std::to_string(type));
    text.replace(text.find('#'), 1, std::to_string(code));
    return text;
  };
  // Code 7 is no TZipErrorCode and stands for the unknown ones. ecFilerError and ecOther appear
  // twice, because their code 0 takes another path than the rest.
  const struct {
    TZipErrorClass Class;
    std::int32_t Code;
    TRaised Kind;
    std::uint32_t ExpectedCode;
    std::string Message;  // empty: the system text of the code with the item
  } cases[] = {
      {ecZip, 2, TRaised::OSError, 13,
       "The following file could not be accessed because the compression method of the ZIP file is "
       "unsupported: docs/a.txt"},
      {ecZip, 4, TRaised::OSError, 1244, ""},
      {ecZip, 9, TRaised::OSError, 1223, ""},
      {ecZip, 19, TRaised::OSError, 13, ""},
      {ecZip, 21, TRaised::OSError, 2, ""},
      {ecZip, 23, TRaised::OSError, 2, ""},
      {ecZip, 24, TRaised::OSError, 13, ""},
      {ecZip, 7, TRaised::Zip, 0, failureText(0, 7)},
      {ecInOutError, 5, TRaised::InOut, 0, failureText(1, 5)},
      {ecFilerError, 3, TRaised::Filer, 0, failureText(2, 3)},
      {ecFilerError, 0, TRaised::OSError, 13, ""},
      {ecFileCreateError, 5, TRaised::Create, 5, failureText(3, 5)},
      {ecFileOpenError, 2, TRaised::Open, 2, failureText(4, 2)},
      {ecOther, 1, TRaised::Zip, 0, failureText(5, 1)},
      {ecOther, 0, TRaised::OSError, 0, failureText(5, 0)},
      {ecCabError, 0, TRaised::Zip, 0, failureText(6, 0)},
  };
  for (const auto& c : cases) {
    const TRaisedError raised = RaisedBy(c.Class, c.Code);
    const std::string label = std::to_string(static_cast<int>(c.Class)) + "/" + std::to_string(c.Code);
    EXPECT_EQ(raised.Kind, c.Kind) << label;
    EXPECT_EQ(raised.Code, c.ExpectedCode) << label;
    // For an empty Message the expected text comes from EOSError itself, built with the same code
    // and item, so the test does not depend on the system's wording.
    const std::string expected = c.Message.empty() ? EOSError(c.ExpectedCode, "docs/a.txt").Message() : c.Message;
    EXPECT_EQ(raised.Message, expected) << label;
  }
}

}  // namespace
}  // namespace qel
