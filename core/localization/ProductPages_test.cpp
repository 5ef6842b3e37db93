#include <gtest/gtest.h>

#include "core/ProductInfo.h"

namespace qel {
namespace {

TEST(ProductPages, AddressesAreBuiltFromTheSettingsAndTheProductName) {
  const TProductInfoData saved = TProductInfo::Data();
  TProductInfoData data = saved;
  data.Name = "Tolvane";
  data.NameSuffix = " Pro ";
  data.HomeURL = "https://www.example.com";
  data.KnowledgeBaseURL = "https://kb.example.com";
  data.CustomersPortalURL = "https://customers.example.com";
  data.ArticleNumber = 42;
  data.Version = "1.2.3";
  TProductInfo::Set(data);
  EXPECT_EQ(TProductInfo::ProductPage(), "https://www.example.com/tolvane_pro");
  EXPECT_EQ(TProductInfo::KnowledgeBasePage(), "https://kb.example.com/tolvane_pro");
  EXPECT_EQ(TProductInfo::QelSupportURL(),
            "https://customers.example.com/contact.php?article_no=42&version_no=1.2.3&language=EN");
  EXPECT_EQ(TProductInfo::ArticleNumber(), 42);
  TProductInfo::Set(saved);
}

}  // namespace
}  // namespace qel
