/*
 * Drives the "Properties" command from the item verbs down to the outgoing D-Bus message. The
 * sender is replaced by one that records the message and refuses at once, and the error dialog by
 * one that records the text, so neither a bus nor a window is needed.
 */
#include "ui/kit/FileManagerProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtCore/QStringList>

#include "core/logging/ErrorDialog.h"
#include "model/ShellCommand.h"
#include "shell/ItemVerbs.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// "Properties" of items reaches the file manager with every path as an
// encoded URI, and a refused call is shown as an error.
TEST(FileManagerProperties, PropertiesOfItemsAskTheFileManagerAndReportItsRefusal) {
  std::vector<QDBusMessage> sent;
  SetFileManagerCallSender([&sent](const QDBusMessage& message, const std::function<void(const std::string&)>& onError) {
    sent.push_back(message);
    onError("No such service");
  });
  std::vector<std::string> shownErrors;
  SetErrorDialogHandler([&shownErrors](const std::exception& error, std::string_view, bool) {
    shownErrors.emplace_back(error.what());
  });
  InstallFileManagerProperties();

  // The second name holds the byte 0xff, which never occurs in UTF-8, and a line feed; encoding
  // byte by byte has to give %FF and %0A.
  const std::vector<std::string> paths{"/tmp/a b & c.txt", std::string("/tmp/bad\xff\nname")};
  EXPECT_TRUE(ItemVerbOffered(TShellCommand(TShellAction::saProperties), paths));
  InvokeItemVerb(TShellCommand(TShellAction::saProperties), paths);

  // The replaced handlers refer to local vectors, so they are reset before the first ASSERT, which
  // leaves the function early when it fails.
  SetItemPropertiesHandler({});
  SetErrorDialogHandler({});
  SetFileManagerCallSender({});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].service(), "org.freedesktop.FileManager1");
  EXPECT_EQ(sent[0].member(), "ShowItemProperties");
  ASSERT_EQ(sent[0].arguments().size(), 2);
  EXPECT_EQ(sent[0].arguments()[0].toStringList(),
            (QStringList{"file:///tmp/a%20b%20%26%20c.txt", "file:///tmp/bad%FF%0Aname"}));
  ASSERT_EQ(shownErrors.size(), 1u);
  EXPECT_EQ(shownErrors[0], "The file manager of this desktop cannot show the properties: No such service");
}

}  // namespace
}  // namespace qel
