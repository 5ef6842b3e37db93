#pragma once
// A context menu for tests: a fixed list of verbs (open as default, open
// with, copy, cut, a greyed paste, delete, rename, an extended copy-path and
// a "Send to" submenu) that records every invocation and every query, and
// fails on request.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "shell/ContextMenuVerbs.h"

namespace qel::testing {

class TRecordingContextMenu : public TVerbContextMenu {
 public:
  struct TQuery {
    std::uint32_t IndexMenu, IdCmdFirst, IdCmdLast, Flags;
  };

  TRecordingContextMenu() : TVerbContextMenu(StandardVerbs()) {}

  // Offsets: open 0, openas 1, copy 2, cut 3, paste 4, delete 5, rename 6,
  // copypath 7, mail 8, zip 9.
  static std::vector<TContextMenuVerb> StandardVerbs() {
    auto verb = [](std::string name, std::string caption) {
      TContextMenuVerb entry;
      entry.Verb = std::move(name);
      entry.Caption = std::move(caption);
      entry.HelpText = "Help on " + entry.Verb;
      return entry;
    };
    std::vector<TContextMenuVerb> verbs;
    verbs.push_back(verb("open", "&Open"));
    verbs.back().Default = true;
    verbs.push_back(verb("openas", "Open wit&h..."));
    verbs.push_back(TContextMenuVerb::MakeSeparator());
    verbs.push_back(verb("copy", "&Copy"));
    verbs.push_back(verb("cut", "Cu&t"));
    verbs.push_back(verb("paste", "&Paste"));
    verbs.back().Enabled = false;
    verbs.push_back(TContextMenuVerb::MakeSeparator());
    verbs.push_back(verb("delete", "&Delete"));
    verbs.push_back(verb("rename", "&Rename"));
    verbs.push_back(verb("copypath", "Cop&y as Path"));
    verbs.back().Extended = true;
    verbs.push_back(TContextMenuVerb::MakeSeparator());
    TContextMenuVerb sendTo;
    sendTo.Caption = "Se&nd to";
    sendTo.SubVerbs.push_back(verb("mail", "Mail recipient"));
    sendTo.SubVerbs.push_back(verb("zip", "Compressed folder"));
    verbs.push_back(std::move(sendTo));
    return verbs;
  }

  HRESULT QueryContextMenu(TQelMenuItem& menu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                           std::uint32_t idCmdLast, std::uint32_t flags) override {
    Queries.push_back({indexMenu, idCmdFirst, idCmdLast, flags});
    if (QueryResult < 0) return QueryResult;
    return TVerbContextMenu::QueryContextMenu(menu, indexMenu, idCmdFirst, idCmdLast, flags);
  }

  std::vector<TQuery> Queries;
  std::vector<TContextMenuInvocation> Invocations;
  // A failure here makes every query fail.
  HRESULT QueryResult = S_OK;
  // Runs inside RunVerb when set (to throw, say); its answer counts.
  std::function<HRESULT(const TContextMenuInvocation&)> OnRun;

 protected:
  HRESULT RunVerb(const TContextMenuVerb&, const TContextMenuInvocation& invocation) override {
    Invocations.push_back(invocation);
    return OnRun ? OnRun(invocation) : S_OK;
  }
};

}  // namespace qel::testing
