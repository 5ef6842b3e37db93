/*
 * Checks the rules that decide which requests may carry the Drive token and which texts count as
 * web addresses, then loads and searches a real PDF. The address tests need no network, since they
 * only compare parsed addresses. The PDF is made by LibreOffice during the test, which is skipped
 * where the tools are missing.
 */
#include "ui/preview/WebPreview.h"

#include <gtest/gtest.h>

#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/PreviewTesting.h"

// Qt keeps a gesture recogniser of the PDF view's scroller and its page
// renderer's thread, and the browser engine its own objects, until the
// process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QScroller::grabGesture\nleak:QPdfPageRenderer\nleak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace qel {
namespace {

using testing::CommandOutput;
using testing::HaveCommand;
using testing::ProcessEventsUntil;

TEST(WebPreviewTest, OnlyTheDriveAddressesSchemeHostAndPortGetTheToken) {
  const QUrl drive(QStringLiteral("https://drive.google.com"));
  struct Case {
    const char* Url;
    bool Drive;
  };
  // Several refused rows contain the Drive host's text as a prefix of a longer host, in the query
  // or in the path, so a comparison by text would wrongly accept them. Port 443 is the https
  // default and equals no port at all; 8443 does not.
  const Case cases[] = {
      {"https://drive.google.com/file/d/1/view", true},
      {"https://drive.google.com:443/x", true},
      {"https://DRIVE.google.com/x", true},  // host names know no case
      {"https://drive.google.com.evil.example/x", false},
      {"https://drive.google.company/x", false},
      {"http://drive.google.com/x", false},
      {"https://drive.google.com:8443/x", false},
      {"https://evil.example/?next=https://drive.google.com", false},
      {"https://user@evil.example/drive.google.com", false},
      {"not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDriveRequest(QUrl(QString::fromUtf8(c.Url)), drive), c.Drive) << c.Url;
  EXPECT_FALSE(IsDriveRequest(QUrl(QStringLiteral("https://drive.google.com/")), QUrl()));
}

TEST(WebPreviewTest, WebAddressesAreHttpAndHttpsWithAHost) {
  EXPECT_TRUE(IsWebAddress("https://tenant.sharepoint.com/sites/a/doc.docx"));
  EXPECT_TRUE(IsWebAddress("http://127.0.0.1:8080/"));
  EXPECT_FALSE(IsWebAddress("/home/user/report.pdf"));
  EXPECT_FALSE(IsWebAddress("file:///home/user/report.pdf"));
  // The scheme is right, but there is no "//" and so no host.
  EXPECT_FALSE(IsWebAddress("https:relative"));
}

TEST(WebPreviewTest, ALocalPdfIsSearchedOnceItHasLoaded) {
  if (!HaveCommand("soffice") || !HaveCommand("pdftotext")) GTEST_SKIP() << "LibreOffice or pdftotext is missing";
  const testing::TTemporaryFolder folder;
  folder.WriteFile("letter.txt", "Dear reader,\nthe analytical engine weaves algebraic patterns.\nYours truly\n");
  // The user profile is put in the temporary folder, so the conversion neither touches the user's
  // own LibreOffice settings nor collides with a running instance.
  CommandOutput("cd '" + folder.Path() + "' && soffice -env:UserInstallation=file://" + folder.Path() +
                "/profile --headless --convert-to pdf letter.txt >/dev/null 2>&1");
  const std::string pdf = folder / "letter.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
  // Confirms with another tool that the PDF holds the phrase as text, so a later miss points to
  // the search and not to the conversion.
  ASSERT_NE(text.find("algebraic patterns"), std::string::npos) << text;

  TQelFilePreview host;
  host.resize(400, 500);
  host.show();
  const auto handler = New<TEdgePreviewHandler>();
  ASSERT_TRUE(handler->Load(host, pdf));
  TSelectionOptions options;
  // Asked at once, while the document still loads: tried again until it is there.
  EXPECT_EQ(handler->SelectString("algebraic patterns", options), -1);
  EXPECT_TRUE(ProcessEventsUntil([&] { return handler->PhraseFound(); }));
  // The document is ready by now, so this -1 is a real miss and not a postponed search.
  EXPECT_EQ(handler->SelectString("no such phrase", options), -1);
  options.RegEx = true;
  // The word is in the document; -1 comes from the RegEx flag alone.
  EXPECT_EQ(handler->SelectString("algebraic", options), -1);
  testing::SaveScreenshot(host, "WebPreviewPdf");
  handler->Unload();
  EXPECT_EQ(handler->PdfView(), nullptr);
}

}  // namespace
}  // namespace qel
