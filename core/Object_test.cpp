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

// The same interfaces at other offsets: a class with more bases before them.
class TPadded {
 public:
  virtual ~TPadded() = default;
  char Bytes[40] = {};
};
class TNamedTriangle : public TPadded, public TInterfacedObject, public virtual IShape, public virtual INamed {
 public:
  int Corners() const override { return 3; }
  std::string Name() const override { return "triangle"; }
};

// A base that asks for an interface while it is being built and taken down,
// when the object is still (or again) only that base.
class TSelfChecking : public TInterfacedObject, public virtual IShape {
 public:
  explicit TSelfChecking(bool& pNamedWhileBuilt) { pNamedWhileBuilt = CachedDynamicCast<INamed>(AsShape()) != nullptr; }
  int Corners() const override { return 0; }
  IShape* AsShape() { return this; }
};
class TNamedSelfChecking : public TSelfChecking, public virtual INamed {
 public:
  explicit TNamedSelfChecking(bool& pNamedWhileBuilt) : TSelfChecking(pNamedWhileBuilt) {}
  std::string Name() const override { return "checked"; }
};

TEST(CachedDynamicCast, AnswersAsDynamicCastForEveryClassAndStage) {
  // Alternating classes whose interfaces lie at different offsets, many
  // times over, so that every answer after the first comes from the cache.
  const std::shared_ptr<IShape> square = New<TSquare>();
  const std::shared_ptr<IShape> triangle = New<TNamedTriangle>();
  const std::shared_ptr<IShape> unnamed = New<TSelfChecking>(*std::make_unique<bool>());
  for (int round = 0; round < 3; ++round) {
    for (const auto& shape : {square, triangle, unnamed}) {
      EXPECT_EQ(CachedDynamicCast<INamed>(shape.get()), dynamic_cast<INamed*>(shape.get()));
      EXPECT_EQ(CachedDynamicPointerCast<INamed>(shape), std::dynamic_pointer_cast<INamed>(shape));
      EXPECT_EQ(CachedDynamicCast<IUnrelated>(shape.get()), nullptr);
    }
    EXPECT_EQ(Supports<INamed>(triangle)->Name(), "triangle");
    EXPECT_EQ(Supports<INamed>(square)->Name(), "square");
  }
  // While its base is built the object is no INamed yet, though the same
  // class answers yes once built.
  bool namedWhileBuilt = true;
  const std::shared_ptr<IShape> checked = New<TNamedSelfChecking>(namedWhileBuilt);
  EXPECT_FALSE(namedWhileBuilt);
  EXPECT_EQ(Supports<INamed>(checked)->Name(), "checked");
  bool again = true;
  (void)New<TNamedSelfChecking>(again);
  EXPECT_FALSE(again);
  EXPECT_EQ(CachedDynamicCast<INamed>(static_cast<IShape*>(nullptr)), nullptr);
}

TEST(ClassName, IsTheUnqualifiedClassName) {
  EXPECT_EQ(TSquare().ClassName(), "TSquare");
  EXPECT_EQ(ShortTypeName(typeid(TInterfaceDecorator<IShape>)), "TInterfaceDecorator<qel::(anonymous namespace)::IShape>");
}

}  // namespace
}  // namespace qel
