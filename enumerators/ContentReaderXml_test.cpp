/*
 * Checks the reader against an independent parser and against broken input. The first test builds
 * random well-formed parts, walks each with pugixml and with the reader, and compares the two
 * walks as text; the reader gets the same bytes in several block sizes. Both walks write through
 * TXmlTrace, so it makes no difference how either side splits a text into pieces or nodes. The
 * second test feeds malformed parts and expects an error that names the part.
 */
#include "enumerators/ContentReaderXml.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Exceptions.h"

namespace qel {
namespace {

// The part's bytes in blocks of the given sizes, in turn, so that every
// construct is also split between two blocks somewhere.
TContentXmlSource BlockSource(std::string bytes, std::vector<std::size_t> blockSizes) {
  // The lambda owns the bytes and hands out views of them, so a view holds as long as the source
  // does. Once the offset reaches the end, the block is empty, which the reader takes as the end
  // of the part. A block size of 0 would therefore end it early, and the list of sizes must not be
  // empty.
  return [bytes = std::move(bytes), sizes = std::move(blockSizes), at = std::size_t{0},
          turn = std::size_t{0}]() mutable {
    const std::size_t size = std::min(sizes[turn++ % sizes.size()], bytes.size() - at);
    const std::string_view block = std::string_view(bytes).substr(at, size);
    at += size;
    return block;
  };
}

// Start tags with their attributes, text and end tags as one line each;
// adjacent text joined.
class TXmlTrace {
 public:
  void Start(std::string_view name, const std::string& attributes) {
    Flush();
    fTrace += "<" + std::string(name) + attributes + ">\n";
  }
  void End(std::string_view name) {
    Flush();
    fTrace += "</" + std::string(name) + ">\n";
  }
  // Text is only collected here; the next tag or the end writes it as one line. Empty text leaves
  // no line, so an empty CDATA node of the tree needs no counterpart from the reader.
  void Text(std::string_view text) { fText += text; }
  std::string Finish() {
    Flush();
    return fTrace;
  }

 private:
  void Flush() {
    if (!fText.empty()) fTrace += "'" + fText + "'\n";
    fText.clear();
  }
  std::string fTrace;
  std::string fText;
};

std::string TraceOfReader(const std::string& xml, std::vector<std::size_t> blockSizes) {
  TContentXmlReader reader(BlockSource(xml, std::move(blockSizes)), "part.xml");
  TXmlTrace trace;
  for (;;) {
    switch (reader.Next()) {
      case TContentXmlReader::TToken::tkStartElement:
        trace.Start(reader.LocalName(), "a=" + std::string(reader.Attribute("x:a")));
        break;
      case TContentXmlReader::TToken::tkEndElement: trace.End(reader.LocalName()); break;
      case TContentXmlReader::TToken::tkText: trace.Text(reader.Text()); break;
      case TContentXmlReader::TToken::tkEndOfPart: return trace.Finish();
    }
  }
}

// The same walk over the tree a DOM parser builds with its default options.
std::string TraceOfDom(const std::string& xml) {
  pugi::xml_document document;
  // A trace begins with a tag or a quoted text, so this result can't be mistaken for one.
  if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default)) return "not parsed";
  TXmlTrace trace;
  const auto localName = [](const pugi::xml_node& node) {
    const std::string_view name = node.name();
    return name.substr(name.find(':') == name.npos ? 0 : name.find(':') + 1);
  };
  // Holds the elements whose end is still to be written, in place of recursion. When a node has no
  // next sibling, its ancestors are closed one after another until one of them has.
  std::vector<pugi::xml_node> path;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      trace.Start(localName(node), "a=" + std::string(node.attribute("x:a").value()));
      if (node.first_child()) {
        path.push_back(node);
        node = node.first_child();
        continue;
      }
      trace.End(localName(node));
    } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      trace.Text(node.value());
    }
    while (!node.next_sibling() && !path.empty()) {
      node = path.back();
      path.pop_back();
      trace.End(localName(node));
    }
    node = node.next_sibling();
  }
  return trace.Finish();
}

// Well-formed parts made of everything a document's XML may hold.
class TXmlGenerator {
 public:
  explicit TXmlGenerator(unsigned start) : fRandom(start) {}

