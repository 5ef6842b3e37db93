/*
 * Tests the label mostly through the page text it last built, which Page() returns, rather than
 * through pixels. A panel with a known colour and font supplies the look, and BodyStyle cuts out
 * the rule that should carry it. Link handling is driven by calling ClickLink or emitting the
 * browser's signal, so no mouse is needed. One test hands the page to an external checker and
 * skips itself where that is not installed.
 */
#include "ui/kit/HtmlLabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A panel with its own colour and font, and a label inside that takes both.
struct TLabelOnPanel {
  QWidget panel;
  THtmlLabel* label = nullptr;

  // Palette and font are set on the panel alone; the label, created afterwards as its child,
  // inherits them. The panel also deletes the label.
  TLabelOnPanel() {
    QPalette colors = panel.palette();
    colors.setColor(QPalette::Window, QColor(0xF0, 0xE0, 0x0A));
    colors.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(colors);
    QFont font("Segoe UI");
    font.setPixelSize(12);
    panel.setFont(font);
    label = new THtmlLabel(&panel);
  }
};

// The body rule of the page: what stands between "body {" and "}".
std::string BodyStyle(const std::string& page) {
  const auto start = page.find("body {");
  if (start == std::string::npos) return {};
  const auto end = page.find('}', start);
  // The 6 is the length of "body {". In "body {a: b}" the start is 0 and the brace is at 10, so
  // four characters from position 6 are returned: "a: b".
  return page.substr(start + 6, end - start - 6);
}

