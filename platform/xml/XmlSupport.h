#pragma once

// What the readers of XML files share in their use of the XML library (the hardware table, the
// profiles, the emulated-hardware description): text conversion, the collection of the parser's
// messages, element and attribute access, the settings that make a parser safe for files from
// anywhere, and the reading of numbers written in the files. Every function here needs the library
// up: its caller holds an XmlLibraryUse (XmlLibrary.h). Callable from any thread.

#include "platform/xml/XmlLibrary.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::platform::xml {

// XML text to wide text and back; a null pointer is the empty text.
std::wstring toWide(const XMLCh* text);
std::u16string toXml(std::wstring_view text);

// Collects every warning, error and fatal error of a parse as "Line %d, column %d, message "
// followed by the parser's message, and keeps the first error apart. Never throws, so a parse
// always runs to its end.
class MessageCollector : public xercesc::HandlerBase {
public:
    void warning(const xercesc::SAXParseException& problem) override { handler(problem); }
    void error(const xercesc::SAXParseException& problem) override { countError(problem); }
    void fatalError(const xercesc::SAXParseException& problem) override { countError(problem); }

    const std::vector<std::wstring>& messages() const { return _messages; }
    // The text of the first error or fatal error since the last clear(); empty when there was none.
    const std::wstring& firstError() const { return _firstError; }
    // Errors and fatal errors since the last clear(); the parser does not count those of a schema.
    int errorCount() const { return _errors; }
    void clear()
    {
        _messages.clear();
        _firstError.clear();
        _errors = 0;
    }

    // Stores the text of one problem.
    virtual void handler(const xercesc::SAXParseException& problem);

protected:
    // "Line %d, column %d, message " with the problem's place, followed by the parser's message.
    static std::wstring describe(const xercesc::SAXParseException& problem);

private:
    // "Line %d, column %d, message " with the problem's place.
    static std::wstring placeOf(const xercesc::SAXParseException& problem);
    void countError(const xercesc::SAXParseException& problem);

    std::vector<std::wstring> _messages;
    std::wstring _firstError;
    int _errors = 0;
};

// Runs a parse. Some malformed files (a declaration of an unknown XML version, for one) make the
// XML library throw out of its parse instead of reporting an error; such an exception becomes its
// text here. Nothing when the parse ran to its end (its errors, if any, went to its handler).
[[nodiscard]] std::optional<std::wstring> parseFailure(const std::function<void()>& parse);

// The safeguards of a DOM parser that reads files from anywhere: it fetches no external DTD, entity
// or schema, and expands at most a few entities, so a document can neither reach other files or
// the network nor blow up in memory. `security` must live as long as the parser uses it.
void restrictParser(xercesc::XercesDOMParser& parser, xercesc::SecurityManager& security);

// The value of the element's attribute; nothing when the element has no such attribute.
std::optional<std::wstring> attribute(const xercesc::DOMElement& element, const XMLCh* name);

// How many elements of that name stand below `element` (among all its descendants).
XMLSize_t countDescendants(const xercesc::DOMElement& element, const XMLCh* name);

// The first element of that name below `element`, or null.
const xercesc::DOMElement* firstDescendant(const xercesc::DOMElement& element, const XMLCh* name);

// The element's tag name.
std::wstring tagName(const xercesc::DOMElement& element);

// The element children of a node, in order.
std::vector<const xercesc::DOMElement*> childElements(const xercesc::DOMNode& node);

// Numbers as the files hold them, whatever the user's locale: an optional sign and decimal digits,
// for the decimal kinds also a fraction and an exponent, and nothing else (no blanks). A value
// that is out of range, infinite or not a number is no number.
std::optional<int> readWholeNumber(std::wstring_view text);
std::optional<double> readDecimal(std::wstring_view text);
std::optional<float> readDecimalFloat(std::wstring_view text);

} // namespace ormid::platform::xml
