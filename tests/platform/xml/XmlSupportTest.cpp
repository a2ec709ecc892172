/*
 * Exercises the XML helpers through a fixture that holds a library use and parses in-memory text
 * with one parser reporting to a MessageCollector. The tests cover how the collector keeps
 * messages and the first error, how attributes, child elements and descendants are read, and how
 * text is read as whole and decimal numbers.
 */
#include "platform/xml/XmlSupport.h"

#include "platform/xml/XmlLibrary.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace xml = ormid::platform::xml;

class XmlSupportTest : public ::testing::Test {
protected:
    // Parses `document` with the collector as the error handler; whether the parse ran to its end.
    bool parse(const std::string& document)
    {
        _parser.setErrorHandler(&collector);
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(),
                                                "test");
        // Only a parse that stops with a failure makes this false; recorded errors do not, so
        // tests check the collector separately.
        return !xml::parseFailure([&] { _parser.parse(source); });
    }
    const xercesc::DOMElement& root() { return *_parser.getDocument()->getDocumentElement(); }

    // Declared before the parser, so the library is up before the parser is built and ends only
    // after it is destroyed.
    const xml::XmlLibraryUse library;
    xml::MessageCollector collector;

private:
    xercesc::XercesDOMParser _parser;
};

TEST_F(XmlSupportTest, TheCollectorKeepsTheFirstErrorApartFromEveryMessage)
{
    // The mismatched end tag lets the parse finish but records one error, which is both the first
    // error and the only message.
    ASSERT_TRUE(parse("<a><b></a>"));
    ASSERT_EQ(collector.errorCount(), 1);
    ASSERT_EQ(collector.messages().size(), 1u);
    EXPECT_EQ(collector.firstError(), collector.messages().front());
    // rfind from position 0 matches only at the start, so this checks the message begins with its
    // place.
    EXPECT_EQ(collector.firstError().rfind(L"Line 1, column ", 0), 0u) << "the place comes first";

    collector.clear();
    EXPECT_EQ(collector.errorCount(), 0);
    EXPECT_TRUE(collector.messages().empty());
    EXPECT_TRUE(collector.firstError().empty());
}

TEST_F(XmlSupportTest, AWellFormedDocumentLeavesNoError)
{
    ASSERT_TRUE(parse("<a x='1'/>"));
    EXPECT_EQ(collector.errorCount(), 0);
    EXPECT_TRUE(collector.firstError().empty());
    EXPECT_EQ(xml::attribute(root(), u"x"), L"1");
    EXPECT_EQ(xml::attribute(root(), u"y"), std::nullopt);
}

TEST_F(XmlSupportTest, ChildElementsAreTheElementsDirectlyBelowInOrder)
{
    // Text, a comment and a nested element show that childElements skips non-elements and
    // grandchildren, while countDescendants still finds c.
    ASSERT_TRUE(parse("<root>text<b/><!-- note --><a><c/></a>more<b/></root>"));
    std::vector<std::wstring> names;
    for (const xercesc::DOMElement* child : xml::childElements(root()))
        names.push_back(xml::tagName(*child));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b", L"a", L"b"})) << "no text, no comment, no grandchild";
    EXPECT_EQ(xml::tagName(root()), L"root");
    EXPECT_EQ(xml::countDescendants(root(), u"c"), 1u) << "descendants reach below the children";
}

TEST(XmlNumbersTest, NumbersAreReadAsTheFilesWriteThem)
{
    struct Case {
        const wchar_t* text;
        std::optional<int> whole;
        std::optional<double> decimal;
    };
    // Nothing means the reader refuses the text: "99999999999" is too large for a whole number yet
    // a valid decimal, "1e999" overflows both, and spaces or a non-ASCII digit are refused by
    // either.
    const Case cases[] = {
        {L"12", 12, 12.0},
        {L"+12", 12, 12.0},
        {L"-7", -7, -7.0},
        {L"2.5", std::nullopt, 2.5},
        {L"1e3", std::nullopt, 1000.0},
        {L" 1", std::nullopt, std::nullopt},
        {L"1 ", std::nullopt, std::nullopt},
        {L"+-1", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
        {L"nan", std::nullopt, std::nullopt},
        {L"inf", std::nullopt, std::nullopt},
        {L"99999999999", std::nullopt, 99999999999.0},
        {L"1e999", std::nullopt, std::nullopt},
        {L"\x0661", std::nullopt, std::nullopt}, // a digit of another script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text #" << (&c - cases));
        EXPECT_EQ(xml::readWholeNumber(c.text), c.whole);
        EXPECT_EQ(xml::readDecimal(c.text), c.decimal);
    }
    EXPECT_EQ(xml::readDecimalFloat(L"1e39"), std::nullopt) << "beyond a float's range";
    EXPECT_EQ(xml::readDecimalFloat(L"0.5"), 0.5f);
}

} // namespace
