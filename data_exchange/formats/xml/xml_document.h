#pragma once
// One XML document parsed from a file. Files come from instruments, so parsing never loads a
// DTD, never expands an external entity and never touches the network.
#include <string>

#include "data_exchange/formats/xml/xml_node.h"

namespace formats {

class CXmlDocument {
public:
    CXmlDocument() = default;
    // Copies share the one parsed document.
    CXmlDocument(const CXmlDocument&) = default;
    CXmlDocument& operator=(const CXmlDocument&) = default;
    ~CXmlDocument() { Clear(); }

    // TRUE when the path is an existing file that opens for reading (not a folder).
    static bool FileExists(const std::string& path);

    // Drops the held document and starts a new, empty one.
    bool CreateDocument();
    // TRUE only for a well-formed file. A missing file changes nothing; after a failed parse
    // the wrapper holds an empty document.
    bool Load(const std::string& path);
    void Clear();

    // The root element, or an empty node.
    CXmlNode GetDocumentElement() const;

private:
    XmlDocHandle doc_;
};

}  // namespace formats
