/*
 * Checks the conversion between option values and key sequences, then drives the real dialog
 * through its widgets. The dialog works on options in a temporary folder and on a hotkey object
 * that merely counts calls, so no X server grab is involved in what is asserted. Options and
 * counters belong to the fixture and outlive the single dialogs, so within a test the counts add
 * up and a later dialog shows what an earlier one applied.
 */
#include "app/window/HotkeyDialog.h"

#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "core/Core.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(HotkeyShortcuts, OptionValuesAndKeySequencesConvertBothWays) {
  struct Case {
    std::uint16_t shortcut;
    QKeySequence sequence;
  };
  // The low byte is the key and the high bits are the modifiers: 0x7B is 0x70 + 11, thus F12, and
  // 0x65 is 0x60 + 5, the keypad's 5. The two Minus cases share one Qt key and differ by
  // KeypadModifier alone, so they fail if either direction loses that flag.
  const Case cases[] = {
      {0x4000 | 'U', QKeySequence(Qt::CTRL | Qt::Key_U)},
      {0x2000 | 0x8000 | 0x7B, QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F12)},
      {0x7B, QKeySequence(Qt::Key_F12)},
      {0x4000 | 0x20, QKeySequence(Qt::CTRL | Qt::Key_Space)},
      {0x4000 | 0x65, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5))},
      {0x4000 | 0xBD, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      {0x4000 | 0x6D, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeySequenceOfHotkey(c.shortcut), c.sequence) << c.shortcut;
    EXPECT_EQ(HotkeyOfKeySequence(c.sequence), c.shortcut) << c.sequence.toString().toStdString();
  }
  EXPECT_TRUE(KeySequenceOfHotkey(17).isEmpty()) << "double Ctrl has no key sequence";
  EXPECT_FALSE(HotkeyOfKeySequence(QKeySequence()).has_value());
  // A key without a code must give no value at all, not one that holds just the Ctrl bit.
  EXPECT_FALSE(HotkeyOfKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Launch0)).has_value());
}

class TCountingHotkeyEvent final : public IQelHotkeyEvent {
 public:
  void RegisterApplicationHotkey() override { ++Registered; }
  void UnRegisterApplicationHotkey() override { ++Unregistered; }
  int Registered = 0;
  int Unregistered = 0;
};

class HotkeyDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }
  // Members are built in this order: the registry root is in place before the options are created,
  // and the folder exists before its path is used for them.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  TCountingHotkeyEvent fHotkey;
};

TEST_F(HotkeyDialogTest, ShowsTheOptionUnregistersWhileOpenAndRegistersWhateverTheOutcome) {
  fOptions->SetActivateShortcut(17);
  {
    THotkeyDialog dialog(fHotkey, fOptions);
    // show() delivers the show event before it returns, so the checks below need no event loop.
    dialog.show();
    EXPECT_TRUE(dialog.CtrlRadioButton().isChecked());
    EXPECT_EQ(fHotkey.Unregistered, 1);
    EXPECT_EQ(dialog.windowTitle(), "Tolvane hotkey");
    qel::testing::SaveScreenshot(dialog, "HotkeyDialog");
    // Typing a combination chooses it; closing without Apply keeps the option.
    dialog.HotkeyEdit().setKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    EXPECT_TRUE(dialog.HotkeyRadioButton().isChecked());
    // Rejecting must register the hotkey too, although nothing was applied; the typed Ctrl+Shift+K
    // is dropped and 17 stays.
    dialog.reject();
    EXPECT_EQ(fOptions->GetActivateShortcut(), 17);
    EXPECT_EQ(fHotkey.Registered, 1);
  }
  {
    THotkeyDialog dialog(fHotkey, fOptions);
    dialog.show();
    dialog.HotkeyEdit().setKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    dialog.ApplyButton().click();
    EXPECT_EQ(fOptions->GetActivateShortcut(), 0x4000 | 0x2000 | 'K');
    EXPECT_FALSE(dialog.isVisible());
    // The second registration in total: one from the rejected dialog, one from this accepted one.
    EXPECT_EQ(fHotkey.Registered, 2);
  }
  {
    THotkeyDialog dialog(fHotkey, fOptions);
    dialog.show();
    EXPECT_TRUE(dialog.HotkeyRadioButton().isChecked());
    EXPECT_EQ(dialog.HotkeyEdit().keySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // The edit still holds Ctrl+Shift+K here, so the 17 expected below shows that the radio button
    // wins over the edit.
    dialog.CtrlRadioButton().click();
    dialog.ApplyButton().click();
    EXPECT_EQ(fOptions->GetActivateShortcut(), 17);
  }
}

TEST_F(HotkeyDialogTest, AnEmptyEditKeepsTheHotkey) {
  fOptions->SetActivateShortcut(0x4000 | 'U');
  THotkeyDialog dialog(fHotkey, fOptions);
  dialog.show();
  // Clearing does not change the radio choice, so Apply takes the custom branch, gets no shortcut
  // from the empty sequence and writes nothing.
  dialog.HotkeyEdit().clear();
  dialog.ApplyButton().click();
  EXPECT_EQ(fOptions->GetActivateShortcut(), 0x4000 | 'U');
}

}  // namespace
}  // namespace qel
