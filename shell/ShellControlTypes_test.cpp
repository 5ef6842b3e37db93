#include "shell/ShellControlTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// A program's before-command callback: refuses deleting from a context
// menu, lets everything else through.
void ShellControlTypesTestRefuseMenuDelete(TBeforeCommandEventArgs& args) {
  if (args.CommandSource == TCommandSource::ContextMenu && args.Command == TShellAction::saDelete) args.Cancel = true;
}

TEST(ShellControlTypesTest, ABeforeCommandCallbackRefusesThroughTheArguments) {
  struct Case {
    std::string_view Verb;
    TCommandSource Source;
    bool Cancelled;
  };
  const Case cases[] = {
      {"delete", TCommandSource::ContextMenu, true},
      {"&Delete", TCommandSource::ContextMenu, true},
      {"delete", TCommandSource::Keyboard, false},
      {"copy", TCommandSource::ContextMenu, false},
  };
  const TBeforeCommandFunc callback = ShellControlTypesTestRefuseMenuDelete;
  for (const auto& c : cases) {
    TShellCommand command = c.Verb;
    TBeforeCommandEventArgs args(command, nullptr, c.Source);
    // The arguments hold their own copy of the command.
    command.Destination = "/changed";
    EXPECT_EQ(args.Command.Destination, "");
    EXPECT_FALSE(args.Cancel);
    callback(args);
    EXPECT_EQ(args.Cancel, c.Cancelled) << c.Verb;
  }
}

}  // namespace
}  // namespace qel
