#pragma once
// Handles on the elements of a parsed XML document. A lookup that finds nothing gives an empty
// node, and every read on an empty node gives the caller's default, so readers never test for
// absence. Text crosses as Windows-1252 bytes; numbers are read in the "C" locale.
#include <memory>
#include <string>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace formats {

// Keeps the parsed document alive for as long as any wrapper, node or list refers to it.
using XmlDocHandle = std::shared_ptr<_xmlDoc>;

class CXmlNodeList;

class CXmlNode {
public:
    CXmlNode() = default;
    CXmlNode(XmlDocHandle doc, _xmlNode* node);

    bool IsEmpty() const { return node_ == nullptr; }

    // Character data of the node and all its descendants. FALSE on an empty node (text left
    // as it was).
    bool GetText(std::string& text) const;
    // The attribute of that qualified name. A missing attribute gives TRUE and empty text; an
    // empty node or one that is no element gives FALSE.
    bool GetAttribute(const std::string& name, std::string& text) const;

    std::string GetValue() const;
    // Empty attribute text gives the default (empty text when none is given).
    std::string GetAttributeString(const std::string& name,
                                   const char* defaultText = nullptr) const;
    // Exactly "1" or "0"; any other text gives the default.
    bool GetAttributeBool(const std::string& name, bool defaultValue) const;
    // Leading integer of the text as atoi reads it (0 without digits); the default when empty.
    int GetAttributeInt(const std::string& name, int defaultValue) const;
    // Leading real of the text as atof reads it (0.0 without a number); the default, rounded to
    // seven significant digits, when empty.
    double GetAttributeDouble(const std::string& name, double defaultValue) const;

    // First element child with that local name, whatever its namespace. With `create`, a new
    // element of that name is appended when there is none (never on an empty node).
    CXmlNode SelectChild(const std::string& localName, bool create);
    // Qualified name as written in the file.
    std::string GetName() const;
    bool HasChildElements() const;
    CXmlNodeList GetChildElements() const;

private:
    XmlDocHandle doc_;
    _xmlNode* node_ = nullptr;
};

class CXmlNodeList {
public:
    // Holds no list: GetCount gives -1.
    CXmlNodeList() = default;
    CXmlNodeList(XmlDocHandle doc, std::vector<_xmlNode*> items);

    long GetCount() const;
    // An index outside 0 to count-1 gives an empty node.
    CXmlNode GetItem(long index) const;

private:
    XmlDocHandle doc_;
    std::vector<_xmlNode*> items_;
    bool held_ = false;
};

}  // namespace formats
