/*
 * Reads names, text and attribute values out of a libxml2 tree through light handles that pair a
 * raw node pointer with a shared hold on its document. The typed attribute readers go through
 * GetAttribute, which finds the name with FindAttribute and converts the value from UTF-8 to
 * Windows-1252; GetText gathers its characters with AppendText and converts them the same way.
 * Children come back as new handles on the same tree, so an element added by SelectChild shows
 * through the other handles on that document.
 */
#include "data_exchange/formats/xml/xml_node.h"

#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "data_exchange/formats/xml/xml_text.h"
#include "platform/c_locale.h"

namespace formats {

namespace {

bool IsElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE;
}

// Character data below `node` in document order. Entity references are not followed: a file
// from an instrument never needs them, and following them invites entity expansion attacks.
void AppendText(const xmlNode* node, std::string& utf8) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (node->content) utf8 += reinterpret_cast<const char*>(node->content);
        return;
    }
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE) return;
    // Walk iteratively: nesting depth is bounded by the parser, but the stack here is not.
    const xmlNode* root = node;
    const xmlNode* cur = node->children;
    while (cur) {
        if (cur->type == XML_TEXT_NODE || cur->type == XML_CDATA_SECTION_NODE) {
            if (cur->content) utf8 += reinterpret_cast<const char*>(cur->content);
        } else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        // Climbs until a node has a next sibling. Stopping at `root` keeps the walk from running
        // on into the siblings of the starting node. For <a>x<b>y</b>z</a> the result is "xyz".
        while (cur && !cur->next) {
            cur = cur->parent;
            if (cur == root) cur = nullptr;
        }
        if (cur) cur = cur->next;
    }
}

// A name without a colon matches only an attribute without a prefix; "x:id" needs prefix "x" and
// local name "id". The prefix is compared as written, not by its namespace URI.
const xmlAttr* FindAttribute(const xmlNode* node, const std::string& name) {
    const auto colon = name.find(':');
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        const char* local = reinterpret_cast<const char*>(a->name);
        const char* prefix =
            a->ns && a->ns->prefix ? reinterpret_cast<const char*>(a->ns->prefix) : nullptr;
        if (colon == std::string::npos) {
            if (!prefix && name == local) return a;
        } else if (prefix && name.compare(0, colon, prefix) == 0 && std::strlen(prefix) == colon &&
                   name.compare(colon + 1, std::string::npos, local) == 0) {
            return a;
        }
    }
    return nullptr;
}

}  // namespace

// A handle without a node gives up its document, so an empty node never keeps a tree alive.
CXmlNode::CXmlNode(XmlDocHandle doc, _xmlNode* node) : doc_(std::move(doc)), node_(node) {
    if (!node_) doc_.reset();
}

bool CXmlNode::GetText(std::string& text) const {
    if (!node_) return false;
    std::string utf8;
    AppendText(node_, utf8);
    text = Utf8ToAnsi(utf8);
    return true;
}

bool CXmlNode::GetAttribute(const std::string& name, std::string& text) const {
    if (!node_) return false;
    if (!IsElement(node_)) return false;
    const xmlAttr* attr = FindAttribute(node_, name);
    if (!attr) {
        text.clear();
        return true;
    }
    std::string utf8;
    // The value hangs below the attribute as a list of nodes; pieces other than text, such as
    // entity references, are left out.
    for (const xmlNode* c = attr->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE && c->content)
            utf8 += reinterpret_cast<const char*>(c->content);
    }
    text = Utf8ToAnsi(utf8);
    return true;
}

std::string CXmlNode::GetValue() const {
    std::string text;
    GetText(text);
    return text;
}

// The result of GetAttribute can be ignored: `text` starts empty and stays so on failure, so an
// empty node, a missing attribute and an empty value all end in the default.
std::string CXmlNode::GetAttributeString(const std::string& name, const char* defaultText) const {
    std::string text;
    GetAttribute(name, text);
    if (text.empty() && defaultText) return defaultText;
    return text;
}

bool CXmlNode::GetAttributeBool(const std::string& name, bool defaultValue) const {
    std::string text;
    GetAttribute(name, text);
    if (text == "1") return true;
    if (text == "0") return false;
    return defaultValue;
}

int CXmlNode::GetAttributeInt(const std::string& name, int defaultValue) const {
    std::string text;
    GetAttribute(name, text);
    if (text.empty()) return defaultValue;
    // As atoi reads it; values beyond int are clamped.
    return static_cast<int>(std::clamp<long long>(platform::LeadingInt(text), INT_MIN, INT_MAX));
}

// Because "%e" prints six decimals, a default of 0.123456789 becomes "1.234568e-01" and is
// returned as 0.1234568.
double CXmlNode::GetAttributeDouble(const std::string& name, double defaultValue) const {
    std::string text;
    GetAttribute(name, text);
    // A default takes the same way through text as a value read from the file.
    if (text.empty()) text = platform::CFormat("%e", defaultValue);
    return platform::LeadingDouble(text);
}

CXmlNode CXmlNode::SelectChild(const std::string& localName, bool create) {
    if (!node_ || !IsElement(node_)) return {};
    for (xmlNode* c = node_->children; c; c = c->next) {
        if (IsElement(c) && localName == reinterpret_cast<const char*>(c->name)) return {doc_, c};
    }
    if (!create) return {};
    // The element is created for the same document without a namespace. Once added, it belongs to
    // the tree and is freed with it.
    xmlNode* element = xmlNewDocNode(node_->doc, nullptr,
                                     reinterpret_cast<const xmlChar*>(localName.c_str()), nullptr);
    if (!element) return {};
    xmlAddChild(node_, element);
    return {doc_, element};
}

std::string CXmlNode::GetName() const {
    if (!node_ || !node_->name) return {};
    std::string name;
    // Only elements are asked for `ns`, since a document node has no such field in its structure.
    if (IsElement(node_) && node_->ns && node_->ns->prefix) {
        name = reinterpret_cast<const char*>(node_->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(node_->name);
    return Utf8ToAnsi(name);
}

bool CXmlNode::HasChildElements() const {
    if (!node_) return false;
    for (const xmlNode* c = node_->children; c; c = c->next) {
        if (IsElement(c)) return true;
    }
    return false;
}

// The list is a snapshot: elements appended later are not in it. An element without child elements
// gives a count of 0, an empty node gives -1.
CXmlNodeList CXmlNode::GetChildElements() const {
    if (!node_) return {};
    std::vector<_xmlNode*> items;
    for (xmlNode* c = node_->children; c; c = c->next) {
        if (IsElement(c)) items.push_back(c);
    }
    return {doc_, std::move(items)};
}

CXmlNodeList::CXmlNodeList(XmlDocHandle doc, std::vector<_xmlNode*> items)
    : doc_(std::move(doc)), items_(std::move(items)), held_(true) {}

long CXmlNodeList::GetCount() const {
    return held_ ? static_cast<long>(items_.size()) : -1;
}

CXmlNode CXmlNodeList::GetItem(long index) const {
    // A default-made list is covered too: its count is -1, so index 0 is already out of range.
    if (index < 0 || index >= GetCount()) return {};
    return {doc_, items_[static_cast<size_t>(index)]};
}

}  // namespace formats
