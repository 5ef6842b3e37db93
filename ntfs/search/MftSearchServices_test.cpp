/*
 * Registers the services, builds the global container and checks by pointer that repeated
 * resolves, the static instance and the search container lead to one engine.
 */
#include "ntfs/search/MftSearchServices.h"

#include <gtest/gtest.h>

#include "model/PresenterIDs.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchContainer.h"
#include "options/locator/ServiceLocator.h"

namespace qel {
namespace {

TEST(MftSearchServices, OneEngineForEveryResolveRegisteredForTheResults) {
  // Both registrations come before Build, so that the built container knows the engine and the
  // other services.
  RegisterMftSearchServices();
  RegisterMftServices();
  TQelGlobalContainer::Build();

  const auto first = TQelGlobalContainer::Resolve<ISearch>();
  EXPECT_NE(std::dynamic_pointer_cast<TMftSearch>(first), nullptr);
  EXPECT_EQ(TQelGlobalContainer::Resolve<ISearch>(), first);
  EXPECT_EQ(TMftSearch::Instance(), std::dynamic_pointer_cast<IMftSearch>(first));

  const auto container = TQelGlobalContainer::Resolve<ISearchContainer>();
  ASSERT_NE(std::dynamic_pointer_cast<TMftSearchContainer>(container), nullptr);
  EXPECT_EQ(TQelGlobalContainer::Resolve<ISearchContainer>(), container);
  // The container finds the engine under the ID of the results presenter, and hands out the
  // engine's own roots object.
  EXPECT_EQ(container->GetSearch(presenter_ids::Results), first);
  EXPECT_EQ(container->GetSearchRoots(), first->GetSearchRoots());
}

}  // namespace
}  // namespace qel
