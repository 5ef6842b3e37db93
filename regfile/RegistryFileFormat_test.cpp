/*
 * Checks the text format and the name and string conversions beneath it. The format tests build a
 * TRegKeyNode tree, write it with FormatRegFile and compare the text, or read text with
 * ParseRegFile and inspect the tree; the round-trip test does both in turn. Error cases compare
 * just the line number at the start of the message, so the wording of reasons can change freely.
 * The last two tests call the functions of RegistryText.h directly. Each test builds its own trees
 * and shares nothing but the constant sample data.
 */
#include "regfile/RegistryFileFormat.h"

#include <gtest/gtest.h>

#include <vector>

#include "regfile/RegistryText.h"

namespace qel::platform {
namespace {

// 7 has no common factor with 256, so the first 256 entries take on every byte value once. Entry
// 37, for example, is 259 and is stored as 3.
const std::vector<std::uint8_t> kBytes300 = [] {
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}();

// Mixes ASCII with characters of two and three UTF-8 bytes, so the multi-string case covers more
// than one encoded length.
const std::vector<std::string> kItems{"first", "zweite Zeile äö", "日本"};

// Label just identifies the case in a failure message. Name is the value's name, where an empty
// one means the default value.
struct TRoundTripCase {
  const char* Label;
  std::string Name;
  TRegValue Value;
};

TEST(RegistryFileFormatTest, EveryKindOfValueReadsBackUnchanged) {
  // The cases cover each branch of FormatValue. Text with line breaks, without its NUL or with a
  // NUL inside must fall back to hex(1), the two-byte dword to hex(4), and the unknown type to
  // hex(1234). The odd names check that quotes, "=", backslashes and brackets in a name do not
  // confuse the line parser.
  const std::vector<TRoundTripCase> cases{
      {"plain text", "Text", TRegValue::FromString("hello")},
      {"escapes", "Quoted", TRegValue::FromString(R"(say "hi" \ C:\path\ "")")},
      {"empty text", "Empty", TRegValue::FromString("")},
      {"non-ASCII text", "Unicode", TRegValue::FromString("Grüße – 日本 😀")},
      {"text that is not UTF-8", "Raw", TRegValue::FromString("a\xff\xfe b")},
      {"text with line breaks", "Lines", TRegValue::FromString("one\r\ntwo\nthree")},
      {"text without its NUL", "Unterminated",
       TRegValue::FromBinary(std::vector<std::uint8_t>{'a', 0}, REG_SZ)},
      {"text with a NUL inside", "Nul",
       TRegValue::FromBinary(std::vector<std::uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0}, REG_SZ)},
      {"expandable text", "Expand", TRegValue::FromString("%HOME%\\x \"q\"", REG_EXPAND_SZ)},
      {"multi-string", "Multi", TRegValue::FromMultiString(kItems)},
      {"empty multi-string", "NoItems", TRegValue::FromMultiString({})},
      {"dword", "Count", TRegValue::FromDWord(42)},
      {"largest dword", "Max", TRegValue::FromDWord(0xFFFFFFFFu)},
      {"dword of odd size", "Short", TRegValue::FromBinary(std::vector<std::uint8_t>{1, 2}, REG_DWORD)},
      {"qword", "Big", TRegValue::FromQWord(0x0123456789ABCDEFull)},
      {"binary", "Data", TRegValue::FromBinary(std::vector<std::uint8_t>{0, 1, 0xab, 0xff})},
      {"empty binary", "Nothing", TRegValue::FromBinary({})},
      {"long binary over continued lines", "Long", TRegValue::FromBinary(kBytes300)},
      {"type without a name", "None", TRegValue::FromBinary(std::vector<std::uint8_t>{9}, REG_NONE)},
      {"unknown type", "Odd", TRegValue::FromBinary(std::vector<std::uint8_t>{1, 2, 3}, 0x1234)},
      {"default value", "", TRegValue::FromString("default")},
      {"name with = and quotes", R"(a="b"=c\d)", TRegValue::FromString("=")},
      {"name with brackets", "[x]", TRegValue::FromDWord(1)},
  };
  for (const auto& test : cases) {
    TRegKeyNode root;
    root.Create(std::vector<std::string>{"Software", "Key"}).SetValue(test.Name, test.Value);
    const auto text = FormatRegFile(root, "HKEY_CURRENT_USER");
    TRegKeyNode back;
    // Fatal, because the lookups below make no sense on a half-read tree. The written text is
    // printed to show which form failed.
    ASSERT_EQ(ParseRegFile(text, "HKEY_CURRENT_USER", back), std::nullopt) << test.Label << "\n" << text;
    const auto* key = back.Find(std::vector<std::string>{"Software", "Key"});
    ASSERT_NE(key, nullptr) << test.Label;
    const auto* value = key->FindValue(test.Name);
    ASSERT_NE(value, nullptr) << test.Label;
    EXPECT_EQ(*value, test.Value) << test.Label << "\n" << text;
    // FindValue ignores case, so this comparison is what shows that the name kept its exact
    // spelling and that no second value appeared.
    EXPECT_EQ(key->ValueNames(), std::vector<std::string>{test.Name}) << test.Label;
  }
}

// Compares the whole text, so it fixes the order and the blank lines as well as the forms.
// "Software" holds no values yet has a section. The qword 42 is 0x2a with its lowest byte first,
// and the text with a line break appears as hex(1).
TEST(RegistryFileFormatTest, WritesTheFormsRegeditWrites) {
  TRegKeyNode root;
  auto& key = root.Create(std::vector<std::string>{"Software", "QEL Software"});
  key.SetValue("", TRegValue::FromString("d"));
  key.SetValue("Path", TRegValue::FromString(R"(C:\a "b")"));
  key.SetValue("Count", TRegValue::FromDWord(42));
  key.SetValue("Big", TRegValue::FromQWord(42));
  key.SetValue("Expand", TRegValue::FromString("%A%", REG_EXPAND_SZ));
  key.SetValue("Lines", TRegValue::FromString("a\nb"));
  // Created after "QEL Software" but expected before it, which shows that subkeys are sorted while
  // values keep their creation order.
  root.Create(std::vector<std::string>{"Software", "Empty"});
  EXPECT_EQ(FormatRegFile(root, "HKEY_CURRENT_USER"),
            "REGEDIT4\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Empty]\n"
            "\n[HKEY_CURRENT_USER\\Software\\QEL Software]\n"
            "@=\"d\"\n"
            "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n"
            "\"Count\"=dword:0000002a\n"
            "\"Big\"=hex(b):2a,00,00,00,00,00,00,00\n"
            "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
            "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n");
}

TEST(RegistryFileFormatTest, LongHexDataStaysWithinEightyColumns) {
  TRegKeyNode root;
  // The value sits on the root itself, so the root's section is written too.
  root.SetValue("Long", TRegValue::FromBinary(kBytes300));
  const auto text = FormatRegFile(root, "HKEY_LOCAL_MACHINE");
  std::size_t lines = 0;
  // Relies on the text ending with a line break: otherwise the last find would give npos and end +
  // 1 would wrap to 0.
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const auto end = text.find('\n', start);
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 1;
  }
  // Makes sure that the data really was broken up. The 300 bytes take 22 on the first line, 25 on
  // each of the next 11 and 3 on the last, which is 13 lines, or 16 with the header, the blank
  // line and the section.
  EXPECT_GT(lines, 10u);
}

