/*
 * Checks how TVariant maps each kind to its text, its accessors, its 64-bit number and equality.
 * The tables build their values through the implicit constructors, so they also check which kind a
 * bool, a literal or a shared pointer turns into.
 */
#include "model/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/Core.h"

namespace qel {
namespace {

// A small interface object; IDisposable gives AsInterface a second interface to find.
class TVariantTestObject : public TInterfacedObject, public virtual IDisposable {
 public:
  void Dispose() override {}
};

TEST(Variant, EachKindHoldsItsValueAndText) {
  const struct {
    TVariant value;
    TVariantKind kind;
    std::string text;
  } cases[] = {
      {TVariant(), TVariantKind::vkEmpty, ""},
      {TVariant::Null(), TVariantKind::vkNull, ""},
      {true, TVariantKind::vkBoolean, "True"},
      {false, TVariantKind::vkBoolean, "False"},
      {std::int32_t{-7}, TVariantKind::vkInt32, "-7"},
      {std::numeric_limits<std::int64_t>::min(), TVariantKind::vkInt64, "-9223372036854775808"},
      {std::numeric_limits<std::uint64_t>::max(), TVariantKind::vkUInt64, "18446744073709551615"},
      {0.1, TVariantKind::vkDouble, "0.1"},
      {1e300, TVariantKind::vkDouble, "1e+300"},
      {"   ", TVariantKind::vkString, "   "},
      {std::string("Grüße"), TVariantKind::vkString, "Grüße"},
      {New<TVariantTestObject>(), TVariantKind::vkInterface, ""},
      {std::shared_ptr<TVariantTestObject>(), TVariantKind::vkNull, ""},
  };
  // An empty pointer is expected as Null, and text made of spaces must come back untrimmed.
  for (const auto& [value, kind, text] : cases) {
    EXPECT_EQ(value.Kind(), kind) << text;
    EXPECT_EQ(value.ToString(), text) << EnumToString(kind);
    EXPECT_EQ(value.HasValue(), kind != TVariantKind::vkEmpty && kind != TVariantKind::vkNull) << text;
  }
}

TEST(Variant, AccessorsAnswerOnlyForTheirOwnKind) {
  const TVariant number = std::int64_t{42};
  EXPECT_EQ(number.AsInt64(), 42);
  // 42 would fit the other integer kinds too, but the accessors never convert; ToInt64 does that.
  EXPECT_FALSE(number.AsInt32());
  EXPECT_FALSE(number.AsUInt64());
  EXPECT_EQ(number.AsString(), nullptr);
  EXPECT_EQ(number.AsInterface(), nullptr);

  const auto object = New<TVariantTestObject>();
  const TVariant held = object;
  // The value keeps the object as IInterface; the template accessor has to find IDisposable on it
  // and lead back to the same object.
  EXPECT_EQ(held.AsInterface<IDisposable>(), object);
  EXPECT_EQ(TVariant("x").AsInterface<IDisposable>(), nullptr);
}

TEST(Variant, ToInt64TakesIntegersAndBooleansThatFit) {
  EXPECT_EQ(TVariant(true).ToInt64(), 1);
  EXPECT_EQ(TVariant(std::int32_t{-3}).ToInt64(), -3);
  // 2 to the power of 62 fits the signed range, while 2 to the power of 63 is one above its
  // maximum.
  EXPECT_EQ(TVariant(std::uint64_t{1} << 62).ToInt64(), std::int64_t{1} << 62);
  EXPECT_FALSE(TVariant(std::uint64_t{1} << 63).ToInt64());
  EXPECT_FALSE(TVariant(2.0).ToInt64());
  EXPECT_FALSE(TVariant("2").ToInt64());
  EXPECT_FALSE(TVariant::Null().ToInt64());
}

TEST(Variant, EqualOnlyInKindAndValueAndInterfacesBySameObject) {
  const auto object = New<TVariantTestObject>();
  // Both pointers become IInterface pointers when stored, so the type they came in must not matter
  // for equality.
  const std::shared_ptr<IDisposable> sameObjectOtherInterface = object;
  const struct {
    TVariant left;
    TVariant right;
    bool equal;
  } cases[] = {
      {TVariant(), TVariant(), true},
      {TVariant::Null(), TVariant::Null(), true},
      {TVariant(), TVariant::Null(), false},
      {std::int32_t{1}, std::int64_t{1}, false},
      {std::int64_t{1}, std::uint64_t{1}, false},
      {std::int32_t{1}, true, false},
      {1.0, std::int32_t{1}, false},
      {"1", std::int32_t{1}, false},
      {"", TVariant(), false},
      {"abc", std::string("abc"), true},
      {"abc", "ABC", false},
      {std::int64_t{5}, std::int64_t{5}, true},
      {std::nan(""), std::nan(""), false},
      {object, sameObjectOtherInterface, true},
      {object, New<TVariantTestObject>(), false},
  };
  // Equality is checked in both directions. Numbers of different kinds differ even when both are
  // 1, and an empty text differs from Empty.
  for (const auto& [left, right, equal] : cases) {
    EXPECT_EQ(left == right, equal) << EnumToString(left.Kind()) << " " << left.ToString() << " vs "
                                    << EnumToString(right.Kind()) << " " << right.ToString();
    EXPECT_EQ(right == left, equal);
  }
}

}  // namespace
}  // namespace qel
