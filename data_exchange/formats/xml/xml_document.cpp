#include "data_exchange/formats/xml/xml_document.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/unique_fd.h"

namespace formats {

namespace {

void InitParserOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

XmlDocHandle Own(xmlDoc* doc) {
    return XmlDocHandle(doc, [](xmlDoc* d) { xmlFreeDoc(d); });
}

// No network, no DTD loading, no entity substitution, no error output; blank text between
// elements is dropped.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

}  // namespace

bool CXmlDocument::FileExists(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return false;
    struct stat st {};
    return ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CXmlDocument::CreateDocument() {
    Clear();
    InitParserOnce();
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) return false;
    doc_ = Own(doc);
    return true;
}

bool CXmlDocument::Load(const std::string& path) {
    if (!FileExists(path)) return false;
    if (!CreateDocument()) return false;
    const auto bytes = platform::ReadFile(path);
    if (!bytes || bytes->size() > static_cast<size_t>(INT_MAX)) return false;
    // The parse errors of a bad file are not wanted on the console; the result says enough.
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> context(xmlNewParserCtxt(),
                                                                     xmlFreeParserCtxt);
    if (!context) return false;
    context->sax->serror = [](void*, xmlError*) {};
    xmlDoc* doc = xmlCtxtReadMemory(context.get(), bytes->data(), static_cast<int>(bytes->size()),
                                    nullptr, nullptr, kParseOptions);
    if (!doc) return false;
    doc_ = Own(doc);
    return true;
}

void CXmlDocument::Clear() {
    doc_.reset();
}

CXmlNode CXmlDocument::GetDocumentElement() const {
    if (!doc_) return {};
    return {doc_, xmlDocGetRootElement(doc_.get())};
}

}  // namespace formats
