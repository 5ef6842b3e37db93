// The token parameter of a picture address, taken out for display and kept
// for the download.
#include "columns/ThumbnailAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

TEST(ThumbnailAddress, TheTokenParameterIsTakenOutOfTheAddress) {
  struct TCase {
    std::string Url;
    TThumbnailAddress Split;
  };
  for (const TCase& item : std::vector<TCase>{
           {"https://x.test/a.png", {"https://x.test/a.png", ""}},
           {"https://x.test/a.png?googletoken=abc", {"https://x.test/a.png", "abc"}},
           {"https://x.test/a.png?googletoken=", {"https://x.test/a.png", ""}},
           {"https://x.test/a?sz=64&googletoken=t1", {"https://x.test/a?sz=64", "t1"}},
           {"https://x.test/a?googletoken=t2&sz=64", {"https://x.test/a?sz=64", "t2"}},
           {"https://x.test/a?sz=1&googletoken=t3&b=2#f", {"https://x.test/a?sz=1&b=2#f", "t3"}},
           // Only a whole parameter counts: a path or a longer name is no token.
           {"https://x.test/googletoken=x/a.png", {"https://x.test/googletoken=x/a.png", ""}},
           {"https://x.test/a?mygoogletoken=x", {"https://x.test/a?mygoogletoken=x", ""}},
       }) {
    EXPECT_EQ(SplitThumbnailAddress(item.Url), item.Split) << item.Url;
    EXPECT_EQ(ThumbnailAddressWithoutToken(item.Url), item.Split.Address) << item.Url;
  }
}

}  // namespace
}  // namespace qel
