/*
 * Helpers over the Xerces-C DOM and SAX interfaces, shared by the XML readers. Numbers go through
 * asciiText and readNumber, which narrow the text to ASCII and hand it to std::from_chars, so the
 * user's locale never affects them. MessageCollector sends warnings to handler and errors to
 * countError, which also counts them and keeps the first; both swallow their own failures.
 * parseFailure turns the library's escaping exceptions into text.
 */
#include "platform/xml/XmlSupport.h"

#include "platform/text/CodePage.h"
#include "platform/text/Format.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace ormid::platform::xml {

namespace {

// Entity expansions a document may make; the system's files need none.
constexpr XMLSize_t kEntityExpansionLimit = 100;

// The text as plain ASCII for the number parsers; nothing when it holds anything else.
std::optional<std::string> asciiText(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    // A NUL, a negative value where wchar_t is signed, or anything past 0x7F rejects the whole
    // text, so an accented letter or a full-width digit gives no number.
    for (const wchar_t c : text) {
        if (c <= 0 || c > 0x7F)
            return std::nullopt;
        narrow += static_cast<char>(c);
    }
    return narrow;
}

// The number filling the whole text, or nothing. A leading "+" is accepted as a sign.
template <typename Number>
std::optional<Number> readNumber(std::wstring_view text)
{
    const std::optional<std::string> ascii = asciiText(text);
    if (!ascii || ascii->empty())
        return std::nullopt;
    std::string_view digits(*ascii);
    // std::from_chars takes no '+', so one is stripped here. The next check rejects "+-5", which
    // would otherwise reach from_chars as "-5" and read as -5.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-' || digits.front() == '+')
            return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value too large for Number gives result_out_of_range, and trailing text fails the end
    // check: "12a" stops at 'a' and is rejected.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // For the decimal kinds from_chars accepts "inf" and "nan"; this check drops them.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

} // namespace

std::wstring toWide(const XMLCh* text)
{
    if (!text)
        return {};
    // The system's narrow text is UTF-8, so the way through it loses nothing.
    return platform::text::utf16ToWide(std::u16string_view(text));
}

std::u16string toXml(std::wstring_view text) { return platform::text::wideToUtf16(text); }

// Catches everything, so no exception leaves the handler into the parser. countError calls this
// virtual too, so an override sees errors as well as warnings.
void MessageCollector::handler(const xercesc::SAXParseException& problem)
{
    try {
        _messages.push_back(describe(problem));
    } catch (...) {
        // Out of memory: the parser's own error count still tells that the parse failed.
    }
}

void MessageCollector::countError(const xercesc::SAXParseException& problem)
{
    // The error is counted before any allocation, so the count holds even when describe runs out
    // of memory. If the first error's text fails, a later error's text becomes firstError.
    ++_errors;
    handler(problem);
    if (_firstError.empty()) {
        try {
            _firstError = describe(problem);
        } catch (...) {
            // Out of memory: the error count still tells that the parse failed.
        }
    }
}

std::wstring MessageCollector::describe(const xercesc::SAXParseException& problem)
{
    return placeOf(problem) + toWide(problem.getMessage());
}

std::wstring MessageCollector::placeOf(const xercesc::SAXParseException& problem)
{
    // Line and column are cast to int. A failed format leaves an empty prefix rather than
    // throwing.
    return text::format(L"Line %d, column %d, message ", static_cast<int>(problem.getLineNumber()),
                        static_cast<int>(problem.getColumnNumber()))
        .value_or(std::wstring());
}

std::optional<std::wstring> parseFailure(const std::function<void()>& parse)
{
    // Only these four library exception kinds are caught; any other propagates to the caller.
    try {
        parse();
        return std::nullopt;
    } catch (const xercesc::XMLException& exception) {
        return toWide(exception.getMessage());
    } catch (const xercesc::DOMException& exception) {
        return toWide(exception.getMessage());
    } catch (const xercesc::SAXException& exception) {
        return toWide(exception.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        return std::wstring(L"Out of memory.");
    }
}

void restrictParser(xercesc::XercesDOMParser& parser, xercesc::SecurityManager& security)
{
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser.setSecurityManager(&security);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
}

std::optional<std::wstring> attribute(const xercesc::DOMElement& element, const XMLCh* name)
{
    // getAttribute returns the empty text for a missing attribute, so the node is looked up first
    // to tell an absent attribute from an empty one.
    if (!element.getAttributeNode(name))
        return std::nullopt;
    return toWide(element.getAttribute(name));
}

XMLSize_t countDescendants(const xercesc::DOMElement& element, const XMLCh* name)
{
    // The list holds the matching descendants in document order, not the element itself.
    const xercesc::DOMNodeList* list = element.getElementsByTagName(name);
    return list ? list->getLength() : 0;
}

const xercesc::DOMElement* firstDescendant(const xercesc::DOMElement& element, const XMLCh* name)
{
    const xercesc::DOMNodeList* list = element.getElementsByTagName(name);
    if (!list || list->getLength() == 0)
        return nullptr;
    // The cast holds because a tag-name list contains only elements.
    return static_cast<const xercesc::DOMElement*>(list->item(0));
}

std::wstring tagName(const xercesc::DOMElement& element) { return toWide(element.getTagName()); }

std::vector<const xercesc::DOMElement*> childElements(const xercesc::DOMNode& node)
{
    std::vector<const xercesc::DOMElement*> elements;
    // Text, comment and other non-element children are skipped.
    for (const xercesc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
            elements.push_back(static_cast<const xercesc::DOMElement*>(child));
    return elements;
}

std::optional<int> readWholeNumber(std::wstring_view text) { return readNumber<int>(text); }

std::optional<double> readDecimal(std::wstring_view text) { return readNumber<double>(text); }

std::optional<float> readDecimalFloat(std::wstring_view text) { return readNumber<float>(text); }

} // namespace ormid::platform::xml
