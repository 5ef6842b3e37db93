#include "core/Object.h"

#include <gtest/gtest.h>

#include "core/Core.h"
#include "core/Generics.h"

namespace qel {
namespace {

class IShape : public virtual IInterface {
 public:
  virtual int Corners() const = 0;
};
class INamed : public virtual IInterface {
 public:
  virtual std::string Name() const = 0;
};
class IUnrelated : public virtual IInterface {};

class TSquare : public TInterfacedObject, public virtual IShape, public virtual INamed {
 public:
  int Corners() const override { return 4; }
  std::string Name() const override { return "square"; }
};

// A wrapper that adds a name of its own and forwards everything else.
class TLabelledShape : public TInterfaceDecorator<IShape>, public virtual INamed {
 public:
  using TInterfaceDecorator::TInterfaceDecorator;
  std::string Name() const override { return "label"; }
};

TEST(Supports, FindsOwnInterfacesAndNothingElse) {
  const std::shared_ptr<IShape> square = New<TSquare>();
  ASSERT_NE(Supports<INamed>(square), nullptr);
  EXPECT_EQ(Supports<INamed>(square)->Name(), "square");
  EXPECT_EQ(Supports<IUnrelated>(square), nullptr);
  EXPECT_EQ(Supports<INamed>(std::shared_ptr<IShape>()), nullptr);
}

TEST(InterfaceDecorator, AnswersOwnInterfacesFirstThenTheDecoratedObject) {
  const std::shared_ptr<IShape> square = New<TSquare>();
  const auto decorator = std::make_shared<TLabelledShape>(square);

  // Its own interface wins over the decorated object's.
  EXPECT_EQ(Supports<INamed>(decorator)->Name(), "label");
  // An interface only the decorated object has is answered by that very object.
  EXPECT_EQ(Supports<IShape>(std::static_pointer_cast<IInterfaceDecorator>(decorator)), square);
  EXPECT_EQ(Supports<IUnrelated>(decorator), nullptr);
}

TEST(InterfaceDecorator, ReleasingTheLastReferenceReleasesTheDecoratedObjectOnce) {
  std::weak_ptr<IShape> watched;
  {
    std::shared_ptr<IShape> square = New<TSquare>();
    watched = square;
    auto decorator = std::make_shared<TLabelledShape>(std::move(square));
    EXPECT_EQ(watched.use_count(), 1);
  }
  EXPECT_TRUE(watched.expired());
}

TEST(ClassName, IsTheUnqualifiedClassName) {
  EXPECT_EQ(TSquare().ClassName(), "TSquare");
  EXPECT_EQ(ShortTypeName(typeid(TInterfaceDecorator<IShape>)), "TInterfaceDecorator<qel::(anonymous namespace)::IShape>");
}

}  // namespace
}  // namespace qel