  std::string Document() {
    std::string xml = Pick({"", "\xEF\xBB\xBF"}) + Pick({"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"}) +
                      Pick({"", "<!DOCTYPE d [ <!ENTITY e \"x\"> ]>", "<!-- head -->\n"});
    Element(xml, 0);
    return xml + Pick({"", "\n", "<!-- tail -->"});
  }

 private:
  std::string Pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Below(choices.size()));
  }
  std::size_t Below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(fRandom); }

  void Text(std::string& xml) {
    // Neighbouring picks may join into something new: "\r" followed by "\n" is read as one line
    // end, not two.
    for (std::size_t i = Below(6); i > 0; --i)
      xml += Pick({"a", "word ", " ", "\t", "\r\n", "\r", "\n", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;",
                   "&#65;", "&#x263A;", "&#x1F600;", "&nbsp;", "&", "\xC3\xBC", ">", "]]", "'\"", "  \n  "});
  }

  void Element(std::string& xml, int depth) {
    const std::string name = Pick({"p", "w:t", "x:r", "text:span", "a"});
    xml += "<" + name;
    if (Below(2) == 0) {
      xml += Pick({" ", "\n", "\t"}) + std::string("x:a") + Pick({"=", " = "});
      const std::string quote = Pick({"\"", "'"});
      xml += quote;
      // The value may hold the other kind of quote but not its own, which would end it.
      for (std::size_t i = Below(4); i > 0; --i)
        xml += Pick({"v", " ", "\t", "\r\n", "\n", "&amp;", "&#10;", "&#x41;", quote == "\"" ? "'" : "\"", ">", "/"});
      xml += quote;
    }
    if (Below(2) == 0) xml += " other=\"o\"";
    // An element at depth 5 closes itself, so recursion stops after six levels, with the root at
    // 0. Further up about one in five does so.
    if (depth > 4 || Below(5) == 0) {
      xml += Pick({"/>", " />"});
      return;
    }
    xml += ">";
    for (std::size_t i = Below(5); i > 0; --i) {
      switch (Below(6)) {
        case 0: Element(xml, depth + 1); break;
        // The pick "]]" yields "]]]]>", where the last three characters close the section and the
        // first two are its text.
        case 1: xml += "<![CDATA[" + Pick({"", "raw <b> &amp;", "x\r\ny", "]]", "]"}) + "]]>"; break;
        case 2: xml += Pick({"<!-- c -->", "<?pi data?>", "<!---->"}); break;
        default: Text(xml); break;
      }
    }
    xml += "</" + name + Pick({">", " >", "\n>"});
  }

  std::mt19937 fRandom;
};

// The reader sees the elements, attributes and text that a DOM parser sees
// in the same part, however the part's bytes come in.
TEST(ContentReaderXml, ReadsWhatADomParserReads) {
  // The fixed start value gives the same parts on each run, so a failure can be repeated.
  TXmlGenerator generator(20261217);
  // Large blocks, single bytes, and a cycle of unequal sizes that moves the cuts about within the
  // markup.
  const std::vector<std::vector<std::size_t>> blockings = {{1 << 16}, {1}, {3, 1, 7, 2}};
  for (int i = 0; i < 400; ++i) {
    const std::string xml = generator.Document();
    const std::string expected = TraceOfDom(xml);
    ASSERT_NE(expected, "not parsed") << xml;
    for (const auto& blocks : blockings) ASSERT_EQ(TraceOfReader(xml, blocks), expected) << xml;
  }
}

TEST(ContentReaderXml, MalformedPartsRaiseNamingThePart) {
  // The empty part and the one with only a declaration fail because no element was seen; "< a/>"
  // fails because the name must follow the "<" directly.
  const char* cases[] = {
      "", "<?xml version=\"1.0\"?>", "<a>", "<a></b>", "<a>text", "</a>", "<a x=\"1></a>", "<a x=1></a>",
      "<a x></a>", "<a><!-- open</a>", "<a><![CDATA[open</a>", "< a/>", "<a/></a>", "<a><!bogus></a>",
  };
  for (const char* xml : cases) {
    try {
      (void)TraceOfReader(xml, {1 << 16});
      ADD_FAILURE() << "no error: " << xml;
    } catch (const EOSError& error) {
      EXPECT_TRUE(error.Message().starts_with("part.xml: ")) << error.Message();
    }
  }
}

}  // namespace
}  // namespace qel