TEST(RegistryFileFormatTest, ReadsWhatRegeditAndPeopleWrite) {
  // Gathers what FormatRegFile itself does not write: a byte order mark, CRLF endings, a comment,
  // blanks around "=", upper-case DWORD, a short dword, a trailing comma, and a section whose
  // names differ in case from the earlier one.
  const std::string text =
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\r\n"
      "  \"Spaced\" = \"x\"  \r\n"
      "@=\"default\"\r\n"
      "\"Bin\"=hex:01,02,\\\r\n"
      "  03,04,\\\r\n"
      "  05\r\n"
      "\"Upper\"=DWORD:0000FFFF\r\n"
      "\"Short\"=dword:7\r\n"
      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
      "\"Trailing comma\"=hex:0a,\r\n"
      "\r\n"
      "[hkey_local_machine\\software\\vendor\\Sub]\r\n";
  TRegKeyNode root;
  ASSERT_EQ(ParseRegFile(text, "HKEY_LOCAL_MACHINE", root), std::nullopt);
  const auto* vendor = root.Find(std::vector<std::string>{"software", "VENDOR"});
  ASSERT_NE(vendor, nullptr);
  // The key was found as "VENDOR" but keeps the spelling of the section that created it.
  EXPECT_EQ(vendor->Name(), "Vendor");
  EXPECT_EQ(vendor->FindValue("spaced")->AsString(), "x");
  EXPECT_EQ(vendor->FindValue("")->AsString(), "default");
  EXPECT_EQ(vendor->FindValue("Bin")->Data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(vendor->FindValue("Upper")->AsDWord(), 0xFFFFu);
  EXPECT_EQ(vendor->FindValue("Short")->AsDWord(), 7u);
  EXPECT_EQ(vendor->FindValue("Multi")->AsMultiString(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(vendor->FindValue("Trailing comma")->Data, std::vector<std::uint8_t>{10});
  // The last section spells its parents in lower case; "Sub" being here shows that it reached the
  // same key and made no second one.
  EXPECT_EQ(vendor->SubKeyNames(), std::vector<std::string>{"Sub"});
  EXPECT_EQ(vendor->ValueNames(),
            (std::vector<std::string>{"Spaced", "", "Bin", "Upper", "Short", "Multi", "Trailing comma"}));

  TRegKeyNode empty;
  // An empty text counts as an empty hive and needs no header. The tree can be reused for the next
  // calls because ParseRegFile clears it.
  EXPECT_EQ(ParseRegFile("", "HKEY_CURRENT_USER", empty), std::nullopt);
  EXPECT_EQ(ParseRegFile("REGEDIT4\n", "HKEY_USERS\\.DEFAULT", empty), std::nullopt);
  EXPECT_EQ(ParseRegFile("REGEDIT4\n[HKEY_USERS\\.DEFAULT\\A]\n", "HKEY_USERS\\.DEFAULT", empty),
            std::nullopt);
  // The root path has two parts here, so "A" must land directly below the root.
  EXPECT_NE(empty.FindSubKey("a"), nullptr);
}

TEST(RegistryFileFormatTest, RejectsWhatItCannotPlace) {
  struct TCase {
    const char* Text;
    const char* Line;
  };
  const std::vector<TCase> cases{
      {"Windows Registry Editor Version 5.00\n", "line 1"},
      {"REGEDIT4\n\"a\"=\"b\"\n", "line 2"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n", "line 2"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X\n", "line 2"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\\\X]\n", "line 2"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\\n\"\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\" x\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\" \"b\"\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=dword:123456789\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=dword:\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:1,zz\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:100\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex(q):00\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:01,\\\n", "line 4"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=-\n", "line 3"},
      {"REGEDIT4\n[HKEY_CURRENT_USER]\nname=1\n", "line 3"},
  };
  for (const auto& test : cases) {
    TRegKeyNode root;
    const auto error = ParseRegFile(test.Text, "HKEY_CURRENT_USER", root);
    ASSERT_TRUE(error.has_value()) << test.Text;
    EXPECT_TRUE(error->starts_with(std::string(test.Line) + ":")) << test.Text << " -> " << *error;
  }
}

TEST(RegistryFileFormatTest, NamesWithLineBreaksCannotBeStored) {
  EXPECT_TRUE(IsStorableRegName(R"(any "name" = [x] \ )"));
  EXPECT_FALSE(IsStorableRegName("a\nb"));
  EXPECT_FALSE(IsStorableRegName("a\rb"));
  // The length is given because a view of the bare literal would stop at the NUL and hold just
  // "a".
  EXPECT_FALSE(IsStorableRegName(std::string_view("a\0b", 3)));
}

// The pairs beyond ASCII need the C.UTF-8 locale on the machine: without it UpperCase leaves such
// letters as they are and Ä would not match ä. The last pair checks that two different undecodable
// bytes stay different.
TEST(RegistryTextTest, NamesCompareIgnoringCaseBeyondAscii) {
  EXPECT_TRUE(SameRegistryName("Software", "SOFTWARE"));
  EXPECT_TRUE(SameRegistryName("Äpfel ß", "äPFEL ß"));
  EXPECT_TRUE(SameRegistryName("Ωmega", "ωMEGA"));
  EXPECT_FALSE(SameRegistryName("a", "b"));
  EXPECT_FALSE(SameRegistryName("\xff", "\xfe"));
}

TEST(RegistryTextTest, AnyByteStringSurvivesUtf16) {
  // The broken samples hold a byte that UTF-8 never uses, a stray continuation byte, a lead byte
  // cut off by the end, and a surrogate encoded as three bytes.
  const std::vector<std::string> texts{"", "plain", "äöü 日本 😀", "\xff\x80 broken \xc3", "\xed\xa0\x80"};
  for (const auto& text : texts) EXPECT_EQ(Utf16LeBytesToUtf8(Utf8ToUtf16LeBytes(text)), text);
  // A surrogate pair from outside becomes one code point.
  EXPECT_EQ(Utf16LeBytesToUtf8(std::vector<std::uint8_t>{0x3D, 0xD8, 0x00, 0xDE}), "😀");
}

}  // namespace
}  // namespace qel::platform