TEST(HtmlLabel, FragmentPageCarriesTheSurroundingColourAndFont) {
  TLabelOnPanel form;
  form.label->SetText("<b>x</b>");
  const std::string& page = form.label->Page();
  const std::string style = BodyStyle(page);
  EXPECT_NE(style.find("background-color: #F0E00A;"), std::string::npos) << style;
  // The family is the one requested, so the check does not depend on the font being installed.
  EXPECT_NE(style.find("font-family: Segoe UI;"), std::string::npos) << style;
  // "color: " also occurs inside "background-color: ", but that one is followed by #F0E00A, so
  // only the text colour can match here.
  EXPECT_NE(style.find("color: #000000;"), std::string::npos) << style;
  EXPECT_NE(style.find("font-size: 12px;"), std::string::npos) << style;
  EXPECT_NE(page.find("<body><b>x</b></body></html>"), std::string::npos) << page;
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(page.rfind("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">", 0), 0u);
}

TEST(HtmlLabel, PageFollowsPaletteAndFontChangesOfTheParent) {
  TLabelOnPanel form;
  form.label->SetText("y");
  QPalette colors = form.panel.palette();
  colors.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  // Qt passes palette and font changes on to child widgets directly, so the label has rebuilt its
  // page when these calls return; no events are processed here.
  form.panel.setPalette(colors);
  QFont font("DejaVu Sans");
  font.setPixelSize(20);
  form.panel.setFont(font);
  // The style is read once after both changes, so the later rebuild for the font must still carry
  // the new colour.
  const std::string style = BodyStyle(form.label->Page());
  EXPECT_NE(style.find("background-color: #123456;"), std::string::npos) << style;
  EXPECT_NE(style.find("font-size: 20px;"), std::string::npos) << style;
  EXPECT_NE(style.find("font-family: DejaVu Sans;"), std::string::npos) << style;
}

TEST(HtmlLabel, SingleLineAndScrollBarChoicesAddTheirRules) {
  // The first two fields are the settings, the last two the rules expected in the style.
  struct TCase {
    bool singleLine;
    bool autoScrollBars;
    bool noWrap;
    bool hidden;
  };
  for (const TCase& c : std::vector<TCase>{{false, true, false, false},
                                           {true, true, true, false},
                                           {false, false, false, true},
                                           {true, false, true, true}}) {
    // Each case gets a fresh label, so no setting carries over. The first case repeats the
    // defaults, where both setters return early and the page comes from SetText.
    TLabelOnPanel form;
    form.label->SetText("z");
    form.label->SetSingleLine(c.singleLine);
    form.label->SetAutoScrollBars(c.autoScrollBars);
    const std::string style = BodyStyle(form.label->Page());
    SCOPED_TRACE(style);
    EXPECT_EQ(style.find("white-space: nowrap;") != std::string::npos, c.noWrap);
    EXPECT_EQ(style.find("overflow: hidden;") != std::string::npos, c.hidden);
    // The scroll-bar choice must reach the widget as well as the style, since the viewer does not
    // act on the CSS rule.
    EXPECT_EQ(form.label->verticalScrollBarPolicy(),
              c.autoScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
}

TEST(HtmlLabel, WholeDocumentsLoadUnchanged) {
  // The second text has a paragraph before its <html> tag: the tag counts wherever it stands.
  for (const std::string text : {"<html lang=\"en\"><body>a</body></html>", "<p>x</p><html><body>b</body></html>"}) {
    TLabelOnPanel form;
    form.label->SetText(text);
    EXPECT_EQ(form.label->Page(), text);
  }
  // Upper case is no whole document: the text is a fragment.
  EXPECT_FALSE(IsWholeHtmlDocument("<HTML><body>c</body></HTML>"));
}

TEST(HtmlLabel, BuiltPageIsValidHtml) {
  // The shell's "command -v" returns non-zero when the tool is not found; the test is then
  // skipped, not failed.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  TLabelOnPanel form;
  // Both settings are switched away from their defaults so that the page under check contains the
  // optional rules too.
  form.label->SetSingleLine(true);
  form.label->SetAutoScrollBars(false);
  // The ampersand in the address is written as &amp;, as HTML asks for inside an attribute.
  form.label->SetText("Found <b>3</b> files in <a href=\"https://example.com/a?b=1&amp;c=2\">the index</a>.");
  const testing::TTemporaryFolder folder;
  const std::string file = folder.WriteFile("label.html", form.label->Page());
  // The checker writes its complaints to standard error; 2>&1 sends them into the pipe, which
  // carries only standard output.
  const std::string command = "xmllint --html --noout '" + file + "' 2>&1";
  std::FILE* const pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  // A line longer than the buffer arrives in pieces, which are joined again in output.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // pclose waits for the command and returns its status. The output must be empty as well, so a
  // mere warning with status 0 also fails the test.
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_EQ(output, "");
}

TEST(HtmlLabel, LinksGoToTheHandlerOnlyWhenTheyAreUrls) {
  TLabelOnPanel form;
  std::vector<std::pair<std::string, bool>> seen;
  form.label->OnURLClick = [&](THtmlLabel& sender, const std::string& url, bool isRightClick) {
    EXPECT_EQ(&sender, form.label);
    seen.emplace_back(url, isRightClick);
  };
  form.label->ClickLink("https://example.com/x", false);
  form.label->ClickLink("mailto:a@example.com", true);
  form.label->ClickLink("notes.txt", false);
  form.label->ClickLink("", true);
  // "notes.txt" and the empty target are missing: ClickLink drops them before it looks at the
  // handler. The right click on the mail address arrives with its flag set.
  const std::vector<std::pair<std::string, bool>> expected{{"https://example.com/x", false},
                                                           {"mailto:a@example.com", true}};
  EXPECT_EQ(seen, expected);
}

TEST(HtmlLabel, ClickedAnchorReachesTheHandlerAndNeverNavigates) {
  TLabelOnPanel form;
  form.label->SetText("<a href=\"https://example.com/page\">go</a>");
  std::string clicked;
  form.label->OnURLClick = [&](THtmlLabel&, const std::string& url, bool) { clicked = url; };
  // Emitting the signal stands in for the mouse click. The connection is direct, so the handler
  // has run when this line ends.
  emit form.label->anchorClicked(QUrl("https://example.com/page"));
  EXPECT_EQ(clicked, "https://example.com/page");
  // The label's own page stays: the viewer did not follow the link.
  EXPECT_NE(form.label->toPlainText().indexOf("go"), -1);
}

TEST(HtmlLabel, PagesReadNoLocalFiles) {
  // The using declaration makes the protected loadResource public for this test, so it can be
  // asked directly.
  struct TProbe : THtmlLabel {
    using THtmlLabel::loadResource;
  };
  const testing::TTemporaryFolder folder;
  // The file really exists, so an empty answer for it cannot come from a wrong path.
  const std::string secret = folder.WriteFile("secret.css", "body { color: red; }");
  TProbe label;
  // Three ways to name a resource: an absolute local file, a relative name and a web address. None
  // has the qrc scheme, so each must give an invalid QVariant.
  for (const QUrl& name : {QUrl::fromLocalFile(QString::fromStdString(secret)), QUrl("secret.css"),
                           QUrl("http://127.0.0.1:1/x.png")}) {
    EXPECT_FALSE(label.loadResource(QTextDocument::StyleSheetResource, name).isValid()) << name.toString().toStdString();
  }
}

TEST(HtmlLabel, Screenshot) {
  QWidget window;
  window.resize(360, 120);
  auto* layout = new QVBoxLayout(&window);
  // The window is the label's parent and deletes it, along with the layout.
  auto* label = new THtmlLabel(&window);
  layout->addWidget(label);
  label->SetText("<p>Found <b>3 files</b> in <i>Documents</i>.</p><p><a href=\"https://example.com\">Open the "
                 "manual</a></p>");
  window.show();
  EXPECT_TRUE(testing::SaveScreenshot(window, "html_label"));
}

}  // namespace
}  // namespace qel
