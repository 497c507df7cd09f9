/*
 * Pins down what callers of CXmlDocument and CXmlNode can rely on: which loads fail, what reads
 * return for absent nodes and attributes, how numbers and text are converted, and how long nodes
 * stay usable. The tests write small files into a temporary directory of the fixture, load them,
 * and read from the document element downward. Two tests at the end check that entities neither
 * bring in outside content nor grow the text without bound.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data_exchange/formats/xml/xml_document.h"
#include "platform/testing/temp_dir.h"

namespace formats {
namespace {

class XmlWrapperTest : public ::testing::Test {
protected:
    // An existing file of the same name is replaced, which the loop over bad inputs uses. The
    // temporary stream closes at the end of its statement, so the bytes are on file before the
    // path is returned for loading.
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Must stay declared before dir_, which is initialised from it; members are set up in
    // declaration order.
    const platform::testing::ScopedTempDir tmp_{"xml-wrapper"};
    const std::filesystem::path dir_ = tmp_.path();
};

// An empty node is usable without a prior check: reads return the caller's default or an empty
// string, and none of them fails hard.
void ExpectEmptyNodeReadsDefaults(CXmlNode node) {
    std::string text = "kept";
    EXPECT_TRUE(node.IsEmpty());
    EXPECT_FALSE(node.GetText(text));
    EXPECT_FALSE(node.GetAttribute("a", text));
    // Both failed reads above must leave the output string alone.
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(node.GetValue(), "");
    EXPECT_EQ(node.GetAttributeString("a", "normal"), "normal");
    EXPECT_EQ(node.GetAttributeString("a"), "");
    EXPECT_TRUE(node.GetAttributeBool("a", true));
    EXPECT_EQ(node.GetAttributeInt("a", 7), 7);
    EXPECT_DOUBLE_EQ(node.GetAttributeDouble("a", 2.5), 2.5);
    // The true flag asks for a missing child to be created, but an empty node has nowhere to put
    // it.
    EXPECT_TRUE(node.SelectChild("Units", true).IsEmpty());
    EXPECT_EQ(node.GetName(), "");
    EXPECT_FALSE(node.HasChildElements());
    // The child count of an empty node is -1, not 0, so a loop up to the count simply does not
    // run.
    EXPECT_EQ(node.GetChildElements().GetCount(), -1);
}

TEST_F(XmlWrapperTest, UnloadedAndFailedLoadsGiveEmptyRoot) {
    CXmlDocument never;
    ExpectEmptyNodeReadsDefaults(never.GetDocumentElement());

    // An empty file, unclosed elements, plain text and a repeated attribute are all not
    // well-formed XML. After such a load the root is empty, so no partly read tree is visible.
    for (const std::string& bytes :
         {std::string(), std::string("<a><b>"), std::string("not xml at all"),
          std::string("<a x='1' x='2'/>")}) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.Load(Write("bad.xml", bytes))) << bytes;
        ExpectEmptyNodeReadsDefaults(doc.GetDocumentElement());
    }
    CXmlDocument folder;
    // A directory exists on disk but does not count as a file.
    EXPECT_FALSE(CXmlDocument::FileExists(dir_.string()));
    EXPECT_FALSE(folder.Load(dir_.string()));
    const auto pipe = (dir_ / "pipe.xml").string();
    // Opening a pipe for reading normally blocks until a writer appears, so a loader that simply
    // opened the path would hang the test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(folder.Load(pipe));  // returns at once, no writer needed
}

// A load that finds no file leaves the earlier document in place, so a caller must look at the
// result and not at whether a root exists.
TEST_F(XmlWrapperTest, MissingFileKeepsLoadedDocument) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(Write("a.xml", "<Root/>")));
    EXPECT_FALSE(doc.Load((dir_ / "none.xml").string()));
    EXPECT_EQ(doc.GetDocumentElement().GetName(), "Root");
}

TEST_F(XmlWrapperTest, TypedAttributeReads) {
    CXmlDocument doc;
    ASSERT_TRUE(
        doc.Load(Write("t.xml",
                       "<R empty='' abc='abc' frac='12.7' neg=' -5' big='99999999999'"
                       " comma='1,5' exp='2.5E3' one='1' zero='0' word='true' blank1=' 1'/>")));
    auto r = doc.GetDocumentElement();
    // An attribute that is present but empty gives the default, just as a missing one does.
    EXPECT_EQ(r.GetAttributeString("empty", "normal"), "normal");
    EXPECT_EQ(r.GetAttributeInt("empty", 9), 9);
    // Text that does not start with a number reads as 0, not as the default.
    EXPECT_EQ(r.GetAttributeInt("abc", 9), 0);
    // Reading stops at the first character that cannot belong to the number, so 12.7 gives 12;
    // leading blanks are skipped, as the next line shows.
    EXPECT_EQ(r.GetAttributeInt("frac", 9), 12);
    EXPECT_EQ(r.GetAttributeInt("neg", 9), -5);
    // A number too large for int is held at the largest int.
    EXPECT_EQ(r.GetAttributeInt("big", 9), 2147483647);
    // The decimal mark is a point, so the comma ends the number and 1,5 reads as 1.
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("comma", 9), 1.0);
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("exp", 9), 2500.0);
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("abc", 9), 0.0);
    // The default is rounded as well, to seven significant digits: 1.23456789 comes back as
    // 1.234568, and in the next line -999999999 becomes -1000000000.
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("missing", 1.23456789), 1.234568);
    EXPECT_DOUBLE_EQ(r.GetAttributeDouble("missing", -999999999.0), -1000000000.0);
    EXPECT_TRUE(r.GetAttributeBool("one", false));
    EXPECT_FALSE(r.GetAttributeBool("zero", true));
    // Text other than 1 or 0 gives the default, so the word "true" reads as false when the default
    // is false.
    EXPECT_TRUE(r.GetAttributeBool("word", true));
    EXPECT_FALSE(r.GetAttributeBool("word", false));
    // Blanks are not skipped for booleans, unlike for integers.
    EXPECT_FALSE(r.GetAttributeBool("blank1", false));
    std::string text = "x";
    // On a real node a missing attribute still returns true and empties the string; false, with
    // the string kept, is what an empty node gives.
    EXPECT_TRUE(r.GetAttribute("missing", text));
    EXPECT_EQ(text, "");
}

TEST_F(XmlWrapperTest, ChildSelectionNamesAndText) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(Write("n.xml",
                               "<LandXML xmlns='urn:x' xmlns:p='urn:p'>\n"
                               "  <p:Survey p:name='pre' name='plain'/>\n"
                               "  <Survey/>\n"
                               "  <!-- note -->\n"
                               "  <Outer>a<Inner>b<![CDATA[c]]></Inner>d</Outer>\n"
                               "</LandXML>\n")));
    auto root = doc.GetDocumentElement();
    // Line breaks and indentation between elements leave no text behind.
    EXPECT_EQ(root.GetValue(), "abcd");
    auto list = root.GetChildElements();
    // The comment between the elements is not counted.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(0).GetName(), "p:Survey");
    EXPECT_EQ(list.GetItem(1).GetName(), "Survey");
    // Three items have indexes 0 to 2; an index outside that range gives an empty node.
    EXPECT_TRUE(list.GetItem(3).IsEmpty());
    EXPECT_TRUE(list.GetItem(-1).IsEmpty());

    // Local-name lookup finds the prefixed element first; attributes match as written.
    auto survey = root.SelectChild("Survey", false);
    EXPECT_EQ(survey.GetName(), "p:Survey");
    EXPECT_EQ(survey.GetAttributeString("name"), "plain");
    EXPECT_EQ(survey.GetAttributeString("p:name"), "pre");
    EXPECT_EQ(root.SelectChild("Outer", false).GetValue(), "abcd");
    EXPECT_FALSE(survey.HasChildElements());

    EXPECT_TRUE(root.SelectChild("Units", false).IsEmpty());
    // With the flag set, a missing child is created and added after the others. The second call
    // finds it, so the count stays at 4.
    auto units = root.SelectChild("Units", true);
    EXPECT_EQ(units.GetName(), "Units");
    EXPECT_EQ(root.GetChildElements().GetCount(), 4);
    root.SelectChild("Units", true);
    EXPECT_EQ(root.GetChildElements().GetCount(), 4);
    EXPECT_EQ(root.GetChildElements().GetItem(3).GetName(), "Units");
}

TEST_F(XmlWrapperTest, CopiesShareTheDocument) {
    CXmlNode node;
    CXmlDocument copy;
    {
        CXmlDocument first;
        ASSERT_TRUE(first.Load(Write("c.xml", "<R><A v='1'/></R>")));
        copy = first;
        node = first.GetDocumentElement().SelectChild("A", false);
    }
    // The document that was loaded is already destroyed here; the node and the copy must keep the
    // tree alive between them.
    EXPECT_EQ(node.GetAttributeInt("v", 0), 1);
    EXPECT_EQ(copy.GetDocumentElement().GetName(), "R");
}

TEST_F(XmlWrapperTest, TextArrivesAsWindows1252) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.Load(Write("u.xml", "<R a='caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9'/>")));
    // The UTF-8 bytes C3 A9 become the single byte E9 and the euro sign becomes 80. Omega has no
    // place in Windows-1252 and turns into a question mark.
    EXPECT_EQ(doc.GetDocumentElement().GetAttributeString("a"), "caf\xE9 \x80 ?");
}

TEST_F(XmlWrapperTest, ExternalEntitiesAreNeverLoaded) {
    const auto secret = Write("secret.txt", "SECRET-CONTENT");
    const auto dtd = Write("ext.dtd", "<!ENTITY injected 'FROM-DTD'>");
    // Tries three outside sources at once: an external DTD, an entity naming a local file and an
    // entity naming a network address.
    const auto path = Write("xxe.xml", "<!DOCTYPE R SYSTEM '" + dtd +
                                           "' [\n"
                                           "<!ENTITY e SYSTEM 'file://" +
                                           secret +
                                           "'>\n"
                                           "<!ENTITY remote SYSTEM 'http://127.0.0.1:9/x'>\n"
                                           "]>\n<R><A>&e;</A><B>&remote;</B><C>x</C></R>");
    CXmlDocument doc;
    // The result is not asserted; what counts is the text that can be read afterwards.
    doc.Load(path);
    auto root = doc.GetDocumentElement();
    EXPECT_EQ(root.GetValue().find("SECRET"), std::string::npos);
    EXPECT_EQ(root.GetValue().find("FROM-DTD"), std::string::npos);
    // The rest of the document must still be readable, so refusing the entities does not discard
    // the whole tree.
    EXPECT_EQ(root.SelectChild("C", false).GetValue(), "x");

    // Nor through a parameter entity of the internal subset.
    CXmlDocument viaParameter;
    // Expanding %p; would read the DTD file, which defines the entity used in the body.
    viaParameter.Load(Write("pe.xml", "<!DOCTYPE R [<!ENTITY % p SYSTEM 'file://" + dtd +
                                          "'> %p;]>\n<R>&injected;<C>y</C></R>"));
    EXPECT_EQ(viaParameter.GetDocumentElement().GetValue().find("FROM-DTD"), std::string::npos);
}

TEST_F(XmlWrapperTest, InternalEntityBombIsNotExpanded) {
    std::string dtd = "<!DOCTYPE R [<!ENTITY a0 'xxxxxxxxxx'>";
    // Each entity holds ten references to the one before it. With 10 characters in a0, a1 stands
    // for 100 and a9 for 10^10 characters.
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY a" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k) dtd += "&a" + std::to_string(i - 1) + ";";
        dtd += "'>";
    }
    dtd += "]>";
    CXmlDocument doc;
    doc.Load(Write("bomb.xml", dtd + "<R v='&a9;'>&a9;</R>"));
    auto root = doc.GetDocumentElement();
    EXPECT_LT(root.GetValue().size(), 1000u);
    // The attribute is checked apart from the element text, since the reference occurs in both
    // places.
    EXPECT_LT(root.GetAttributeString("v").size(), 1000u);
}

}  // namespace
}  // namespace formats
