#pragma once
// The desktop folder for the breadcrumb bar's tests: installed before the
// bar is made, gone after it.

#include "shell/DesktopFolder.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"

namespace qel::testing {

class TBreadCrumbDesktop {
 public:
  TBreadCrumbDesktop() {
    TQelItemIdList::ResetSpecialFolderCache();
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
  }
  ~TBreadCrumbDesktop() {
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
    TQelItemIdList::ResetSpecialFolderCache();
  }
  TBreadCrumbDesktop(const TBreadCrumbDesktop&) = delete;
  TBreadCrumbDesktop& operator=(const TBreadCrumbDesktop&) = delete;
};

}  // namespace qel::testing
