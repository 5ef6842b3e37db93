/*
 * Table tests of the three address checks in WebNavigation.h. The checks take plain strings, so
 * neither the browser engine nor an application object is needed. Every row's address is streamed
 * into its expectation, so a failing row names itself, and EXPECT lets the rows after it still
 * run.
 */
#include "ui/web/WebNavigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

TEST(WebNavigation, OnlyWebPagesAreShownMailGoesToTheShellTheRestIsIgnored) {
  struct TCase {
    const char* address;
    TWebLinkTarget target;
  };
  // The last rows fix how a scheme is read: "httpx" starts with "http" but is compared as a whole
  // word, and "example.com/page" is not completed to a web address.
  for (const TCase& c : std::vector<TCase>{{"https://example.com/survey", TWebLinkTarget::View},
                                           {"HTTP://example.com/", TWebLinkTarget::View},
                                           {"mailto:support@example.com", TWebLinkTarget::Shell},
                                           {"MailTo:support@example.com", TWebLinkTarget::Shell},
                                           {"file:///etc/passwd", TWebLinkTarget::Ignore},
                                           {"smb://server/share", TWebLinkTarget::Ignore},
                                           {"javascript:alert(1)", TWebLinkTarget::Ignore},
                                           {"chrome://settings", TWebLinkTarget::Ignore},
                                           {"data:text/html,<p>x</p>", TWebLinkTarget::Ignore},
                                           {"steam://run/1", TWebLinkTarget::Ignore},
                                           {"httpx://example.com/", TWebLinkTarget::Ignore},
                                           {"example.com/page", TWebLinkTarget::Ignore},
                                           {"", TWebLinkTarget::Ignore}}) {
    EXPECT_EQ(WebLinkTarget(c.address), c.target) << c.address;
  }
}

TEST(WebNavigation, FramesMayAlsoHoldTheEnginesOwnContentButNoFilesOrPrograms) {
  for (const char* address : {"about:blank", "about:srcdoc", "data:text/html,<p>x</p>", "BLOB:https://example.com/1"})
    EXPECT_TRUE(IsWebFrameContent(address)) << address;
  // "about" without its colon is no scheme, so the word alone does not pass. An https address is
  // refused here too, since this check speaks only for content the engine makes itself.
  for (const char* address : {"file:///etc/passwd", "mailto:a@example.com", "steam://run/1", "https://example.com/",
                              "chrome://settings", "about", ""})
    EXPECT_FALSE(IsWebFrameContent(address)) << address;
}

TEST(WebNavigation, TheStartPageIsLeftForAnotherHostOrPathNotForItsOwnWithSlashes) {
  struct TCase {
    const char* current;
    const char* start;
    bool left;
  };
  for (const TCase& c : std::vector<TCase>{
           {"https://example.com/survey", "https://example.com/survey", false},
           {"https://example.com/survey/", "https://example.com/survey", false},
           {"https://example.com//survey//", "https://example.com/survey", false},
           {"https://EXAMPLE.com/survey", "https://example.com/survey", false},
           {"https://example.com/survey?page=2#end", "https://example.com/survey", false},
           {"https://example.com/survey/thanks", "https://example.com/survey", true},
           {"https://example.com/Survey", "https://example.com/survey", true},
           {"https://example.net/survey", "https://example.com/survey", true},
           {"https://www.example.com/survey", "https://example.com/survey", true},
           {"https://example.com/", "https://example.com/survey", true},
           {"not an address", "https://example.com/survey", false},
           {"https://example.net/survey", "", false},
           {"https://example.com/%zz", "https://example.com/survey", false},
       }) {
    EXPECT_EQ(HasLeftStartPage(c.current, c.start), c.left) << c.current << " from " << c.start;
  }
}

}  // namespace
}  // namespace qel
